#!/bin/sh
# Prints "yes" when the source $1 has __attribute__s and each of them only asks the optimiser
# for something (inlining, cloning, dead-code removal) or marks what the program does anyway:
# such a program means the same without them. With --includes the sources it includes by a
# name in quotes from its own folder are taken with it. For the run scripts (torture_run.sh,
# old_deja_run.sh), which then build it with __attribute__ defined away.
#   plain_attributes.sh [--includes] SOURCE
includes=0
if [ "$1" = --includes ]; then includes=1; shift; fi
folder=$(dirname "$1")
text=$(cat "$1"
  [ "$includes" = 0 ] ||
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"/]*\)".*/\1/p' "$1" | while IFS= read -r name; do
      [ ! -f "$folder/$name" ] || cat "$folder/$name"
    done)
all=$(printf '%s\n' "$text" | grep -o '__attribute__' | wc -l)
[ "$all" -gt 0 ] || exit 0
found=$(printf '%s\n' "$text" | grep -oE '__attribute__[[:space:]]*\(\(([^()]|\([^()]*\))*\)\)')
[ "$(printf '%s\n' "$found" | grep -c '__attribute__')" -eq "$all" ] || exit 0
printf '%s\n' "$found" | sed -e 's/^__attribute__[[:space:]]*((//' -e 's/))$//' -e 's/([^()]*)//g' |
  tr ',' '\n' | sed -e 's/[[:space:]]//g' -e 's/^__\(.*\)__$/\1/' | sort -u |
  awk '{ if ($0 !~ /^(noinline|noclone|noipa|used|unused|always_inline|cold|hot|const|pure|noreturn|nothrow|nonnull|leaf|optimize|flatten|artificial|warn_unused_result|malloc|format|no_icf|no_reorder|no_instrument_function|externally_visible)$/) bad = 1 }
       END { if (!bad) print "yes" }'
