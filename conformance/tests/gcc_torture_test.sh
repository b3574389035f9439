#!/bin/sh
# The programs of GCC's C torture suite (gcc.c-torture/execute) that are not on
# gcc_torture_not_passing.txt must pass on qkfront's route (torture_run.sh); the K-th of
# every N of them, so that N tests share the folder. With --ctext, on the C-text route. With
# --suite dg, the run programs of the gcc.dg and gcc.dg/torture folders that are not on
# gcc_dg_not_passing.txt (torture_run.sh --suite dg); with --suite common, those of the
# c-c++-common and c-c++-common/torture folders, as C, that are not on
# gcc_common_not_passing.txt.
#   gcc_torture_test.sh [--ctext | --suite dg | --suite common] BIN_DIR WORK_DIR K N
# Exit 77 (skipped) when the gcc-12-source package, qemu-i386 or LLVM 14 is missing.
words= tag= name="gcc torture test" folder=gcc.c-torture/execute list=gcc_torture_not_passing.txt
case $1 in
  --ctext) words=--ctext tag=ctext-; shift ;;
  --suite)
    case $2 in
      dg) words="--suite dg" name="gcc.dg test" folder=gcc.dg list=gcc_dg_not_passing.txt ;;
      common)
        words="--suite common" name="c-c++-common test" folder=c-c++-common
        list=gcc_common_not_passing.txt ;;
      *) echo "gcc_torture_test: bad suite \"$2\" (dg or common)" >&2; exit 2 ;;
    esac
    shift 2 ;;
esac
bin=$1 work=$2 part=$3 parts=$4
here=$(cd "$(dirname "$0")" && pwd)
for tool in qemu-i386 llvm-as-14 llc-14 gcc; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$name skipped: $tool is not installed"
    exit 77
  fi
done
suite=$("$here/../gcc_suite.sh" "$work/suite" "$folder")
status=$?
if [ "$status" -eq 77 ]; then
  echo "$name skipped: the gcc-12-source package is not installed"
  exit 77
fi
[ "$status" -eq 0 ] || exit 1
if [ "$folder" = gcc.dg ] || [ "$folder" = c-c++-common ]; then
  set -- "$suite/$folder" "$suite/$folder/torture"
else
  set -- "$suite/$folder"
fi
# shellcheck disable=SC2086
exec "$here/../torture_run.sh" $words --list "$here/$list" --shard "$part/$parts" \
  "$bin" "$work/run-$tag$part" "$@"
