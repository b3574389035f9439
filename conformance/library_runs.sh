# Sourced by the scripts that build C library sources on our route and with gcc -m32
# (newlib_run.sh, uclibc_run.sh, xcrypt_run.sh), each run in a folder DIR of its own that
# holds ours.txt and gcc.txt (the two outputs), ours.err and gcc.err (the messages) and gcc/
# (gcc's build).

# route_tools_or_skip LABEL exits 77 with "LABEL skipped: ..." when a tool of the route or
# gcc's 32-bit static build is missing.
route_tools_or_skip() {
  for tool in qemu-i386 llvm-as-14 llc-14 gcc; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$1 skipped: $tool is not installed"
      exit 77
    fi
  done
  if ! echo 'int main(void){return 0;}' | gcc -m32 -static -x c -o /dev/null - 2>/dev/null; then
    echo "$1 skipped: gcc -m32 (gcc-multilib) is not installed"
    exit 77
  fi
}

# check_set_sources SCRIPT SET SOURCES exits 2 when a source of the set (one a line) is not
# in the package, or when two have one file name (compile_and_run.sh names a unit's files by
# the source's name, so two alike would clash).
check_set_sources() {
  missing=$(printf '%s\n' "$3" | while IFS= read -r f; do [ -f "$f" ] || echo "$f"; done | head -n 1)
  if [ -n "$missing" ]; then
    echo "$1: set $2 names the source $missing, which the package does not have" >&2
    exit 2
  fi
  clash=$(printf '%s\n' "$3" | sed 's,.*/,,' | sort | uniq -d | head -n 1)
  if [ -n "$clash" ]; then
    echo "$1: two sources of set $2 are named $clash" >&2
    exit 2
  fi
}

# gcc_build_failure DIR CODE: why gcc's build of DIR exited CODE, from its build logs.
gcc_build_failure() {
  line=$(cat "$1"/gcc/*.log 2>/dev/null | grep -m 1 'error')
  [ -n "$line" ] || line=$(grep -m 1 'compile_and_run:' "$1/gcc.err")
  echo "gcc -m32's build exits $2: $(printf '%s' "$line" | cut -c1-200)"
}

# our_build_failure DIR CODE: why our build of DIR exited CODE: its first numbered message,
# else its first error line.
our_build_failure() {
  line=$(grep -m 1 ':[EFC]05[0-9]*:' "$1/ours.err")
  [ -n "$line" ] || line=$(grep -m 1 -i 'error' "$1/ours.err")
  [ -n "$line" ] || line=$(grep -m 1 'compile_and_run:' "$1/ours.err")
  echo "our build exits $2: $(printf '%s' "$line" | cut -c1-200)"
}

# output_difference DIR: where the two outputs of DIR first differ; nothing when they are the
# same.
output_difference() {
  cmp -s "$1/ours.txt" "$1/gcc.txt" && return
  at=$(cmp "$1/ours.txt" "$1/gcc.txt" 2>&1 | sed -n 's/.* line \([0-9]*\).*/\1/p')
  if [ -n "$at" ]; then
    echo "output differs at line $at: ours \"$(sed -n "${at}p" "$1/ours.txt")\", gcc's \"$(sed -n "${at}p" "$1/gcc.txt")\""
  else
    echo "output differs: $(diff "$1/ours.txt" "$1/gcc.txt" | grep -m 1 '^[<>]')"
  fi
}
