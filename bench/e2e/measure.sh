# shellcheck shell=bash
# The measuring half of run.sh, sourced by it: a private Xvfb, the rounds, and
# a note of the machine. Writes $results, $startup and $out/machine.md.

# utime + stime of a process, in clock ticks.
cpu_ticks() {
  local s
  s=$(<"/proc/$1/stat") || { echo 0; return; }
  s=${s##*) }
  local -a f
  read -r -a f <<<"$s"
  echo $(( f[11] + f[12] ))
}
clk_tck=$(getconf CLK_TCK)
status_kb() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }

load_start=$(cut -d' ' -f1-3 /proc/loadavg)

# --- the display ---------------------------------------------------------------
start_xvfb
if [[ $wm -eq 1 ]]; then
  openbox --config-file "$here/openbox-rc.xml" >"$out/logs/openbox.log" 2>&1 &
  pids+=("$!")
  wait_until 10000 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    die "openbox did not start"
fi
focus() {
  if [[ $wm -eq 1 ]]; then xdotool windowactivate --sync "$1"; else xdotool windowfocus --sync "$1"; fi
}

# --- the click logger ----------------------------------------------------------
# Started per run with the number of clicks to expect; its status lines come
# through a fifo, so nothing waits a fixed time.
logger_pid=""
start_logger() {  # expect log
  rm -f "$work/lin" "$work/lout"
  mkfifo "$work/lin" "$work/lout"
  exec {lin}<>"$work/lin" {lout}<>"$work/lout"
  "$helpers/e2e_click_logger" --geometry "$logger_geometry" --log "$2" --expect "$1" \
    <"$work/lin" >"$work/lout" &
  logger_pid=$!
  pids+=("$logger_pid")
  local line
  if ! read -r -t 10 -u "$lout" line || [[ $line != ready* ]]; then
    die "the click logger did not start"
  fi
}
# --- the program's window ------------------------------------------------------
vantrel_pid=""
win=""
win_x=0 win_y=0 win_w=0 win_h=0
open_vantrel() {  # log: starts the program and waits for its window, in $win
  "$program" >"$1" 2>&1 &
  vantrel_pid=$!
  pids+=("$vantrel_pid")
  # A program that cannot take its global keys (openbox holds ESC) says so in a
  # box before its window opens; the run still ends by its click limit.
  wait_until 20000 xdotool search --onlyvisible --name "^($box_title|$title_re)\$" >/dev/null ||
    die "the program's window did not appear"
  local box
  box=$(xdotool search --onlyvisible --name "^$box_title\$" | head -n1 || true)
  if [[ -n $box ]]; then
    echo "   the program opened with a box (keys it could not take); closing it" >&2
    focus "$box"
    xdotool key Return
  fi
  win=$(timeout 20 xdotool search --sync --onlyvisible --name "^$title_re\$" | head -n1) ||
    die "the program's window did not appear"
}
# The bare window is given the size of the program's window.
read_program_size() {
  open_vantrel "$out/logs/vantrel-size.log"
  bare_size=$(xwininfo -id "$win" | awk -F: '/Width/ { w = $2 + 0 } /Height/ { h = $2 + 0 }
    END { print w "x" h }')
  kill "$vantrel_pid"
  reap "$vantrel_pid"
}
start_vantrel() {
  open_vantrel "$out/logs/vantrel-r$1.log"
  xdotool windowmove --sync "$win" "${program_at[@]}" || true
  # The client area on the screen (under a window manager, inside the frame).
  read -r win_x win_y win_w win_h < <(xwininfo -id "$win" | awk -F: '
    /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
    /Width/ { w = $2 } /Height/ { h = $2 } END { print x, y, w, h }')
  focus "$win"
  local p
  for p in "${points[@]}"; do
    xdotool mousemove --sync "${p%,*}" "${p#*,}" key space
  done
}
# Dialog units to screen pixels: the main window is 239 x 289 units.
click_du() {
  xdotool mousemove --sync $(( win_x + $1 * win_w / 239 )) $(( win_y + $2 * win_h / 289 )) click 1
}
set_box() {  # du_x du_y text
  click_du "$1" "$2"
  xdotool key ctrl+a type "$3"
}

# --- one run of one contender --------------------------------------------------
printf '%s\t' "round:x" "interval ms:k" "contender:k" "clicks:0" "mean ms:3" "p50 ms:3" \
  "p99 ms:3" "max ms:2" "drift ms:1" "misplaced:0" "unpaired:0" "hold p50 ms:3" \
  "logger lag p99 ms:2" "CPU % of a core:1" >"$results"
printf '%s\n' "Xvfb CPU %:1" >>"$results"

run_one() {  # round contender interval_ms
  local r=$1 c=$2 ms=$3 n=${counts[$3]}
  local tag=${ms}ms-$c-r$r
  local log=$out/logs/clicks-$tag.txt
  local expect=("${points[@]}")
  local cpu=nan xcpu=nan x0 x1 t0 t1
  start_logger "$n" "$log"
  # Room for a contender several times too slow, or 8 ms a click at least.
  local timeout_s=$(( n * ms * 3 / 1000 + n * 8 / 1000 + 15 ))
  case $c in
    vantrel)
      focus "$win"
      set_box 96 72 "$ms"    # Click Interval
      set_box 95 88 "$n"     # Stop After ... Clicks
      local c0 c1
      c0=$(cpu_ticks "$vantrel_pid"); x0=$(cpu_ticks "$xvfb_pid"); t0=$(now_us)
      xdotool key Return
      wait_logger_done "$timeout_s" || echo "   $tag: timed out" >&2
      c1=$(cpu_ticks "$vantrel_pid"); x1=$(cpu_ticks "$xvfb_pid"); t1=$(now_us)
      xdotool key Escape
      cpu=$(awk -v d=$(( c1 - c0 )) -v t=$(( t1 - t0 )) -v k="$clk_tck" \
        'BEGIN { printf "%.2f", 100 * d / k / (t / 1e6) }')
      ;;
    xdotool|deadline)
      local cmd
      if [[ $c == xdotool ]]; then
        expect=("${points[0]}")
        xdotool mousemove --sync "${points[0]%,*}" "${points[0]#*,}"
        cmd=(xdotool click --repeat "$n" --delay "$ms" 1)
      else
        cmd=("$helpers/e2e_deadline_clicker" --period-us $(( ms * 1000 )) --count "$n"
             --points "${points[*]}")
      fi
      x0=$(cpu_ticks "$xvfb_pid"); t0=$(now_us)
      "$helpers/e2e_rusage_run" "$work/rusage" -- "${cmd[@]}" || echo "   $tag: failed" >&2
      wait_logger_done 5 || echo "   $tag: not all clicks arrived" >&2
      x1=$(cpu_ticks "$xvfb_pid"); t1=$(now_us)
      cpu=$(awk -F'[ =]' '{ printf "%.2f", 100 * $4 / $2 }' "$work/rusage")
      ;;
  esac
  stop_logger
  local xcpu
  xcpu=$(awk -v d=$(( x1 - x0 )) -v t=$(( t1 - t0 )) -v k="$clk_tck" \
    'BEGIN { printf "%.2f", 100 * d / k / (t / 1e6) }')
  local stats
  stats=$("$helpers/e2e_stats" run "$log" $(( ms * 1000 )) "${expect[*]}" \
    "$out/periods/$tag.txt")
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$r" "$ms" "$c" "$stats" "$cpu" "$xcpu" >>"$results"
  echo "   $tag: $(cut -f1-6 <<<"$stats" | tr '\t' ' ') cpu=$cpu% xvfb=$xcpu%" >&2
}

