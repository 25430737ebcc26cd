#!/usr/bin/env bash
# Installs the Debian packages Vantrel needs to build, run and test, when any
# is missing. Usage: tools/deps.sh [build|test|windows]
#   windows: the cross builds for Windows and their tests under Wine (tools/test-windows.sh)
set -euo pipefail

group="${1:-build}"
if [[ "$group" == windows ]]; then
  # Native g++ and libraries build the tools and the test harness that run on this machine.
  packages=(cmake g++ make mingw-w64 g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
            googletest libgtest-dev libpng-dev wine wine64 wine32:i386 openbox xvfb xdotool)
else
  packages=(cmake g++ make pkg-config qt6-base-dev libx11-dev libxtst-dev fonts-dejavu-core
            xdg-utils)
fi
if [[ "$group" == test ]]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-utils imagemagick)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
# 32-bit Wine comes from the i386 architecture. Its libraries must match their amd64 copies
# exactly, so on an image older than the archive the install also upgrades the base packages
# (libc6 and the like).
if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
