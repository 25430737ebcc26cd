#!/usr/bin/env bash
# The Windows program end to end under Wine, driven as a user would: real X
# keys and clicks (xdotool) on a private Xvfb display with openbox, the real
# system menu, message boxes and file dialogs. What the window shows is read
# from another process by app_e2e_test_probe.exe (controls by id).
#
#   app_e2e_test.sh VANTREL_EXE PROBE_EXE WINE_PREFIX_SH TEMPLATE WORKDIR WTARGET_EXE
# TEMPLATE is a booted prefix (wine-prefix.sh template); WORKDIR/prefix is left for
# wine-prefix.sh's sweep when the test is killed.
#
# Ends with the line "N passed, M failed"; exits non-zero when a check failed.
set -uo pipefail

exe=$1 probe_exe=$2 prefix_tool=$3 template=$4 work=$5 wtarget_exe=$6
# File names and texts pass to and from Wine as UTF-8.
export LC_ALL=C.UTF-8

readonly TITLE="Vantrel Ver 1.0"
# Control ids (res/resource.h).
readonly IDOK=1 IDCANCEL=2 IDC_POINT_LIST=1000 IDC_LAST_X=1001 IDC_LAST_Y=1002 \
  IDC_INTERVAL=1003 IDC_STOP_CLICKS=1004 IDC_RIGHT_BUTTON=1007 IDC_SAVE=1008 IDC_LOAD=1009 IDC_ALWAYS_TOP=1010 \
  IDC_COUNT=1012 IDC_CLICK_COUNT=1013
# The text control of a Wine message box.
readonly BOX_TEXT=65535
# The file name box of the system's file dialogs.
readonly FILE_NAME=1148

passed=0 failed=0
pids=()

# within SECONDS COMMAND...: the command succeeds in time. It is tried every 0.1 s, and
# fails only once a try that began SECONDS (whole ones) after the call has failed too.
within() {
  local now=${EPOCHREALTIME/./}
  local deadline=$((now + $1 * 1000000))
  shift
  while :; do
    now=${EPOCHREALTIME/./}
    "$@" && return 0
    ((now >= deadline)) && return 1
    sleep 0.1
  done
}

# give_up WHAT: a step the rest depends on failed.
give_up() {
  echo "FAIL $1"
  echo "$passed passed, $((failed + 1)) failed"
  exit 1
}

cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  sh "$prefix_tool" stop "$work/prefix" >/dev/null 2>&1
}
trap cleanup EXIT

sh "$prefix_tool" stop "$work/prefix" >/dev/null 2>&1  # what an earlier, killed run left
rm -rf "$work"
mkdir -p "$work"

# --- A private display with a window manager (without one, closing a Wine window freezes
# everything for seconds). Alt+Space is left to the program's system menu.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
within 10 test -s "$work/display" || give_up "Xvfb reports its display"
export DISPLAY=":$(cat "$work/display")"
sed '/<keybind key="A-space">/,/<\/keybind>/d' /etc/xdg/openbox/rc.xml >"$work/openbox.xml"
# openbox runs --startup once it manages the screen; a window mapped before may never be.
openbox --config-file "$work/openbox.xml" --startup "touch '$work/wm-ready'" \
  >"$work/openbox.log" 2>&1 &
pids+=($!)
within 20 test -e "$work/wm-ready" || give_up "openbox starts"

# --- A fresh copy of the booted prefix, its server warmed on this display (a server
# started without one gives its programs no windows).
cp -a "$template" "$work/prefix" || give_up "a copy of the Wine prefix template"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineserver -p300 </dev/null >/dev/null 2>&1
wine wineboot </dev/null >"$work/wineboot.log" 2>&1

# --- Helpers.
probe() { wine "$probe_exe" "$@" 2>/dev/null </dev/null; }

check() {
  local name=$1
  shift
  if "$@"; then
    echo "PASS $name"
    passed=$((passed + 1))
  else
    echo "FAIL $name"
    # What a failure after the program's end means is different: say so.
    [[ -n "${program:-}" ]] && program_gone && echo "  (the program has ended)"
    failed=$((failed + 1))
  fi
}

