#!/bin/sh
# runtime_object.sh CACHE_DIR SOURCE GCC_WORDS... : compiles one runtime source with
# gcc GCC_WORDS -c into CACHE_DIR, once for each content of the source (and of the headers
# beside it) and each set of words, and prints the object's path. Runs at the same time share the object: each writes
# its own file and renames it into place. Exit 95 when gcc fails.
# Every run script asks for its runtimes on every run: the look-up starts no more processes
# than the key needs (cat and md5sum).
cache=$1 source=$2
shift 2
[ -d "$cache" ] || mkdir -p "$cache" || exit 95
case $source in */*) folder=${source%/*} ;; *) folder=. ;; esac
key=$({ cat "$source" "$folder"/*.h 2>/dev/null; printf '%s\n' "$@"; } | md5sum) || exit 95
key=${key%% *}
stem=${source##*/}; stem=${stem%.*}
object="$cache/$stem.$key.o"
if [ ! -f "$object" ]; then
  gcc "$@" -c -o "$object.$$" "$source" || { rm -f "$object.$$"; exit 95; }
  mv -f "$object.$$" "$object" || exit 95
fi
printf '%s\n' "$object"
