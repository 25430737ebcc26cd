#!/usr/bin/env bash
# The end-to-end benchmark of the real program, on a private Xvfb.
#
#   bench/e2e/run.sh [--rounds N] [--quick] [--wm] [--program PATH] [--helpers DIR]
#                    [--out DIR] [--no-build] [--docs | --no-docs]
#
# Clicks land in a window of ours (e2e_click_logger), which stamps every press
# and release on CLOCK_MONOTONIC. Contenders, at 10 ms and 1 ms:
#   vantrel    the program, driven with xdotool as a user would
#   xdotool    xdotool click --repeat N --delay D
#   deadline   e2e_deadline_clicker: absolute deadlines + XTest, no round trips
# plus start-up time and peak memory of the program against a bare Qt window.
# Rounds interleave the contenders; tables show medians and their range.
#
#   --rounds N   rounds (default 3; 1 with --quick)
#   --quick      a smoke run: 200 clicks at 10 ms, 500 at 1 ms (full: 2000, 5000)
#   --wm         run openbox as the window manager (default: none)
#   --program    the program (default build/linux/ui/vantrel)
#   --helpers    the folder of the e2e_* helpers (default build/linux/bench/e2e)
#   --out        the folder for the raw data (default build/linux/bench/e2e/results/<time>)
#   --no-build   do not build the program and helpers first
#   --docs       write docs/performance.md and docs/performance-periods.png
#                (the default for a full run; --no-docs turns it off)
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)

rounds=""
quick=0
wm=0
build=1
docs=""
program=""
helpers=""
out=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --quick) quick=1; shift ;;
    --wm) wm=1; shift ;;
    --program) program=$2; shift 2 ;;
    --helpers) helpers=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    --docs) docs=1; shift ;;
    --no-docs) docs=0; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "run.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
done
if [[ $quick -eq 1 ]]; then
  rounds=${rounds:-1}; docs=${docs:-0}; counts=([10]=200 [1]=500)
else
  rounds=${rounds:-3}; docs=${docs:-1}; counts=([10]=2000 [1]=5000)
fi
intervals=(10 1)
contenders=(vantrel xdotool deadline)
program=${program:-$root/build/linux/ui/vantrel}
helpers=${helpers:-$root/build/linux/bench/e2e}
out=${out:-$root/build/linux/bench/e2e/results/$(date +%Y%m%d-%H%M%S)}

