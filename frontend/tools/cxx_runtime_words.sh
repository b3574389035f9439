#!/bin/sh
# cxx_runtime_words.sh OBJECT... : the -D words that leave out of cxx_runtime.c each
# allocation function (operator new, delete and their array forms) that the program's
# objects define themselves, as a program replacing them expects.
for name in __nw__FUi __dl__FPv __nwa__FUi __dla__FPv __nw__FUl __nwa__FUl; do
  if nm -g --defined-only "$@" 2>/dev/null | grep -q " [TtWw] $name\$"; then
    printf ' -DQK_USER_%s' "$name"
  fi
done