# --- start-up and memory -------------------------------------------------------
printf '%s\t' "round:x" "program:k" "first X window ms:1" "window mapped ms:1" \
  "peak RSS MB:1" >"$startup"
printf '%s\n' "RSS MB:1" >>"$startup"
startup_one() {  # round name --name TITLE... -- command...
  local r=$1 name=$2; shift 2
  local line
  line=$("$helpers/e2e_startup_probe" "$@" 2>>"$out/logs/startup.log") ||
    { echo "   start-up of $name failed" >&2; return 0; }
  [[ $r == 0 ]] && return 0  # the warm-up
  awk -v r="$r" -v n="$name" '{
    for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
    printf "%s\t%s\t%.3f\t%.3f\t%.2f\t%.2f\n", r, n, v["create_us"] / 1000, v["map_us"] / 1000,
      v["hwm_kb"] / 1024, v["rss_kb"] / 1024 }' <<<"$line" >>"$startup"
  echo "   start-up $name: $line" >&2
}
startup_pair() {
  local r=$1 order=(vantrel bare)
  (( r % 2 == 0 )) && order=(bare vantrel)
  for p in "${order[@]}"; do
    if [[ $p == vantrel ]]; then startup_one "$r" vantrel --name "$title" --name "$box_title" -- "$program"
    else startup_one "$r" "bare Qt window" --name "$bare_title" -- "$helpers/e2e_bare_window" --size "$bare_size"; fi
  done
}

# --- the rounds ----------------------------------------------------------------
read_program_size
note "warm-up (not counted); the bare window is $bare_size"
startup_pair 0
for ((r = 1; r <= rounds; r++)); do
  note "round $r of $rounds"
  startup_pair "$r"
  start_vantrel "$r"
  for ms in "${intervals[@]}"; do
    for ((k = 0; k < ${#contenders[@]}; k++)); do
      run_one "$r" "${contenders[(k + r - 1) % ${#contenders[@]}]}" "$ms"
    done
  done
  printf '%s\t%s\t\t\t%.2f\t%.2f\n' "$r" "vantrel, after the click runs" \
    "$(awk -v k="$(status_kb "$vantrel_pid" VmHWM)" 'BEGIN { print k / 1024 }')" \
    "$(awk -v k="$(status_kb "$vantrel_pid" VmRSS)" 'BEGIN { print k / 1024 }')" >>"$startup"
  kill "$vantrel_pid"
  reap "$vantrel_pid"
done

# --- the machine ---------------------------------------------------------------
machine_facts "$program" "$root"
{
  echo "- date: $(date -u '+%Y-%m-%d %H:%M UTC'); commit $commit; build type ${build_type:-?}"
  echo "- CPU: ${cpu_model:-?}; $(nproc) cores available (load average at the start: $load_start, at the end: $(cut -d' ' -f1-3 /proc/loadavg))"
  echo "- $(uname -sr); Debian $(cat /etc/debian_version 2>/dev/null || echo ?); Qt $(pkg libqt6widgets6); Xvfb $(pkg xvfb); xdotool $(pkg xdotool)"
  echo "- display: Xvfb $screen, $([[ $wm -eq 1 ]] && echo "openbox" || echo "no window manager"); $rounds round(s); ${counts[10]} clicks at 10 ms, ${counts[1]} at 1 ms"
} >"$out/machine.md"