# output_is EXPECTED COMMAND...: the command prints EXPECTED (what it printed is left in $got).
output_is() {
  local expected=$1
  shift
  got=$("$@")
  [[ "$got" == "$expected" ]]
}

# number_at_least N COMMAND...: the command prints a number of N or more (left in $got).
number_at_least() {
  local wanted=$1
  shift
  got=$("$@")
  [[ "$got" =~ ^[0-9]+$ ]] && ((got >= wanted))
}

# eventually SECONDS EXPECTED COMMAND...: the command's output becomes EXPECTED in time.
eventually() {
  local seconds=$1 expected=$2
  shift 2
  within "$seconds" output_is "$expected" "$@" && return 0
  echo "  expected '$expected', got '$got'"
  return 1
}

# at_least SECONDS N COMMAND...: the command's number reaches N in time.
at_least() {
  local seconds=$1 wanted=$2
  shift 2
  within "$seconds" number_at_least "$wanted" "$@" && return 0
  echo "  expected at least $wanted, got '$got'"
  return 1
}

# now_is EXPECTED COMMAND...: the command prints EXPECTED now.
now_is() { eventually 0 "$@"; }

# stays SECONDS COMMAND...: the command's output, a number, is the same for SECONDS.
stays() {
  local seconds=$1 first
  shift
  first=$("$@")
  [[ "$first" =~ ^[0-9]+$ ]] || { echo "  not a number: '$first'"; return 1; }
  within "$seconds" changed "$first" "$@" || return 0
  echo "  '$first' became '$got'"
  return 1
}
changed() { ! output_is "$@"; }

text() { probe text "$TITLE" "$1"; }
lines() { probe lines "$TITLE" "$IDC_POINT_LIST"; }
enabled() { probe enabled "$TITLE" "$1"; }
last_point() { echo "$(text "$IDC_LAST_X") $(text "$IDC_LAST_Y")"; }

click_control() {
  local l t r b
  read -r l t r b < <(probe rect "${2:-$TITLE}" "$1") || return 1
  xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
}

# main_window: the X window of the main window, into $window; false while there is none.
main_window() {
  window=$(xdotool search --onlyvisible --name "^$TITLE\$" 2>/dev/null | head -1)
  [[ -n "$window" ]]
}

# The main window is activated, and one of its controls has the focus.
activated() {
  xdotool windowactivate --sync "$window" 2>/dev/null
  probe focused "$TITLE" >/dev/null
}

# The main window gets the keyboard.
focus_main() {
  local window
  within 10 main_window && within 10 activated
}

# enter_file_name DIALOG_TITLE NAME: the name into the dialog's file name box (put there
# from outside: xdotool's typing of non-ASCII letters is unreliable under Wine), then
# Return. When that fails the dialog is cancelled, so the next steps meet the main window.
enter_file_name() {
  if eventually 10 "$FILE_NAME" probe focused "$1" && probe settext "$1" "$FILE_NAME" "$2" &&
     eventually 5 "$2" probe text "$1" "$FILE_NAME"; then
    xdotool key Return
    return 0
  fi
  click_control "$IDCANCEL" "$1"
  return 1
}

# capture_at X Y: SPACE with the pointer there. A user lets the key go before moving on: the
# next move waits until the count has taken this point, or SPACE could read the next place.
capture_at() {
  local before
  before=$(text "$IDC_COUNT")
  xdotool mousemove "$1" "$2"
  xdotool key space
  [[ "$before" =~ ^[0-9]+$ ]] && eventually 10 "$((before + 1))" text "$IDC_COUNT" >/dev/null
  return 0
}

# set_box ID TEXT: types TEXT into an edit box in place of what it holds.
set_box() {
  click_control "$1"
  xdotool key End shift+Home
  xdotool type "$2"
  eventually 5 "$2" text "$1"
}

# How many lines of the target's log match the pattern.
target_lines() { grep -c "$1" "$target_log"; }

# The target's press and release lines from line N on, joined by '|'.
target_clicks() { grep -E '^(press|release) ' "$target_log" | tail -n +"$1" | paste -sd'|'; }

