#!/usr/bin/env bash
# Installs the Debian packages the build and tests need, only those that are missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ make
  llvm-14-dev llvm-14-tools clang-14 libclang-rt-14-dev
  libprotobuf-dev protobuf-compiler
  libgtest-dev libgmock-dev
  srecord
  gcc-multilib g++-12-multilib qemu-user csmith libcsmith-dev gdb
  gcc-12-source newlib-source uclibc-source libxcrypt-source xz-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
