#!/bin/sh
# runtime_object.sh CACHE_DIR SOURCE GCC_WORDS... : compiles one runtime source with
# gcc GCC_WORDS -c into CACHE_DIR, once for each content of the source (and of the headers
# beside it) and each set of words, and prints the object's path. Runs at the same time share the object: each writes
# its own file and renames it into place. Exit 95 when gcc fails.
cache=$1 source=$2
shift 2
mkdir -p "$cache" || exit 95
key=$({ cat "$source" "$(dirname "$source")"/*.h 2>/dev/null; printf '%s\n' "$@"; } |
  md5sum | cut -c1-32) || exit 95
stem=$(basename "$source"); stem=${stem%.*}
object="$cache/$stem.$key.o"
if [ ! -f "$object" ]; then
  gcc "$@" -c -o "$object.$$" "$source" || { rm -f "$object.$$"; exit 95; }
  mv -f "$object.$$" "$object" || exit 95
fi
printf '%s\n' "$object"
