#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vantrel on the user's display.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -z "${DISPLAY:-}" ]]; then
  echo "Vantrel needs an X11 display: DISPLAY is not set. Start it from a desktop session" >&2
  echo "(on Wayland, under XWayland), or on a virtual display:" >&2
  echo "  sudo apt-get update && sudo apt-get install --no-install-recommends xvfb xauth &&" >&2
  echo "  xvfb-run -a $0" >&2
  exit 1
fi
tools/deps.sh build
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$(nproc)" --target vantrel
exec build/linux/ui/vantrel "$@"
