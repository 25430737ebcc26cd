#!/usr/bin/env bash
# Installs what is missing, cross-builds Vantrel for 32- and 64-bit Windows (mingw-w64) and runs
# each build's tests under Wine: unit (the test programs themselves), gui (the framework and the
# main window on the Win32 backend) and wine (end to end on a private X display with openbox).
# Usage: tools/test-windows.sh [win32|win64]...   (default: both)
set -euo pipefail
cd "$(dirname "$0")/.."
presets=("$@")
[[ ${#presets[@]} -eq 0 ]] && presets=(win32 win64)
jobs="${JOBS:-$(nproc)}"

tools/deps.sh windows
for preset in "${presets[@]}"; do
  cmake --preset "$preset" -DVANTREL_BUILD_TESTS=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
# Tests start their own X servers and Wine prefixes; never let them reach the user's.
status=0
for preset in "${presets[@]}"; do
  env -u DISPLAY -u WAYLAND_DISPLAY -u WINEPREFIX ctest --preset "$preset" || status=1
done
exit $status
