#!/usr/bin/env bash
# Compiles every portable header and source of the window side (core, res,
# platform/framework, platform/os and platform/input interfaces, link, ui)
# with both mingw-w64 compilers, syntax only, so the portable code keeps
# building for Windows. Usage: tools/check-mingw.sh [-j N]
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=6
[[ "${1:-}" == -j ]] && jobs="$2"

compilers=(i686-w64-mingw32-g++-posix x86_64-w64-mingw32-g++-posix)
for cxx in "${compilers[@]}"; do
  command -v "$cxx" >/dev/null || { echo "check-mingw: $cxx not found (tools/deps.sh windows)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The generated headers, with the build's default settings and the project's version.
sed -e 's|@VANTREL_LINK_URL_C@|https://vantrel.example.org/|' \
    -e 's|@VANTREL_LINK_LABEL_C@|vantrel.example.org|' res/link_settings.h.in >"$work/link_settings.h"
version=$(sed -n 's/^project(Vantrel VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
IFS=. read -r major minor patch tweak <<<"$version"
sed -e "s|@PROJECT_VERSION@|$version|" -e "s|@PROJECT_VERSION_MAJOR@|$major|g" \
    -e "s|@PROJECT_VERSION_MINOR@|$minor|g" -e "s|@PROJECT_VERSION_PATCH@|$patch|g" \
    -e "s|@PROJECT_VERSION_TWEAK@|$tweak|g" res/version.h.in >"$work/version.h"

includes=(-Icore -Ires -I"$work" -Iplatform/framework -Iplatform/framework/templates -Iplatform/os
          -Iplatform/input -Ilink -Iui)
# Portable files only: platform folders (qt/, x11/, posix/, win32/) are not.
mapfile -t files < <(
  { ls core/*.h core/*.cpp res/*.h res/*.cpp platform/framework/*.h platform/framework/*.cpp \
       platform/framework/templates/*.h platform/framework/templates/*.cpp \
       platform/os/*.h platform/input/*.h link/*.h link/*.cpp ui/*.h ui/*.cpp; } 2>/dev/null | sort)

# A header is checked on its own, as the first include of a unit.
check() {
  local cxx=$1 file=$2
  echo "#include \"$PWD/$file\"" |
    "$cxx" -std=c++17 -Wall -Wextra -Werror -fsyntax-only "${includes[@]}" -x c++ - 2>&1 |
    sed "s|^|[$cxx] $file: |"
  return "${PIPESTATUS[1]}"
}
export -f check
export includes_str="${includes[*]}"

failed=0
for cxx in "${compilers[@]}"; do
  out=$(printf '%s\n' "${files[@]}" |
        xargs -P "$jobs" -I{} bash -c 'includes=($includes_str); check "$0" "{}" || echo "FAILED {}"' "$cxx")
  if grep -q '^FAILED ' <<<"$out"; then
    printf '%s\n' "$out"
    failed=1
  fi
done
count=${#files[@]}
if [[ $failed -ne 0 ]]; then
  echo "check-mingw: portable code does not compile with mingw" >&2
  exit 1
fi
echo "check-mingw: ${count} files compile with ${compilers[*]}"
