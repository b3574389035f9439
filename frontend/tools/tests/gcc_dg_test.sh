#!/bin/sh
# The run programs of GCC's gcc.dg and gcc.dg/torture folders that are not on
# gcc_dg_not_passing.txt must pass on qkfront's route (torture_run.sh --suite dg); the K-th
# of every N of them, so that N tests share the folders.
#   gcc_dg_test.sh BIN_DIR WORK_DIR K N
# Exit 77 (skipped) when the gcc-12-source package, qemu-i386 or LLVM 14 is missing.
bin=$1 work=$2 part=$3 parts=$4
here=$(cd "$(dirname "$0")" && pwd)
for tool in qemu-i386 llvm-as-14 llc-14 gcc; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "gcc.dg test skipped: $tool is not installed"
    exit 77
  fi
done
suite=$("$here/../gcc_suite.sh" "$work/suite" gcc.dg)
status=$?
if [ "$status" -eq 77 ]; then
  echo "gcc.dg test skipped: the gcc-12-source package is not installed"
  exit 77
fi
[ "$status" -eq 0 ] || exit 1
exec "$here/../torture_run.sh" --suite dg --list "$here/gcc_dg_not_passing.txt" --shard "$part/$parts" \
  "$bin" "$work/run-$part" "$suite/gcc.dg" "$suite/gcc.dg/torture"
