#!/bin/sh
# Extracts folders of GCC's own test suite from the gcc-12-source package's tarball into
# DEST, once: programs no one here wrote, for runs of ours beside gcc's and g++'s builds.
# A folder already extracted (its ".done" mark, written last) is not extracted again.
#   gcc_suite.sh DEST FOLDER...     FOLDER below gcc/testsuite, e.g. gcc.c-torture/execute
# Prints DEST's path of the test suite; exit 77 when the package is not installed, 1 when
# the extraction fails.
dest=$1
shift
tarball=
for t in /usr/src/gcc-12/gcc-12*.tar.xz; do [ -f "$t" ] && tarball=$t; done
if [ -z "$tarball" ]; then
  echo "gcc_suite: the gcc-12-source package is not installed" >&2
  exit 77
fi
top=$(basename "$tarball" .tar.xz)
top=${top%-dfsg}
suite="$dest/$top/gcc/testsuite"
# The patterns of the folders not yet extracted; a folder below another one asked for comes
# with that one (tar fails on a pattern that matches nothing more).
wanted_patterns() {
  for folder in "$@"; do
    [ ! -f "$suite/$folder/.done" ] || continue
    for outer in "$@"; do
      case $folder in "$outer"/*) continue 2 ;; esac
    done
    printf ' %s' "$top/gcc/testsuite/$folder/*"
  done
}
wanted=$(wanted_patterns "$@")
if [ -n "$wanted" ]; then
  mkdir -p "$dest" || exit 1
  # Several tests may ask at once: one extraction at a time, each into its own folder.
  exec 9>"$dest/.lock"
  flock 9
  wanted=$(wanted_patterns "$@")
  if [ -n "$wanted" ]; then
    # shellcheck disable=SC2086
    tar -xJf "$tarball" -C "$dest" --wildcards $wanted || exit 1
    for folder in "$@"; do : >"$suite/$folder/.done" || exit 1; done
  fi
fi
echo "$suite"
