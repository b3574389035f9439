#!/usr/bin/env bash
# Compiles the example program end to end with the freshly built toolchain and
# shows what each step produced.
set -uo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
bin="$root/$build/bin"
out="$root/$build/demo"
rm -rf "$out" && mkdir -p "$out"
cp "$root/examples/blink.c" "$out/"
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
echo
echo "Produced in $out:"
ls -l "$out"
exit $status
