# The kept runs of the run scripts, sourced by compile_and_run.sh and ctext_run.sh: a run
# that built and ended in time is kept in $runs under the digest $key (its output, messages
# and exit code) and printed again for the same digest. Uses $runs, $key and $timeout.

# Prints the kept run of digest $key and exits with its code, when there is one.
replay_kept_run() {
  [ -f "$runs/$key.status" ] || return 0
  read -r kept <"$runs/$key.status" || return 0
  [ ! -s "$runs/$key.out" ] || cat "$runs/$key.out" || return 0
  [ ! -s "$runs/$key.err" ] || cat "$runs/$key.err" >&2
  exit "$kept"
}
# Runs the program $1 under qemu-i386 and exits with its code; keeps the run under $key
# unless it timed out, ended by a signal or qemu-i386 failed (each file written under a name
# of this process and renamed into place, the exit code last). Without a key the program's
# output goes straight through.
run_program() {
  [ -z "$key" ] || [ -d "$runs" ] || mkdir -p "$runs" 2>/dev/null
  if [ -z "$key" ] || [ ! -w "$runs" ]; then exec timeout "$timeout" qemu-i386 "$1"; fi
  own="$runs/$key.$$"
  timeout "$timeout" qemu-i386 "$1" >"$own.out" 2>"$own.err"
  ran=$?
  [ ! -s "$own.out" ] || cat "$own.out"
  [ ! -s "$own.err" ] || cat "$own.err" >&2
  # qemu-i386's own failures (it could not load or map the program) are not the program's.
  if [ "$ran" -lt 124 ] && { [ ! -s "$own.err" ] || ! grep -q '^qemu' "$own.err"; }; then
    printf '%s\n' "$ran" >"$own.status" &&
      mv -f "$own.out" "$runs/$key.out" && mv -f "$own.err" "$runs/$key.err" &&
      mv -f "$own.status" "$runs/$key.status"
  fi
  rm -f "$own.out" "$own.err" "$own.status"
  exit "$ran"
}
