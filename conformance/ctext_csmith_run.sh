#!/bin/sh
# Random programs from csmith written as C text by qkfront (through ctext_run.sh) and built
# by gcc -m32 -std=c99, and the originals built by gcc -m32: their checksums must be equal.
#   ctext_csmith_run.sh BIN_DIR WORK_DIR FIRST_SEED COUNT
CSMITH_CTEXT=1 exec "$(cd "$(dirname "$0")" && pwd)/csmith_run.sh" "$@"