file_points() { od -A n -t d4 -N 24 -v "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }

start_program() {
  (cd "$(dirname "$1")" && exec wine "$1" </dev/null >"$work/program.log" 2>&1) &
  program=$!
  pids+=("$program")
}

program_gone() { ! kill -0 "$program" 2>/dev/null; }
program_ended() { within 15 program_gone; }

folder="$WINEPREFIX/drive_c/Pünkte"
mkdir -p "$folder"
saved_name() { ls "$folder" | tr '[:upper:]' '[:lower:]'; }

# --- The main window.
start_program "$exe"
check "the main window appears" probe wait "$TITLE" 60
import -window root "$work/main-window.png" 2>/dev/null
check "it starts in the topmost band" eventually 5 1 probe topmost "$TITLE"
check "Window always Top is checked" eventually 5 1 probe check "$TITLE" "$IDC_ALWAYS_TOP"
check "the interval shows 500" eventually 5 500 text "$IDC_INTERVAL"
check "the point count shows 0" eventually 5 0 text "$IDC_COUNT"

# --- SPACE captures the pointer wherever it is; the list sorts as text.
check "the main window takes the keyboard" focus_main
capture_at 100 120
capture_at 900 700
capture_at 50 5
check "SPACE captured three points" eventually 10 3 text "$IDC_COUNT"
check "the list shows them sorted as text" \
  eventually 5 $'X=100, Y=120\nX=50, Y=5\nX=900, Y=700' lines
# The window with its three points, for the README.
if [[ -n "${VANTREL_SCREENSHOT_DIR:-}" ]]; then
  shot_window=$(xdotool search --onlyvisible --name "^$TITLE\$" | head -n1)
  [[ -n "$shot_window" ]] &&
    import -window "$shot_window" "$VANTREL_SCREENSHOT_DIR/main-window-windows.png" 2>/dev/null
fi
check "the last point is shown" eventually 5 "50 5" last_point

# --- About from the real system menu (its last item).
focus_main
xdotool key alt+space
check "Alt+Space opens the system menu" probe menu 10
xdotool key Up Return
check "the system menu's last item opens the About box" probe wait "About Vantrel" 10
check "the main window is disabled meanwhile" eventually 5 0 enabled 0
xdotool key Return
check "OK closes the About box" probe gone "About Vantrel" 10
check "the main window is enabled again" eventually 5 1 enabled 0

# --- Save through the real file dialog, into a folder with a non-ASCII name.
click_control "$IDC_SAVE"
check "Save opens the save dialog" probe wait "Save to File" 10
check "a name in a non-ASCII folder is entered" enter_file_name "Save to File" 'C:\Pünkte\pts'
check "the dialog closes" probe gone "Save to File" 10
check "the default extension was added" eventually 5 "pts.xyf" saved_name
saved=$(ls "$folder" | head -1)
check "the point file has 8000 bytes" eventually 5 8000 stat -c %s "$folder/$saved"
check "it holds the points in capture order" \
  eventually 5 "100 120 900 700 50 5" file_points "$folder/$saved"

# --- DEL clears; Load through the real open dialog brings the points back.
focus_main
xdotool key Delete
check "DEL cleared the list" eventually 5 0 text "$IDC_COUNT"
click_control "$IDC_LOAD"
check "Load opens the open dialog" probe wait "Open file" 10
check "the saved file's name is entered" enter_file_name "Open file" "C:\\Pünkte\\$saved"
check "the points are loaded" eventually 10 3 text "$IDC_COUNT"

# --- A run: Start clicks at once and on each tick, ESC (global) stops it.
click_control "$IDOK"
check "Start is disabled while the run goes" eventually 5 0 enabled "$IDOK"
check "the interval box is disabled too" eventually 5 0 enabled "$IDC_INTERVAL"
check "the run ticks" at_least 10 3 text "$IDC_CLICK_COUNT"
xdotool key Escape
check "ESC stops the run" eventually 5 1 enabled "$IDOK"
# Two periods of the 500 ms interval: a run still going would have clicked meanwhile.
check "the count stays on view after the stop" stays 1 text "$IDC_CLICK_COUNT"

# --- Pause: the box, and Start resumes.
focus_main
click_control "$IDOK"
check "a new run ticks" at_least 10 2 text "$IDC_CLICK_COUNT"
xdotool key Pause
check "Pause shows its box" probe wait "vantrel" 10
check "the box tells how to go on" eventually 5 "Program has been paused. Click [Start] to restart" \
  probe text "vantrel" "$BOX_TEXT"
xdotool key Return
check "the box closes" probe gone "vantrel" 10
check "Start is enabled while paused" eventually 5 1 enabled "$IDOK"

# --- A click limit ends the run by itself.
click_control "$IDC_STOP_CLICKS"
xdotool key End shift+Home
xdotool type 3
check "the click limit is typed" eventually 5 3 text "$IDC_STOP_CLICKS"
focus_main
click_control "$IDOK"
check "the run stops after 3 clicks" eventually 15 1 enabled "$IDOK"
check "the click count shows 3" eventually 5 3 text "$IDC_CLICK_COUNT"

# --- The clicks land in another program's window, at the captured points in capture
# order, with the chosen button; ESC is withheld from that window.
target_log="$work/target.log"
wine "$wtarget_exe" --title "Target" --geometry 250x600+20+60 </dev/null >"$target_log" 2>/dev/null &
pids+=($!)
check "the target window is up" eventually 30 1 target_lines '^ready'
focus_main
xdotool key Delete
capture_at 60 100
capture_at 200 500
capture_at 100 300
check "three points in the target are captured" eventually 5 3 text "$IDC_COUNT"
click_control "$IDOK"
check "the run ends after its 3 clicks" eventually 15 1 enabled "$IDOK"
check "left clicks landed at the points, in capture order" eventually 5 \
  "press 1 60 100|release 1 60 100|press 1 200 500|release 1 200 500|press 1 100 300|release 1 100 300" \
  target_clicks 1
click_control "$IDC_RIGHT_BUTTON"
click_control "$IDOK"
check "with Right checked the run ends again" eventually 15 1 enabled "$IDOK"
check "right clicks landed at the same points" eventually 5 \
  "press 3 60 100|release 3 60 100|press 3 200 500|release 3 200 500|press 3 100 300|release 3 100 300" \
  target_clicks 7
check "no limit" set_box "$IDC_STOP_CLICKS" 0
click_control "$IDOK"
check "a run without a limit goes" eventually 5 0 enabled "$IDOK"
focused_before=$(target_lines '^focus$')
xdotool windowactivate "$(xdotool search --name '^Target$' | head -1)" 2>/dev/null
check "the target takes the keyboard" \
  at_least 10 $((focused_before + 1)) target_lines '^focus$'
xdotool key Escape
check "ESC pressed in the target stops the run" eventually 5 1 enabled "$IDOK"
# Keys reach the target in the order typed: once a key typed after ESC is there, so would ESC be.
xdotool key a
check "a key typed next reaches the target" eventually 10 1 target_lines '^key 65$'
check "and ESC never did" now_is 0 target_lines '^key 27$'

# --- Cancel ends the program.
click_control "$IDCANCEL"
check "Cancel ends the program" program_ended

# --- F1 without the help beside the program: the framework's box.
mkdir -p "$WINEPREFIX/drive_c/nohelp"
cp "$exe" "$WINEPREFIX/drive_c/nohelp/vantrel.exe"
start_program "$WINEPREFIX/drive_c/nohelp/vantrel.exe"
check "the program starts again" probe wait "$TITLE" 60
check "it takes the keyboard" focus_main
xdotool key F1
check "F1 without a help file shows a box" probe wait "vantrel" 10
check "it says the help failed" eventually 5 "Failed to launch help." probe text "vantrel" "$BOX_TEXT"
xdotool key Return
check "the box closes" probe gone "vantrel" 10
focus_main
xdotool key alt+F4
check "Alt+F4 ends the program" program_ended

echo "$passed passed, $failed failed"
((failed == 0))
