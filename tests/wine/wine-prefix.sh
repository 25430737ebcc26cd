#!/bin/sh
# Wine prefixes for the tests of a cross build (the ctest fixtures of tests/wine/wine.cmake).
#
#   wine-prefix.sh template DIR        makes DIR a booted prefix, kept while Wine stays the same
#   wine-prefix.sh start DIR TEMPLATE  makes DIR a fresh copy of TEMPLATE and starts its server,
#                                      persistent and warmed
#   wine-prefix.sh stop DIR...         ends the server (and every program) of each DIR, removes DIR
#   wine-prefix.sh sweep DIR           stop for DIR/*/prefix (what end-to-end programs left), then
#                                      empties DIR
#
# Wine processes started here have their standard streams on a log file or /dev/null: the
# services that the first program of a new server starts inherit them, and ctest would wait
# for the test's output pipe to close until the time-out.
set -eu
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

stop() {
  for stop_dir in "$@"; do
    [ -d "$stop_dir" ] || continue
    WINEPREFIX="$stop_dir" wineserver -k </dev/null >/dev/null 2>&1 || true
    WINEPREFIX="$stop_dir" wineserver -w </dev/null >/dev/null 2>&1 || true
    rm -rf "$stop_dir"
  done
}

# A prefix made before the 32-bit loader was installed cannot run 32-bit programs.
wine_build() {
  wine --version
  dpkg-query -W -f='${Package} ${Version}\n' wine32:i386 wine64 2>/dev/null || true
}

case "${1:-}" in
template)
  dir=$2
  mkdir -p "$(dirname "$dir")"
  exec 9>"$dir.lock"
  flock 9
  stamp=$dir/.vantrel-wine
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$(wine_build)" ]; then
    exit 0
  fi
  stop "$dir" "$dir.new"
  mkdir -p "$dir.new"
  if ! WINEPREFIX="$dir.new" wine wineboot --init </dev/null >"$dir.log" 2>&1; then
    echo "wineboot --init failed; see $dir.log" >&2
    exit 1
  fi
  # The registry is on disk once the server has ended.
  WINEPREFIX="$dir.new" wineserver -w </dev/null >/dev/null 2>&1 || true
  wine_build >"$dir.new/.vantrel-wine"
  mv "$dir.new" "$dir"
  ;;
start)
  dir=$2
  template=$3
  stop "$dir"
  mkdir -p "$(dirname "$dir")"
  cp -a "$template" "$dir"
  # -p with no server of this prefix running; an hour's grace in case the stop never comes.
  WINEPREFIX="$dir" wineserver -p3600 </dev/null >/dev/null 2>&1
  WINEPREFIX="$dir" wine wineboot </dev/null >"$dir.log" 2>&1
  ;;
stop)
  shift
  stop "$@"
  ;;
sweep)
  stop "$2"/*/prefix
  rm -rf "$2"/*
  ;;
*)
  echo "usage: wine-prefix.sh template DIR | start DIR TEMPLATE | stop DIR... | sweep DIR" >&2
  exit 2
  ;;
esac