title="Vantrel Ver 1.0"
title_re=${title//./\\.}
box_title=vantrel  # the caption of the program's message boxes
bare_title="Vantrel bench bare window"
# The logger fills the left of the screen; the program is moved to the right.
screen=1280x1024x24
logger_geometry=400x1000+0+0
points=("100,100" "300,200" "150,500" "250,800")
program_at=(700 100)

die() { echo "run.sh: $*" >&2; exit 1; }
note() { echo "== $*" >&2; }

for tool in Xvfb xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null || die "$tool is missing (apt-get install xvfb xdotool x11-utils)"
done
[[ $wm -eq 0 ]] || command -v openbox >/dev/null || die "--wm needs openbox"

if [[ $build -eq 1 ]]; then
  note "building"
  [[ -f $root/build/linux/CMakeCache.txt ]] || (cd "$root" && cmake --preset linux >/dev/null)
  cmake --build "$root/build/linux" -j 6 --target vantrel e2e_bench_helpers >/dev/null
fi
[[ -x $program ]] || die "no program at $program"
for h in e2e_click_logger e2e_deadline_clicker e2e_startup_probe e2e_rusage_run e2e_stats \
         e2e_bare_window; do
  [[ -x $helpers/$h ]] || die "no $h in $helpers (build the target e2e_bench_helpers)"
done

mkdir -p "$out/periods" "$out/logs"
work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-e2e.XXXXXX")
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
unset QT_QPA_PLATFORM

# Every process started here is ended here, by its id.
pids=()
cleanup() {
  local p
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    p=${pids[i]}
    if kill "$p" 2>/dev/null; then wait "$p" 2>/dev/null || true; fi
  done
  rm -rf "$work"
}
# After a wait the id may be reused: forget it.
reap() {
  wait "$1" 2>/dev/null || true
  local keep=() p
  for p in "${pids[@]}"; do [[ $p == "$1" ]] || keep+=("$p"); done
  pids=("${keep[@]}")
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Waits until `cmd...` succeeds, at most `ms` milliseconds.
wait_until() {
  local ms=$1; shift
  local end=$(( $(now_us) + ms * 1000 ))
  until "$@"; do
    (( $(now_us) < end )) || return 1
    sleep 0.01
  done
}
now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }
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

# --- the display ---------------------------------------------------------------
Xvfb -displayfd 3 -nolisten tcp -screen 0 "$screen" 3>"$work/displayfd" \
  >"$out/logs/xvfb.log" 2>&1 &
xvfb_pid=$!
pids+=("$xvfb_pid")
wait_until 10000 test -s "$work/displayfd" || die "Xvfb did not start"
DISPLAY=:$(head -n1 "$work/displayfd")
export DISPLAY
note "Xvfb on $DISPLAY"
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
wait_logger_done() {  # timeout_s
  local line
  while read -r -t "$1" -u "$lout" line; do
    [[ $line == done* ]] && return 0
  done
  return 1
}
stop_logger() {
  local line
  echo quit >&"$lin"
  read -r -t 10 -u "$lout" line || true
  reap "$logger_pid"
  exec {lin}>&- {lout}>&-
}

# --- the program's window ------------------------------------------------------
vantrel_pid=""
win=""
win_x=0 win_y=0 win_w=0 win_h=0
start_vantrel() {
  "$program" >"$out/logs/vantrel-r$1.log" 2>&1 &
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
results=$out/runs.tsv
printf '%s\t' "round:x" "interval ms:k" "contender:k" "clicks:0" "mean ms:3" "p50 ms:3" \
  "p99 ms:3" "max ms:2" "drift ms:1" "misplaced:0" "unpaired:0" "hold p50 ms:3" \
  "CPU % of a core:1" >"$results"
printf '%s\n' "Xvfb CPU %:1" >>"$results"

run_one() {  # round contender interval_ms
  local r=$1 c=$2 ms=$3 n=${counts[$3]}
  local tag=${ms}ms-$c-r$r
  local log=$out/logs/clicks-$tag.txt
  local expect=("${points[@]}")
  local cpu=nan xcpu=nan x0 x1 t0 t1
  start_logger "$n" "$log"
  local timeout_s=$(( n * ms * 3 / 1000 + 15 ))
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
startup=$out/startup.tsv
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
    else startup_one "$r" "bare Qt window" --name "$bare_title" -- "$helpers/e2e_bare_window"; fi
  done
}

# --- the rounds ----------------------------------------------------------------
note "warm-up (not counted)"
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

# --- tables and plot -----------------------------------------------------------
# Rows in a fixed order: 10 ms before 1 ms, contenders as listed.
ordered=$out/runs-ordered.tsv
head -n1 "$results" >"$ordered"
for ms in "${intervals[@]}"; do
  for c in "${contenders[@]}"; do
    awk -F'\t' -v m="$ms" -v c="$c" 'NR > 1 && $2 == m && $3 == c' "$results" >>"$ordered"
  done
done
"$helpers/e2e_stats" table "$ordered" >"$out/clicks.md"
"$helpers/e2e_stats" table "$startup" >"$out/startup.md"

plot=$out/periods.png
if command -v gnuplot >/dev/null; then
  gp=$out/periods.gp
  {
    echo "set terminal pngcairo size 1200,520 font 'DejaVu Sans,10'"
    echo "set output '$plot'"
    echo "set multiplot layout 1,2 title 'Click periods seen by the logger (all rounds)'"
    echo "set logscale y; set yrange [0.0001:1]; set ylabel 'fraction of periods'"
    echo "set key top right; set grid"
    for ms in "${intervals[@]}"; do
      # Wide enough for every contender's p99, in whole ms; 100 bins.
      hi=$(( ms * 5 / 2 ))
      for c in "${contenders[@]}"; do
        p99=$(cat "$out/periods/${ms}ms-$c-r"*.txt 2>/dev/null | sort -g |
          awk '{ v[NR] = $1 } END { if (NR) { i = int(NR * 0.99); print v[i < 1 ? 1 : i] * 1.2 } }')
        hi=$(awk -v a="$hi" -v b="${p99:-0}" 'BEGIN { h = a > b ? a : b; print (h == int(h)) ? h : int(h) + 1 }')
      done
      bin=$(awk -v h="$hi" 'BEGIN { print h / 100 }')
      echo "set title 'period $ms ms (bins of $bin ms; longer periods in the last bin)'"
      echo "set xlabel 'period, ms'; set xrange [0:$hi]"
      echo "bin(x) = (x >= $hi ? $hi - $bin / 2 : (floor(x / $bin) + 0.5) * $bin)"
      plots=()
      for c in "${contenders[@]}"; do
        pooled=$out/periods/${ms}ms-$c-all.txt
        cat "$out/periods/${ms}ms-$c-r"*.txt >"$pooled" 2>/dev/null || true
        n=$(wc -l <"$pooled")
        (( n > 0 )) || continue
        plots+=("'$pooled' using (bin(\$1)):(1.0 / $n) smooth frequency with steps lw 2 title '$c'")
      done
      (IFS=,; echo "plot ${plots[*]}")
    done
    echo "unset multiplot"
  } >"$gp"
  gnuplot "$gp" 2>>"$out/logs/gnuplot.log" || { echo "gnuplot failed" >&2; plot=""; }
else
  echo "run.sh: gnuplot is missing (apt-get install gnuplot-nox); no plot" >&2
  plot=""
fi

# --- the machine ---------------------------------------------------------------
pkg() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo "?"; }
cpu_model=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
build_type=$(awk -F= '/^CMAKE_BUILD_TYPE:/ { print $2 }' "$(dirname "$(dirname "$program")")/CMakeCache.txt" 2>/dev/null || true)
commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo "?")
git -C "$root" diff --quiet HEAD -- . ':!docs' 2>/dev/null || commit="$commit (with local changes)"
{
  echo "- date: $(date -u '+%Y-%m-%d %H:%M UTC'); commit $commit; build type ${build_type:-?}"
  echo "- CPU: ${cpu_model:-?}; $(nproc) cores available (load average at the end: $(cut -d' ' -f1-3 /proc/loadavg))"
  echo "- $(uname -sr); Debian $(cat /etc/debian_version 2>/dev/null || echo ?); Qt $(pkg libqt6widgets6); Xvfb $(pkg xvfb); xdotool $(pkg xdotool)"
  echo "- display: Xvfb $screen, $([[ $wm -eq 1 ]] && echo "openbox" || echo "no window manager"); $rounds round(s); ${counts[10]} clicks at 10 ms, ${counts[1]} at 1 ms"
} >"$out/machine.md"

