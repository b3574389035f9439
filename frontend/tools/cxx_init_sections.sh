#!/bin/sh
# Turns the initialization-table sections of an i386 object ("C$INIT", which holds the
# "__link" pointers of the C++ static-initialization routines) into .init_array, so that
# the C library's start-up calls those routines before main, as the target's start-up
# code walks its table.
#   cxx_init_sections.sh OBJECT
object=$1
readelf -SW "$object" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*C\$INIT[^ ]*\) .*/\1/p' | sort -u |
  while read -r name; do
    objcopy --rename-section "$name=.init_array,alloc,load,contents,data" "$object" || exit 1
  done
