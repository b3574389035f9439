#!/bin/sh
# Compares the token stream of "qkfront -E" with a reference preprocessor's on C headers
# preprocessed as sources (line commands ignored). Usage:
#   pp_compare.sh QKFRONT [HEADER...]   (default: every header under /usr/include)
# QKFLAGS adds options to the qkfront side (e.g. --extended_variadic_macros for GNU
# named variadic parameters).
# Prints one line per difference and "pass N / M" at the end; exit 1 when any differs.
here=$(cd "$(dirname "$0")" && pwd)
qkfront=$1
shift
[ $# -gt 0 ] || set -- /usr/include/*.h /usr/include/netinet/*.h /usr/include/arpa/*.h
multiarch=/usr/include/$(gcc -print-multiarch 2>/dev/null)
own="$here/../fixtures/pp_compare/include"
defs="-D__x86_64__=1 -D__LP64__=1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pass=0
total=0
for h in "$@"; do
  n=$(echo "$h" | tr / _)
  gcc -std=c99 -E -P -undef -nostdinc -ffreestanding $defs -I"$own" -I/usr/include -I"$multiarch" \
    -x c "$h" -o "$work/g$n" 2>/dev/null || continue
  total=$((total + 1))
  "$qkfront" -m --c99 --cpu=qk500 -E $QKFLAGS $defs --sys_include="$own" --sys_include=/usr/include \
    --sys_include="$multiarch" -o "$work/q$n" "$h" >/dev/null 2>&1
  if python3 "$here/pp_tokens.py" "$work/g$n" "$work/q$n" >/dev/null 2>&1; then
    pass=$((pass + 1))
  else
    echo "$h: $(python3 "$here/pp_tokens.py" "$work/g$n" "$work/q$n" 2>&1 | tail -1)"
  fi
done
echo "pass $pass / $total"
[ "$pass" -eq "$total" ]
