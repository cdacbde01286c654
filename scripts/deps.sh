#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, when it is missing.
# As root it runs apt-get; otherwise it names the packages to install.
set -euo pipefail
packages=(cmake g++ make pkg-config libncurses-dev googletest libgtest-dev
          tmux screen clang libclang-rt-14-dev libvterm-dev libtomlplusplus-dev groff man-db
          dpkg-dev file lintian locales)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Please install: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
