# shellcheck shell=bash
# The measuring half of run.sh, sourced by it: a private Xvfb with openbox, a fresh copy of
# the booted prefix with its own server, the rounds, and a note of the machine. Writes
# $results and $out/machine.md.

# CPU time of every thread of a process, "tid ns" a line (schedstat: ns on the CPU; the
# 10 ms ticks of /proc/PID/stat are too coarse for a clicker that costs under 1 %).
thread_ns() {
  local t ns rest
  for t in /proc/"$1"/task/*; do
    read -r ns rest 2>/dev/null <"$t/schedstat" && echo "${t##*/} $ns"
  done
  return 0
}
# The CPU time between two thread_ns files, in ns: threads new in the second count from 0.
cpu_ns() {
  awk 'FNR == NR { a[$1] = $2; next } { d += $2 - ($1 in a ? a[$1] : 0) } END{ printf "%.0f",d }' "$1" "$2"
}
# snapshot TAG PID: the threads' times of PID into $work/TAG.
snapshot() { thread_ns "$2" >"$work/$1"; }
percent() {  # ns wall_us
  awk -v n="$1" -v t="$2" 'BEGIN { printf "%.2f", (t > 0) ? 100 * n / 1000 / t : 0 }'
}
# wine_process NAME: the host's id of the Windows program NAME (an .exe) of our prefix. The
# command that starts a program under Wine may be another process (start.exe), and the
# program cannot tell its own id (a file it opens, even /proc/self, is opened by the server).
wine_process() {
  local p cmd env
  for p in /proc/[0-9]*; do
    [[ -O $p ]] || continue
    # Wine shows the Windows command line; the launcher's begins with its own name.
    cmd=$(tr '\0' ' ' 2>/dev/null <"$p/cmdline") && [[ $cmd == *"$1"* && $cmd != start.exe* ]] ||
      continue
    env=$(tr '\0' '\n' 2>/dev/null <"$p/environ") || continue
    [[ $'\n'$env$'\n' == *$'\n'"WINEPREFIX=$prefix"$'\n'* ]] || continue
    echo "${p#/proc/}"
    return 0
  done
  return 1
}
# A Windows path for a file of ours: Wine's Z: drive is the root.
win_path() { local p=${1//\//\\}; echo "Z:$p"; }

load_start=$(cut -d' ' -f1-3 /proc/loadavg)
probe_exe=$helpers/wine_bench_probe.exe

# --- the display and its window manager --------------------------------------------------
# Without a window manager, closing a Wine window freezes everything for seconds.
start_xvfb
# openbox runs --startup once it manages the screen; a window mapped before may never be.
openbox --config-file "$here/openbox-rc.xml" --startup "touch '$work/wm-ready'" \
  >"$out/logs/openbox.log" 2>&1 &
pids+=("$!")
wait_until 20000 test -e "$work/wm-ready" || die "openbox did not start"

# --- the prefix and its server -----------------------------------------------------------
if [[ ! -f $template/.vantrel-wine ]]; then
  note "booting the Wine prefix template $template (once per Wine version)"
  (unset DISPLAY; sh "$root/tests/wine/wine-prefix.sh" template "$template") ||
    die "could not make the prefix template"
fi
prefix=$work/prefix
cp -a "$template" "$prefix" || die "could not copy the prefix template"
export WINEPREFIX=$prefix
# In the foreground, so that its id is ours and its CPU time can be read; persistent, and
# warmed on this display (a server whose first program had no display gives no windows).
wineserver -f -p </dev/null >"$out/logs/wineserver.log" 2>&1 &
server_pid=$!
pids+=("$server_pid")
wait_until 5000 grep -q '^wineserver' "/proc/$server_pid/comm" || die "wineserver did not start"
wine wineboot </dev/null >"$out/logs/wineboot.log" 2>&1 || die "wineboot failed (see logs/wineboot.log)"
note "prefix ready, wineserver $server_pid"

probe() { wine "$probe_exe" "$@" </dev/null 2>/dev/null; }
output_is() {  # expected command...
  local expected=$1; shift
  [[ "$("$@")" == "$expected" ]]
}

# --- the click logger --------------------------------------------------------------------
# Started per run with the number of clicks to expect; its status lines come through a fifo,
# so nothing waits a fixed time.
logger_pid=""
start_logger() {  # expect log
  rm -f "$work/lin" "$work/lout"
  mkfifo "$work/lin" "$work/lout"
  exec {lin}<>"$work/lin" {lout}<>"$work/lout"
  wine "$helpers/wine_click_logger.exe" --geometry "$logger_geometry" --log "$(win_path "$2")" \
    --expect "$1" <"$work/lin" >"$work/lout" 2>>"$out/logs/logger.log" &
  logger_pid=$!
  pids+=("$logger_pid")
  local line
  if ! read -r -t 30 -u "$lout" line || [[ $line != ready* ]]; then
    die "the click logger did not start"
  fi
  # Shown by Win32 is not yet mapped by X: clicks would go elsewhere.
  wait_until 10000 sh -c 'xdotool search --onlyvisible --name "^vantrel bench logger\$" >/dev/null' ||
    die "the click logger's window did not appear"
}
# --- the program's window ----------------------------------------------------------------
vantrel_pid=""   # the command that started it
vantrel_proc=""  # the program's own process (wine may start it through start.exe)
win=""
text() { probe text "$title" "$1"; }
enabled() { probe enabled "$title" "$1"; }
program_alive() { kill -0 "$vantrel_proc" 2>/dev/null; }
# The program's window is active and one of its controls has the keyboard.
activated() {
  xdotool windowactivate "$win" 2>/dev/null || true
  probe focus "$title" >/dev/null
}
focus_main() { wait_until 10000 activated || die "the program's window does not take the keyboard"; }
click_control() {
  local l t r b
  read -r l t r b < <(probe rect "$title" "$1") || die "no control $1 in the program's window"
  xdotool mousemove --sync $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
}
# set_box ID TEXT: types TEXT into an edit box in place of what it holds.
set_box() {
  click_control "$1"
  xdotool key End shift+Home
  xdotool type "$2"
  wait_until 5000 output_is "$2" text "$1" || die "box $1 does not show $2"
}
# capture_at X Y: SPACE with the pointer there; the next move waits until the count has
# taken this point, or SPACE could read the next place.
capture_at() {
  local before
  before=$(text "$IDC_COUNT")
  xdotool mousemove --sync "$1" "$2" key space
  wait_until 10000 output_is "$(( before + 1 ))" text "$IDC_COUNT" || die "SPACE did not capture $1,$2"
}
left_of_points() {
  local l t r b
  read -r l t r b < <(probe rect "$title" "$IDC_INTERVAL") && (( l > 420 ))
}
start_vantrel() {  # round
  (cd "$(dirname "$program")" && WINEDEBUG=$program_debug exec wine "$program") </dev/null >"$out/logs/vantrel-r$1.log" 2>&1 &
  vantrel_pid=$!
  pids+=("$vantrel_pid")
  win=$(timeout 60 xdotool search --sync --onlyvisible --name "^${title//./\\.}\$" | head -n1) ||
    die "the program's window did not appear"
  # Wine gives its windows the host's id of their process.
  vantrel_proc=$(xdotool getwindowpid "$win") || die "the program's window has no process id"
  grep -q 'vantrel\.exe' "/proc/$vantrel_proc/cmdline" 2>/dev/null ||
    die "process $vantrel_proc is not the program"
  pids+=("$vantrel_proc")
  # Away from the logger: the program stays on top, and a click on it is not the logger's.
  xdotool windowmove "$win" "${program_at[@]}"
  wait_until 10000 left_of_points || die "the program's window did not move right"
  focus_main
  local p
  for p in "${points[@]}"; do capture_at "${p%,*}" "${p#*,}"; done
}

# --- one run of one contender ------------------------------------------------------------
printf '%s\t' "round:x" "interval ms:k" "contender:k" "clicks:0" "mean ms:3" "p50 ms:3" \
  "p99 ms:3" "max ms:2" "drift ms:2" "misplaced:0" "unpaired:0" "hold p50 ms:3" \
  "logger lag p99 ms:2" "CPU % of a core:2" "wineserver CPU %:2" >"$results"
printf '%s\n' "Xvfb CPU %:2" >>"$results"

run_one() {  # round contender interval_ms
  local r=$1 c=$2 ms=$3 n=${counts[$3]}
  local tag=${ms}ms-$c-r$r
  local log=$out/logs/clicks-$tag.txt
  local expect=("${points[@]}")
  local pid t0 t1
  start_logger "$n" "$log"
  # Room for a contender several times too slow, or 8 ms a click at least.
  local timeout_s=$(( n * ms * 3 / 1000 + n * 8 / 1000 + 15 ))
  case $c in
    vantrel)
      pid=$vantrel_proc
      focus_main
      set_box "$IDC_INTERVAL" "$ms"
      set_box "$IDC_STOP_CLICKS" "$n"
      snapshot c0 "$pid"; snapshot s0 "$server_pid"; snapshot x0 "$xvfb_pid"; t0=$(now_us)
      xdotool key Return
      wait_logger_done "$timeout_s" || echo "   $tag: timed out" >&2
      snapshot c1 "$pid"; snapshot s1 "$server_pid"; snapshot x1 "$xvfb_pid"; t1=$(now_us)
      program_alive || die "the program ended during its run (see logs/vantrel-r$r.log)"
      # ESC after, as a user would: the program takes it whether a run goes or not.
      xdotool key Escape
      wait_until 10000 output_is 1 enabled "$IDOK" || die "the run did not stop"
      ;;
    reference|reference-moves)
      local cmd=(wine "$helpers/wine_deadline_clicker.exe" --period-us $(( ms * 1000 ))
                 --count "$n")
      if [[ $c == reference ]]; then
        expect=("${points[0]}")
        cmd+=(--points "${points[0]}")
      else
        cmd+=(--points "${points[*]}" --move)
      fi
      rm -f "$work/cin" "$work/cout"
      mkfifo "$work/cin" "$work/cout"
      exec {cin}<>"$work/cin" {cout}<>"$work/cout"
      "${cmd[@]}" <"$work/cin" >"$work/cout" 2>>"$out/logs/clicker.log" &
      local launcher=$! line
      pids+=("$launcher")
      read -r -t 30 -u "$cout" line && [[ $line == ready* ]] || die "$c did not start"
      pid=$(wine_process wine_deadline_clicker.exe) || die "no process of $c found"
      snapshot c0 "$pid"; snapshot s0 "$server_pid"; snapshot x0 "$xvfb_pid"; t0=$(now_us)
      echo go >&"$cin"
      read -r -t "$timeout_s" -u "$cout" line && [[ $line == finished* ]] ||
        echo "   $tag: timed out" >&2
      snapshot c1 "$pid"; snapshot s1 "$server_pid"; snapshot x1 "$xvfb_pid"; t1=$(now_us)
      echo quit >&"$cin"
      reap "$launcher"
      exec {cin}>&- {cout}>&-
      wait_logger_done 5 || echo "   $tag: not all clicks arrived" >&2
      ;;
  esac
  stop_logger
  local wall=$(( t1 - t0 )) cpu wcpu xcpu
  cpu=$(percent "$(cpu_ns "$work/c0" "$work/c1")" "$wall")
  wcpu=$(percent "$(cpu_ns "$work/s0" "$work/s1")" "$wall")
  xcpu=$(percent "$(cpu_ns "$work/x0" "$work/x1")" "$wall")
  local line
  line=$("$stats" run "$log" $(( ms * 1000 )) "${expect[*]}" "$out/periods/$tag.txt")
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$r" "$ms" "$c" "$line" "$cpu" "$wcpu" "$xcpu" >>"$results"
  echo "   $tag: $(cut -f1-6 <<<"$line" | tr '\t' ' ') cpu=$cpu% wineserver=$wcpu% xvfb=$xcpu%" >&2
}

