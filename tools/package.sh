#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package in a fresh build/package with Debian's build flags
# (hardening on), then checks it with lintian: an error fails, warnings are shown.
# Installs what is missing (tools/deps.sh package). Usage: tools/package.sh
# Makes build/package/vantrel_<version>_<arch>.deb and its -dbgsym .ddeb.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh package
for tool in cmake cpack dpkg-buildflags dpkg-shlibdeps dpkg-parsechangelog lintian rsvg-convert \
            objcopy readelf file; do
    command -v "$tool" >/dev/null || { echo "package.sh: $tool is missing (tools/deps.sh package)" >&2; exit 1; }
done

out=build/package
rm -rf "$out"

# dpkg-buildflags maps the source folder away (-ffile-prefix-map), so it runs here.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
# File times in the package are the release's, so a rebuild gives the same archive.
SOURCE_DATE_EPOCH="$(dpkg-parsechangelog -l res/linux/changelog -S Timestamp)"
export SOURCE_DATE_EPOCH

cmake -S . -B "$out" -G "Unix Makefiles" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$cxxflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DVANTREL_BUILD_TESTS=OFF \
    -DVANTREL_DEBIAN_PACKAGE=ON \
    -DVANTREL_REQUIRE_DESKTOP_TOOLS=ON
cmake --build "$out" -j "${JOBS:-6}"
(cd "$out" && cpack -G DEB)

shopt -s nullglob
debs=("$out"/vantrel_*.deb)
ddebs=("$out"/vantrel-dbgsym_*.ddeb)
[[ ${#debs[@]} -eq 1 ]] || { echo "package.sh: expected one .deb in $out" >&2; exit 1; }
[[ ${#ddebs[@]} -eq 1 ]] || { echo "package.sh: expected one -dbgsym .ddeb in $out" >&2; exit 1; }

echo "== lintian"
# Root runs are fine here: lintian only reads the archives.
lintian --fail-on error --display-info --allow-root "${debs[0]}" "${ddebs[0]}"
echo "package.sh: ${debs[0]} ${ddebs[0]}"
