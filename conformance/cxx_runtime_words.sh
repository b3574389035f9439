#!/bin/sh
# cxx_runtime_words.sh OBJECT... : the -D words that leave out of cxx_runtime.c each
# allocation function (operator new, delete and their array forms) that the program's
# objects define themselves, as a program replacing them expects.
# One readelf for all objects: nm would load the linker plugins on every call.
readelf -sW "$@" 2>/dev/null |
  awk '($5 == "GLOBAL" || $5 == "WEAK") && $7 != "UND" && $4 != "OBJECT" && NF >= 8 {
         defined[$8] = 1
       }
       END {
         n = split("__nw__FUi __dl__FPv __nwa__FUi __dla__FPv __nw__FUl __nwa__FUl " \
                   "__nw__FUlRCQ2_3std9nothrow_t __nwa__FUlRCQ2_3std9nothrow_t " \
                   "__dl__FPvRCQ2_3std9nothrow_t __dla__FPvRCQ2_3std9nothrow_t", names, " ")
         for (i = 1; i <= n; i++)
           if (names[i] in defined)
             printf " -DQK_USER_%s", names[i]
       }'
