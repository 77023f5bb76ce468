#!/usr/bin/env bash
# Installs what the fuzz build needs on top of scripts/setup.sh: clang and
# the compiler runtime with libFuzzer and the sanitizers (Debian 12: LLVM 14).
# Kept apart so the normal and CI builds never need them.
set -euo pipefail
bash "$(dirname "$0")/../scripts/setup.sh"
PACKAGES=(clang libclang-rt-14-dev)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "fuzz setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
