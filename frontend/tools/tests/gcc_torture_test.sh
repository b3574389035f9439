#!/bin/sh
# The programs of GCC's C torture suite (gcc.c-torture/execute) that are not on
# gcc_torture_not_passing.txt must pass on qkfront's route (torture_run.sh); the K-th of
# every N of them, so that N tests share the folder. With --ctext, on the C-text route.
#   gcc_torture_test.sh [--ctext] BIN_DIR WORK_DIR K N
# Exit 77 (skipped) when the gcc-12-source package, qemu-i386 or LLVM 14 is missing.
route=
if [ "$1" = "--ctext" ]; then route=--ctext; shift; fi
bin=$1 work=$2 part=$3 parts=$4
here=$(cd "$(dirname "$0")" && pwd)
for tool in qemu-i386 llvm-as-14 llc-14 gcc; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "gcc torture test skipped: $tool is not installed"
    exit 77
  fi
done
suite=$("$here/../gcc_suite.sh" "$work/suite" gcc.c-torture/execute)
status=$?
if [ "$status" -eq 77 ]; then
  echo "gcc torture test skipped: the gcc-12-source package is not installed"
  exit 77
fi
[ "$status" -eq 0 ] || exit 1
exec "$here/../torture_run.sh" $route --list "$here/gcc_torture_not_passing.txt" --shard "$part/$parts" \
  "$bin" "$work/run$route-$part" "$suite/gcc.c-torture/execute"
