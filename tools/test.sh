#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test group (unit, gui, x11).
# Usage: tools/test.sh [preset]   (preset: linux, the default, or asan)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-linux}"

tools/deps.sh test
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
# Tests start their own X servers; never let them reach the user's display.
env -u DISPLAY -u WAYLAND_DISPLAY ctest --preset "$preset" -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))"