# --- the rounds --------------------------------------------------------------------------
for ((r = 1; r <= rounds; r++)); do
  note "round $r of $rounds"
  start_vantrel "$r"
  for ms in "${intervals[@]}"; do
    for ((k = 0; k < ${#contenders[@]}; k++)); do
      run_one "$r" "${contenders[(k + r - 1) % ${#contenders[@]}]}" "$ms"
    done
  done
  kill "$vantrel_proc"
  reap "$vantrel_proc"
  reap "$vantrel_pid"
done

# --- the machine -------------------------------------------------------------------------
machine_facts "$program" "$root"
{
  echo "- date: $(date -u '+%Y-%m-%d %H:%M UTC'); commit $commit; $preset build, type ${build_type:-?}"
  echo "- CPU: ${cpu_model:-?}; $(nproc) cores available (load average at the start: $load_start, at the end: $(cut -d' ' -f1-3 /proc/loadavg))"
  echo "- $(uname -sr); Debian $(cat /etc/debian_version 2>/dev/null || echo ?); $(wine --version 2>/dev/null || echo "wine ?"); Xvfb $(pkg xvfb); openbox $(pkg openbox); xdotool $(pkg xdotool)"
  echo "- display: Xvfb $screen, openbox; $rounds round(s); ${counts[10]} clicks at 10 ms, ${counts[1]} at 1 ms"
} >"$out/machine.md"
