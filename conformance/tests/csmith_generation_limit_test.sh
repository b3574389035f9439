#!/bin/bash
# The csmith scripts bound csmith's generation: with a stand-in csmith that never finishes
# for seed 1 and writes a small program for seed 2, seed 1 is not counted (csmith_run.sh)
# or skipped (csmith_qkcc_run.sh), seed 2 passes and each closing line says so.
#   csmith_generation_limit_test.sh BIN_DIR WORK_DIR
bin=$1 work=$2
tools=$(cd "$(dirname "$0")/.." && pwd)
for tool in qemu-i386 llvm-as-14 llc-14 gcc; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "csmith test skipped: $tool is not installed"
    exit 0
  fi
done
if [ ! -f /usr/include/csmith/csmith.h ]; then
  echo "csmith test skipped: csmith's runtime headers (libcsmith-dev) are not installed"
  exit 0
fi
rm -rf "$work" && mkdir -p "$work/fake" || exit 1
cat >"$work/fake/csmith" <<'END'
#!/bin/sh
[ "$2" = 1 ] && exec sleep 60
cat <<'PROGRAM'
int printf(const char *, ...);
int main(void) { printf("checksum = %X\n", 6 * 7); return 0; }
PROGRAM
END
chmod +x "$work/fake/csmith"
export PATH="$work/fake:$PATH" CSMITH_GEN_TIMEOUT=2
passes=0 failures=0
check() { # what, expected output, actual output, expected exit, actual exit
  if [ "$2" != "$3" ] || [ "$4" != "$5" ]; then
    echo "FAIL $1: exit $5 (expected $4), output:"
    echo "$3"
    echo "expected:"
    echo "$2"
    failures=$((failures + 1))
  else
    echo "ok $1"
    passes=$((passes + 1))
  fi
}
start=$(date +%s)
out=$("$tools/csmith_run.sh" "$bin" "$work/run" 1 2 2>&1)
status=$?
check "csmith_run.sh" "seed 1: not counted (csmith's generation does not finish in 2 s)
seed 2: pass
csmith: 1 of 1 seeds pass (1 not counted)" "$out" 0 $status
out=$("$tools/csmith_qkcc_run.sh" "$bin" "$work/qkcc" 1 2 2>&1)
status=$?
check "csmith_qkcc_run.sh" "seed 1: skipped (csmith's generation does not finish in 2 s)
seed 2: pass
csmith qkcc: 1 passed, 0 failed, 1 skipped" "$out" 0 $status
# The stand-in's hung generations were ended at the limit, not left to run out.
elapsed=$(($(date +%s) - start))
if [ "$elapsed" -ge 60 ]; then
  echo "FAIL the hung generations took $elapsed s"
  failures=$((failures + 1))
else
  passes=$((passes + 1))
fi
[ "$failures" -eq 0 ] && rm -rf "$work"
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
