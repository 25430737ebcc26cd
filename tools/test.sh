#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test group: the Linux build's
# unit, gui and x11 groups, then the Windows builds' unit, gui and wine groups.
# Usage: tools/test.sh [linux|asan|windows]...   (default: linux windows)
#   linux    the Linux build (unit, gui, x11)
#   asan     the same with AddressSanitizer + UndefinedBehaviorSanitizer
#   windows  the 32- and 64-bit Windows builds under Wine (tools/test-windows.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=(linux windows)

for target in "${targets[@]}"; do
  case "$target" in
    linux | asan)
      tools/deps.sh test
      cmake --preset "$target" -DVANTREL_BUILD_TESTS=ON >/dev/null
      cmake --build --preset "$target" -j "$(nproc)"
      # Tests start their own X servers; never let them reach the user's display.
      env -u DISPLAY -u WAYLAND_DISPLAY ctest --preset "$target" -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))"
      ;;
    windows) tools/test-windows.sh ;;
    *) echo "test.sh: unknown target '$target'" >&2; exit 2 ;;
  esac
done
