#!/bin/sh
# Compiles one C source with qkfront into C text (the C-text back end), builds that text
# with gcc -m32 -std=c99 and runs it; its standard output is ours.
#   ctext_run.sh BIN_DIR SOURCE WORK_DIR [qkfront words...]
# Exit: the program's own exit code; 91 when qkfront fails, 95 when gcc rejects the text
# (the stage is named on stderr); 124 when the program runs longer than RUN_TIMEOUT seconds
# (default 20).
bin=$1 src=$2 work=$3
shift 3
stem=$(basename "$src" .c)
mkdir -p "$work" || exit 90
fail() { echo "ctext_run: $1 failed for $src" >&2; exit "$2"; }
"$bin/qkfront" --little_endian --signed_chars -m --c99 --cpu=qk500 \
  --gen_c_file_name "$work/$stem.int.c" "$@" "$src" >"$work/$stem.fe.log" 2>&1
status=$?
if [ $status -gt 1 ]; then cat "$work/$stem.fe.log" >&2; fail "qkfront (exit $status)" 91; fi
gcc -m32 -std=c99 -w -msse2 -mfpmath=sse -fno-strict-aliasing -fwrapv -static -o "$work/$stem.exe" "$work/$stem.int.c" "$(dirname "$0")/runtime_routines.c" -lm \
  >"$work/$stem.gcc.log" 2>&1 || { cat "$work/$stem.gcc.log" >&2; fail "gcc -m32 -std=c99" 95; }
exec timeout "${RUN_TIMEOUT:-20}" qemu-i386 "$work/$stem.exe"
