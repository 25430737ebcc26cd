#!/bin/sh
# A private X display (Xvfb with openbox) and a Wine prefix whose server is warmed on it, for
# the Windows builds' gui tests (the wine_gui ctest fixture of cmake/VantrelWindows.cmake).
#
#   wine-display.sh start DIR TEMPLATE OPENBOX_RC  a display of its own, a copy of TEMPLATE as
#                                                  DIR/prefix, its server started and warmed
#   wine-display.sh run DIR PROGRAM ARGS...        runs PROGRAM on DIR's display and prefix
#   wine-display.sh stop DIR                       ends the server, openbox and Xvfb; removes DIR
#
# Processes started here have their standard streams on a log file or /dev/null: ctest would
# wait for the fixture's output pipe to close until the time-out.
set -eu
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

stop() {
  dir=$1
  [ -d "$dir" ] || return 0
  if [ -d "$dir/prefix" ]; then
    WINEPREFIX="$dir/prefix" wineserver -k </dev/null >/dev/null 2>&1 || true
    WINEPREFIX="$dir/prefix" wineserver -w </dev/null >/dev/null 2>&1 || true
  fi
  for name in openbox xvfb; do
    if [ -f "$dir/$name.pid" ]; then
      kill "$(cat "$dir/$name.pid")" 2>/dev/null || true
    fi
  done
  rm -rf "$dir"
}

case "${1:-}" in
start)
  dir=$2
  template=$3
  rc=$4
  stop "$dir"
  mkdir -p "$dir"
  # The server picks a free display and writes its number once it accepts clients.
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3>"$dir/display" </dev/null >"$dir/xvfb.log" 2>&1 &
  echo $! >"$dir/xvfb.pid"
  tries=0
  until [ -s "$dir/display" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 300 ] || ! kill -0 "$(cat "$dir/xvfb.pid")" 2>/dev/null; then
      echo "Xvfb did not start; see $dir/xvfb.log" >&2
      exit 1
    fi
    sleep 0.1
  done
  DISPLAY=:$(cat "$dir/display")
  export DISPLAY
  setsid openbox --config-file "$rc" </dev/null >"$dir/openbox.log" 2>&1 &
  echo $! >"$dir/openbox.pid"
  cp -a "$template" "$dir/prefix"
  # -p with no server of this prefix running; an hour's grace in case the stop never comes.
  WINEPREFIX="$dir/prefix" wineserver -p3600 </dev/null >/dev/null 2>&1
  WINEPREFIX="$dir/prefix" wine wineboot </dev/null >"$dir/wineboot.log" 2>&1
  ;;
run)
  dir=$2
  shift 2
  if [ ! -s "$dir/display" ]; then
    echo "no display in $dir: the wine_gui fixture did not start" >&2
    exit 1
  fi
  DISPLAY=:$(cat "$dir/display") WINEPREFIX="$dir/prefix" exec "$@"
  ;;
stop)
  stop "$2"
  ;;
*)
  echo "usage: wine-display.sh start DIR TEMPLATE OPENBOX_RC | run DIR PROGRAM... | stop DIR" >&2
  exit 2
  ;;
esac
