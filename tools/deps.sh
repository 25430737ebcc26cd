#!/usr/bin/env bash
# Installs the Debian packages Vantrel needs, when any is missing.
# Usage: tools/deps.sh [build|test|package|bench]...   (default: build)
#   build    build and run the program
#   test     also build and run every Linux test group
#   package  also make and check the Debian package
#   bench    also run the end-to-end benchmark and draw its plot
set -euo pipefail

build=(cmake g++ make pkg-config qt6-base-dev libx11-dev libxtst-dev libxi-dev fonts-dejavu-core
       xdg-utils librsvg2-bin)
test=(libgtest-dev libgmock-dev googletest libbenchmark-dev xvfb xdotool x11-utils imagemagick
      openbox desktop-file-utils appstream shared-mime-info man-db)
package=(desktop-file-utils appstream lintian dpkg-dev file binutils xvfb xdotool
         gtk-update-icon-cache)
bench=(xvfb xdotool x11-utils gnuplot-nox)

packages=("${build[@]}")
for group in "${@:-build}"; do
  case "$group" in
    build) ;;
    test) packages+=("${test[@]}") ;;
    package) packages+=("${package[@]}") ;;
    bench) packages+=("${bench[@]}") ;;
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
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