report() {
  cat <<EOF
<!-- Written by bench/e2e/run.sh; edit only outside the results markers. -->
# Performance

The end-to-end benchmark runs the real program on a private Xvfb and counts
its clicks in a window of ours (\`e2e_click_logger\`, a separate Xlib client
that stamps every press and release on \`CLOCK_MONOTONIC\` when it reads the
event). The same logger times two references in the same session, interleaved
round by round with the program:

- **vantrel**: the program, driven with \`xdotool\` as a user would: four
  points captured with SPACE, Click Interval and Stop After typed into their
  boxes, Enter to start, ESC afterwards;
- **xdotool**: \`xdotool click --repeat N --delay D\` at one point;
- **deadline**: a loop of ours (\`e2e_deadline_clicker\`): absolute deadlines
  with \`clock_nanosleep(TIMER_ABSTIME)\`, then XTest motion + press + release
  and one \`XFlush\` per click, over the same four points.

Start-up is the time from the fork to the MapNotify of the program's window,
seen by a client watching the root window (\`e2e_startup_probe\`); peak RSS is
the process's \`VmHWM\` once its resident size has held still for 0.5 s. The
bare Qt window (\`e2e_bare_window\`) is one empty \`QWidget\` of the program's
size, built with the same compiler flags.

## Run it

    bench/e2e/run.sh            # builds, runs 3 rounds (about 5 minutes), rewrites this page
    bench/e2e/run.sh --quick    # a smoke run: 1 round, 200 + 500 clicks, raw data only

Also \`cmake --build --preset linux --target e2e_bench\` (or \`e2e_bench_quick\`).
Options: \`--rounds N\`, \`--wm\` (openbox), \`--program PATH\`, \`--out DIR\`,
\`--no-docs\`; \`--help\` lists them. Raw data (every click, every period,
the tables) goes to \`build/linux/bench/e2e/results/<time>/\`. Needs the
Debian packages xvfb, xdotool, x11-utils and gnuplot-nox (for the plot).

<!-- results begin -->
## Latest results

$(cat "$out/machine.md")

### Clicks

Medians over the rounds, range (min–max) in brackets. Periods are
press-to-press as seen by the logger. Drift is last click − first click −
(clicks − 1) × interval. Misplaced: a press away from every point the
contender was given; unpaired: a press without its release or the reverse.
Hold is press to release. CPU is user + system time of the clicking process
over the run's wall time (for the program: from Enter to the last release);
Xvfb CPU is the X server's over the same time.

$(cat "$out/clicks.md")

![Click periods per contender at 10 ms and 1 ms](performance-periods.png)

### Start-up and memory

$(cat "$out/startup.md")

"First X window" is the first CreateNotify on the root window after the
fork (the toolkit is connected); "window mapped" is the program's own
window. "After the click runs" is the program's peak RSS after all the runs of
its round.
<!-- results end -->
EOF
}
report >"$out/performance.md"

if [[ $docs -eq 1 ]]; then
  doc=$root/docs/performance.md
  if [[ -f $doc ]] && grep -q '<!-- results begin -->' "$doc"; then
    # Keep what was written around the results.
    awk -v new="$out/performance.md" '
      FNR == NR { if ($0 ~ /<!-- results begin -->/) keep = 1
                  if (keep) block = block $0 "\n"
                  if ($0 ~ /<!-- results end -->/) keep = 0
                  next }
      /<!-- results begin -->/ { printf "%s", block; skip = 1; next }
      /<!-- results end -->/ { skip = 0; next }
      !skip' "$out/performance.md" "$doc" >"$work/doc" && cp "$work/doc" "$doc"
  else
    cp "$out/performance.md" "$doc"
  fi
  [[ -n $plot ]] && cp "$plot" "$root/docs/performance-periods.png"
  note "wrote docs/performance.md"
fi
note "raw data in $out"
cat "$out/clicks.md" "$out/startup.md"
