#!/usr/bin/env bash
# The test groups again and again with every core kept busy (stress-ng), at as many tests at
# once as there are cores: a test that races with the program it drives shows here long
# before it shows on someone else's machine. Installs what is missing and builds first.
# Usage: tools/test-under-load.sh [LINUX_ROUNDS [WINDOWS_ROUNDS]]   (default: 10 5)
# Ends with one line per group: rounds passed and failed.
set -euo pipefail
cd "$(dirname "$0")/.."
linux_rounds=${1:-10}
windows_rounds=${2:-5}
cores=$(nproc)

tools/deps.sh test windows load
cmake --preset linux -DVANTREL_BUILD_TESTS=ON >/dev/null
cmake --build --preset linux -j "$cores"
for preset in win32 win64; do
  cmake --preset "$preset" -DVANTREL_BUILD_TESTS=ON >/dev/null
  cmake --build --preset "$preset" -j "$cores"
done

stress-ng --cpu 0 --quiet &
stress_pid=$!
trap 'kill "$stress_pid" 2>/dev/null || true' EXIT

summary=()
# rounds NAME COUNT COMMAND...: runs COMMAND COUNT times, all of them whatever fails.
rounds() {
  local name=$1 count=$2 passed=0 failed=0
  shift 2
  for round in $(seq "$count"); do
    echo "== $name, round $round of $count, under load"
    if env -u DISPLAY -u WAYLAND_DISPLAY -u WINEPREFIX "$@"; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
    fi
  done
  summary+=("$name: $passed passed, $failed failed")
  [[ $failed -eq 0 ]]
}

status=0
rounds linux "$linux_rounds" ctest --preset linux -j "$cores" || status=1
rounds win32 "$windows_rounds" ctest --preset win32 -j "$cores" || status=1
rounds win64 "$windows_rounds" ctest --preset win64 -j "$cores" || status=1
printf 'test-under-load: %s\n' "${summary[@]}"
exit $status
