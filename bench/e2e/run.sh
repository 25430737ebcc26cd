#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# The end-to-end benchmark of the real program, on a private Xvfb.
#
#   bench/e2e/run.sh [--rounds N] [--quick] [--wm] [--program PATH] [--helpers DIR]
#                    [--out DIR] [--no-build] [--docs | --no-docs] [--from DIR]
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
#   --from DIR   measure nothing: make the tables, the plot and the page again
#                from the raw data of an earlier run (its --out folder)
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../common.sh
source "$here/../common.sh"

rounds=""
quick=0
wm=0
build=1
docs=""
program=""
helpers=""
out=""
from=""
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
    --from) from=$2; shift 2 ;;
    -h|--help) sed -n '3,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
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
out=${from:-${out:-$root/build/linux/bench/e2e/results/$(date +%Y%m%d-%H%M%S)}}

title="Vantrel Ver 1.0"
title_re=${title//./\\.}
box_title=vantrel  # the caption of the program's message boxes
bare_title="Vantrel bench bare window"
# The logger fills the left of the screen; the program is moved to the right.
screen=1280x1024x24
logger_geometry=400x1000+0+0
points=("100,100" "300,200" "150,500" "250,800")
program_at=(700 100)

if [[ -z $from ]]; then
  for tool in Xvfb xdotool xprop xwininfo; do
    command -v "$tool" >/dev/null || die "$tool is missing (apt-get install xvfb xdotool x11-utils)"
  done
  [[ $wm -eq 0 ]] || command -v openbox >/dev/null || die "--wm needs openbox"
else
  [[ -f $from/runs.tsv ]] || die "no runs.tsv in $from"
  build=0
fi
if [[ $build -eq 1 ]]; then
  note "building"
  [[ -f $root/build/linux/CMakeCache.txt ]] || (cd "$root" && cmake --preset linux >/dev/null)
  cmake --build "$root/build/linux" -j 6 --target vantrel e2e_bench_helpers >/dev/null
fi
[[ -n $from || -x $program ]] || die "no program at $program"
needed=(e2e_stats)
[[ -n $from ]] || needed+=(e2e_click_logger e2e_deadline_clicker e2e_startup_probe e2e_rusage_run
                          e2e_bare_window)
for h in "${needed[@]}"; do
  [[ -x $helpers/$h ]] || die "no $h in $helpers (build the target e2e_bench_helpers)"
done

mkdir -p "$out/periods" "$out/logs"
work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-e2e.XXXXXX")
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
unset QT_QPA_PLATFORM

results=$out/runs.tsv
startup=$out/startup.tsv
if [[ -z $from ]]; then
  # shellcheck source=measure.sh
  source "$here/measure.sh"
fi

# --- tables and plot -----------------------------------------------------------
# Rows in a fixed order: 10 ms before 1 ms, contenders as listed.
ordered=$out/runs-ordered.tsv
order_runs "$results" "$ordered"
"$helpers/e2e_stats" table "$ordered" >"$out/clicks.md"
"$helpers/e2e_stats" table "$startup" >"$out/startup.md"
# The summary, one row per contender and round: the same figures as the Windows half's.
summary_rows "$results" "$out/summary.tsv" Xvfb 15
"$helpers/e2e_stats" table "$out/summary.tsv" >"$out/summary.md"

plot=$out/performance-periods.png
period_plot "$plot" "Click periods seen by the logger (all rounds)" || plot=""

# --- the page --------------------------------------------------------------------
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

    bench/e2e/run.sh            # builds, runs 3 rounds (4 to 5 minutes), rewrites its block of this page
    bench/e2e/run.sh --quick    # a smoke run: 1 round, 200 + 500 clicks, raw data only

Also \`cmake --build --preset linux --target e2e_bench\` (or \`e2e_bench_quick\`).
Options: \`--rounds N\`, \`--wm\` (openbox), \`--program PATH\`, \`--out DIR\`,
\`--no-docs\`; \`--help\` lists them. Raw data (every click, every period,
the tables) goes to \`build/linux/bench/e2e/results/<time>/\`. Needs the
Debian packages xvfb, xdotool, x11-utils and gnuplot-nox (for the plot).

<!-- results begin -->
### Latest results

$(cat "$out/machine.md")

#### Clicks

Medians over the rounds, range (min–max) in brackets; clicks per second is
1000 / the mean period at 1 ms, CPU is % of a core (below), Xvfb the X
server's CPU over the same time.

$(cat "$out/summary.md")

Every run, medians over the rounds as above. Periods are
press-to-press as seen by the logger. Drift is last click − first click −
(clicks − 1) × interval. Misplaced: a press away from every point the
contender was given; unpaired: a press without its release or the reverse.
Hold is press to release. Logger lag is how late the logger read a press
after the X server made it (its read time less the event's server time, both
on the monotonic clock; the server's is in whole ms, so lag reads up to 1 ms
high): a large lag means the tail of that run is the measuring end's. CPU is
user + system time of the clicking process over the run's wall time (for the
program: from Enter to the last release); Xvfb CPU is the X server's over the
same time.

$(cat "$out/clicks.md")

![Click periods per contender at 10 ms and 1 ms](performance-periods.png)

#### Start-up and memory

$(cat "$out/startup.md")

"First X window" is the first CreateNotify on the root window after the
fork (the toolkit is connected); "window mapped" is the program's own
window. "After the click runs" is the program's peak RSS after all the runs of
its round.
<!-- results end -->

## Reading the numbers

- The logger stamps an event when it reads it, so its own wake-up delay is in
  every period; the logger lag column shows how large it was. The deadline
  loop shows what that leaves on this machine: its periods are as exact as the
  kernel's timers, so its tail is the logger and the X server being scheduled
  late. Compare contenders within one run.
- The machine may be shared: the load average is noted above. The spread
  between rounds is mostly other load.
- The program's CPU comes from \`/proc/<pid>/stat\` in clock ticks (10 ms), the
  references' from \`getrusage\` of the child; over a \`--quick\` run the
  program's figure is rough.
- Xvfb CPU counts what the clicking costs the server: round trips, and for
  the program also everything it repaints per click.
- Hold: the program and the deadline loop send a click's move, press and
  release in one flush (xdotool too), so the hold is the logger reading two
  events of one write.
EOF
}
report >"$out/performance.md"

if [[ $docs -eq 1 ]]; then
  doc=$root/docs/performance.md
  if [[ -f $doc ]] && grep -q '<!-- results begin -->' "$doc"; then
    # Keep what was written around the results.
    awk '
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
cat "$out/summary.md" "$out/clicks.md" "$out/startup.md"
