#!/bin/sh
# Runs every benchmark against the programs in BIN_DIR (default build/bin) and prints the
# tables. BENCH_RUNS sets the runs per measurement (median quoted, default 3), after one
# run that is not counted; a command whose runs add up to less than a second of CPU time is
# run again, up to 15 times.
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:-build/bin}" && pwd)
echo "# Benchmarks ($(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, at least ${BENCH_RUNS:-3} runs each, CPU times to the microsecond)"
for script in qkfront_bench.py qkasm_bench.py qklink_bench.py qkusage_bench.py; do
  python3 "$here/$script" "$bin" || echo "($script ended with $?)"
done
exit 0
