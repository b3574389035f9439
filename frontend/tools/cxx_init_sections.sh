#!/bin/sh
# Turns the initialization-table sections of an i386 object into .init_array, so that the
# C library's start-up calls the C++ static-initialization routines before main, as the
# target's start-up code walks its table. The table is the section "C$INIT" (bitcode route)
# or, for C text (where gcc ignores the section pragma), the section of the variable named
# "__link" as gcc's -fdata-sections names it (".data.rel.ro.local.__link" and the like).
#   cxx_init_sections.sh OBJECT
object=$1
readelf -SW "$object" |
  sed -n -e 's/^ *\[ *[0-9]*\] \([^ ]*C\$INIT[^ ]*\) .*/\1/p' \
    -e 's/^ *\[ *[0-9]*\] \(\.[^ ]*\.__link\) .*/\1/p' |
  grep -v '^\.rel' | sort -u |
  while read -r name; do
    objcopy --rename-section "$name=.init_array,alloc,load,contents,data" "$object" || exit 1
  done
