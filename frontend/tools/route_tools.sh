# Sourced by the scripts that build C library sources on our route and with gcc -m32
# (newlib_run.sh, uclibc_run.sh, xcrypt_run.sh). route_tools_or_skip LABEL exits 77 with
# "LABEL skipped: ..." when a tool of the route or gcc's 32-bit static build is missing.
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
