#!/usr/bin/env bash
# Compiles the example program end to end with the freshly built toolchain and
# shows what each step produced.
set -uo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
bin="$root/$build/bin"
out="$root/$build/demo"
rm -rf "$out" && mkdir -p "$out"
cp "$root/examples/blink.c" "$root/examples/start.s" "$out/"
cd "$out"

step() {
  echo "\$ $*"
  "$@"
  local rc=$?
  echo "(exit code $rc)"
  return $rc
}

status=0
step "$bin/qkcc" -V || status=$?
step "$bin/qkcc" -P blink.c || status=$?
step "$bin/qkcc" -c blink.c || status=$?
step "$bin/qkcc" -oblink.abs blink.c || status=$?
# The assembler and the linker on their own: an object, then an absolute file with the
# sections placed and the relocations solved.
step "$bin/qkcc" -c start.s || status=$?
step "$bin/qklink" -nologo -input=start.obj -output=start.abs -start=.text/1000,.data/100000 ||
  status=$?
step llvm-readelf-14 -S -s start.abs || status=$?
echo
echo "Produced in $out:"
ls -l "$out"
exit $status
