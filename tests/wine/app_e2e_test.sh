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
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
sed '/<keybind key="A-space">/,/<\/keybind>/d' /etc/xdg/openbox/rc.xml >"$work/openbox.xml"
openbox --config-file "$work/openbox.xml" >"$work/openbox.log" 2>&1 &
pids+=($!)

# --- A fresh copy of the booted prefix, its server warmed on this display (a server
# started without one gives its programs no windows).
cp -a "$template" "$work/prefix" || { echo "no Wine prefix template"; exit 1; }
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
    failed=$((failed + 1))
  fi
}

# eventually SECONDS EXPECTED COMMAND...: the command's output becomes EXPECTED in time.
eventually() {
  local seconds=$1 expected=$2 got=
  shift 2
  local deadline=$((SECONDS + seconds))
  while :; do
    got=$("$@")
    [[ "$got" == "$expected" ]] && return 0
    if ((SECONDS >= deadline)); then
      echo "  expected '$expected', got '$got'"
      return 1
    fi
    sleep 0.1
  done
}

# at_least SECONDS N COMMAND...: the command's number reaches N in time.
at_least() {
  local seconds=$1 wanted=$2 got=
  shift 2
  local deadline=$((SECONDS + seconds))
  while :; do
    got=$("$@")
    [[ "$got" =~ ^[0-9]+$ ]] && ((got >= wanted)) && return 0
    if ((SECONDS >= deadline)); then
      echo "  expected at least $wanted, got '$got'"
      return 1
    fi
    sleep 0.1
  done
}

text() { probe text "$TITLE" "$1"; }
lines() { probe lines "$TITLE" "$IDC_POINT_LIST"; }
enabled() { probe enabled "$TITLE" "$1"; }
last_point() { echo "$(text "$IDC_LAST_X") $(text "$IDC_LAST_Y")"; }

click_control() {
  local l t r b
  read -r l t r b < <(probe rect "${2:-$TITLE}" "$1") || return 1
  xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
}

# The main window gets the keyboard: activated, and one of its controls has the focus.
focus_main() {
  local window deadline=$((SECONDS + 10))
  window=$(timeout 10 xdotool search --sync --onlyvisible --name "^$TITLE\$" | head -1)
  [[ -n "$window" ]] || return 1
  while :; do
    xdotool windowactivate --sync "$window" 2>/dev/null
    probe focused "$TITLE" >/dev/null && return 0
    ((SECONDS >= deadline)) && return 1
    sleep 0.1
  done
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

capture_at() {
  xdotool mousemove "$1" "$2"
  xdotool key space
}

# set_box ID TEXT: types TEXT into an edit box in place of what it holds.
set_box() {
  click_control "$1"
  xdotool key End shift+Home
  xdotool type "$2"
  eventually 5 "$2" text "$1"
}

# The target's press and release lines from line N on, joined by '|'.
target_clicks() { grep -E '^(press|release) ' "$target_log" | tail -n +"$1" | paste -sd'|'; }

file_points() { od -A n -t d4 -N 24 -v "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }

start_program() {
  (cd "$(dirname "$1")" && exec wine "$1" </dev/null >"$work/program.log" 2>&1) &
  program=$!
  pids+=("$program")
}

program_ended() {
  local deadline=$((SECONDS + 15))
  while kill -0 "$program" 2>/dev/null; do
    ((SECONDS >= deadline)) && return 1
    sleep 0.1
  done
}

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
sleep 0.3  # the menu is the system's: nothing to wait on from outside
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
stopped=$(text "$IDC_CLICK_COUNT")
check "the count stays on view after the stop" eventually 2 "$stopped" text "$IDC_CLICK_COUNT"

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
check "the target window is up" eventually 30 1 bash -c "grep -c '^ready' '$target_log'"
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
focused_before=$(grep -c '^focus$' "$target_log")
xdotool windowactivate "$(xdotool search --name '^Target$' | head -1)" 2>/dev/null
check "the target takes the keyboard" \
  at_least 10 $((focused_before + 1)) bash -c "grep -c '^focus\$' '$target_log'"
xdotool key Escape
check "ESC pressed in the target stops the run" eventually 5 1 enabled "$IDOK"
check "and never reaches the target" eventually 2 0 bash -c "grep -c '^key 27\$' '$target_log'"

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
