#!/bin/sh
# Turns the initialization-table sections of an i386 object into .init_array, so that the
# C library's start-up calls the C++ static-initialization routines before main, as the
# target's start-up code walks its table. The table is the section "C$INIT" (bitcode route)
# or, for C text (where gcc ignores the section pragma), the section of the variable named
# "__link" as gcc's -fdata-sections names it (".data.rel.ro.local.__link" and the like).
# The OBJCOPY_WORDS (such as symbols to localize or weaken) go to the same objcopy run: one
# readelf and at most one objcopy for the object.
#   cxx_init_sections.sh OBJECT [OBJCOPY_WORDS...]
object=$1
shift
sections=$(readelf -SW "$object") || exit 1
renamed=
while IFS= read -r line; do
  case $line in *"] "*) ;; *) continue ;; esac
  name=${line#*] }
  name=${name#"${name%%[! ]*}"}
  name=${name%% *}
  case $name in
    .rel*) continue ;;
    *C\$INIT* | .*.__link) ;;
    *) continue ;;
  esac
  case " $renamed " in *" $name "*) continue ;; esac
  renamed="$renamed $name"
  set -- "$@" --rename-section "$name=.init_array,alloc,load,contents,data"
done <<LIST
$sections
LIST
[ $# -eq 0 ] || exec objcopy "$@" "$object"
