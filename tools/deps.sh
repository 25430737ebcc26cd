#!/usr/bin/env bash
# Installs the Debian packages Vantrel needs, when any is missing.
# Usage: tools/deps.sh [build|install|test|package|bench|windows|load]...   (default: build)
#   build    build and run the program
#   install  also install it with CMake and tell the desktop (the README's update-* commands)
#   test     also build and run every Linux test group
#   package  also make and check the Debian package
#   bench    also run the end-to-end benchmark and draw its plot
#   windows  the cross builds for Windows and their tests under Wine (tools/test-windows.sh)
#   load     what tools/test-under-load.sh adds: every core kept busy
set -euo pipefail

# xdg-utils opens the link and the help; without a desktop environment it finds a file's
# type and its program through libfile-mimeinfo-perl, which it only recommends.
build=(cmake g++ make pkg-config qt6-base-dev libx11-dev libxtst-dev libxi-dev libxcb-xtest0-dev libfontconfig-dev
       fonts-dejavu-core
       xdg-utils libfile-mimeinfo-perl librsvg2-bin)
install=(desktop-file-utils shared-mime-info gtk-update-icon-cache)
test=(libgtest-dev libgmock-dev googletest libbenchmark-dev xvfb xdotool x11-utils imagemagick
      openbox desktop-file-utils appstream shared-mime-info man-db xclip)
package=(desktop-file-utils appstream lintian dpkg-dev file binutils xvfb xdotool
         gtk-update-icon-cache)
bench=(xvfb xdotool x11-utils gnuplot-nox)
load=(stress-ng)
# Native g++ and libraries build the tools and the test harness that run on this machine.
windows=(cmake g++ make mingw-w64 g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
         googletest libgtest-dev libpng-dev wine wine64 wine32:i386 openbox xvfb xdotool
         imagemagick)

packages=()
for group in "${@:-build}"; do
  case "$group" in
    build) packages+=("${build[@]}") ;;
    install) packages+=("${build[@]}" "${install[@]}") ;;
    load) packages+=("${load[@]}") ;;
    windows) packages+=("${windows[@]}") ;;
    test) packages+=("${build[@]}" "${test[@]}") ;;
    package) packages+=("${build[@]}" "${package[@]}") ;;
    bench) packages+=("${build[@]}" "${bench[@]}") ;;
    *) echo "deps.sh: unknown group '$group'" >&2; exit 2 ;;
  esac
done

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
