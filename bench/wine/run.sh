#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# The Windows half of the end-to-end benchmark: the Windows program under Wine, on a private
# Xvfb with openbox and a fresh copy of a booted Wine prefix.
#
#   bench/wine/run.sh [--preset win32|win64] [--rounds N] [--quick] [--program PATH]
#                     [--helpers DIR] [--stats PATH] [--template DIR] [--out DIR]
#                     [--table FILE] [--no-build] [--from DIR] [--only CONTENDER]
#                     [--program-debug CHANNELS] [--docs]
#
# Clicks land in a Win32 window of ours (wine_click_logger.exe), which stamps every press and
# release on the monotonic clock when its message loop reads it. Contenders, at 10 ms and 1 ms:
#   vantrel          the program, driven with xdotool as a user would: points captured
#                    with SPACE, Click Interval and Stop After typed, Enter, ESC after
#   reference        wine_deadline_clicker.exe: a high-resolution waitable timer to absolute
#                    deadlines, one SendInput of press and release per deadline, at one point
#   reference-moves  the same, and per click SetCursorPos and absolute moves to its point,
#                    over the program's points (as the program clicks)
# Rounds interleave the contenders; the tables show medians and their range.
#
#   --preset P    the Windows build to measure: win32 or win64 (default win64)
#   --rounds N    rounds (default 3; 1 with --quick)
#   --quick       a smoke run: 200 clicks at 10 ms, 500 at 1 ms (full: 2000, 10000)
#   --program     the program (default build/P/ui/vantrel.exe)
#   --helpers     the folder of the Win32 helpers (default build/P/bench/wine)
#   --stats       the stats tool of the Linux half (default build/linux/bench/e2e/e2e_stats)
#   --template    the booted Wine prefix to copy (default build/wine-template; made if missing)
#   --out         the folder for the raw data (default build/P/bench/wine/results/<time>)
#   --table FILE  also write the tables (table.md) to FILE; they always go to stdout
#   --no-build    do not build the program, the helpers and the stats tool first
#   --from DIR    measure nothing: make the tables and the plot again from the raw data of
#                 an earlier run (its --out folder)
#   --docs        also write the results into docs/performance.md (between the markers of
#                 the preset's block) and the plot to docs/performance-periods-wine-P.png
#   --only C      run one contender only (vantrel, reference or reference-moves)
#   --program-debug CHANNELS
#                 WINEDEBUG for the program alone (e.g. +server: the prefix's server then
#                 traces every request into logs/wineserver.log); its figures are then
#                 those of a traced program
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../common.sh
source "$here/../common.sh"

preset=win64
rounds=""
quick=0
build=1
program=""
helpers=""
stats=""
template=""
out=""
table_file=""
from=""
only=""
docs=0
program_debug=-all
while [[ $# -gt 0 ]]; do
  case "$1" in
    --preset) preset=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --quick) quick=1; shift ;;
    --program) program=$2; shift 2 ;;
    --helpers) helpers=$2; shift 2 ;;
    --stats) stats=$2; shift 2 ;;
    --template) template=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --table) table_file=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    --from) from=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --docs) docs=1; shift ;;
    --program-debug) program_debug=$2; shift 2 ;;
    -h|--help) sed -n '3,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "run.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
done
case $preset in
  win32|win64) ;;
  *) echo "run.sh: --preset is win32 or win64" >&2; exit 2 ;;
esac
declare -A counts
if [[ $quick -eq 1 ]]; then
  rounds=${rounds:-1}; counts=([10]=200 [1]=500)
else
  rounds=${rounds:-3}; counts=([10]=2000 [1]=10000)
fi
intervals=(10 1)
contenders=(vantrel reference reference-moves)
if [[ -n $only ]]; then
  [[ " ${contenders[*]} " == *" $only "* ]] || { echo "run.sh: --only takes one of: ${contenders[*]}" >&2; exit 2; }
  contenders=("$only")
fi
program=${program:-$root/build/$preset/ui/vantrel.exe}
helpers=${helpers:-$root/build/$preset/bench/wine}
stats=${stats:-$root/build/linux/bench/e2e/e2e_stats}
template=${template:-$root/build/wine-template}
out=${from:-${out:-$root/build/$preset/bench/wine/results/$(date +%Y%m%d-%H%M%S)}}

title="Vantrel Ver 1.0"
# The logger fills the left of the screen; the program is moved to the right.
screen=1280x1024x24
logger_geometry=400x1000+0+0
points=("100,100" "300,200" "150,500" "250,800")
program_at=(700 100)
# Control ids of the main window (res/resource.h).
IDOK=1 IDC_INTERVAL=1003 IDC_STOP_CLICKS=1004 IDC_COUNT=1012

if [[ -z $from ]]; then
  for tool in Xvfb xdotool openbox wine wineserver; do
    command -v "$tool" >/dev/null ||
      die "$tool is missing (tools/deps.sh bench windows)"
  done
else
  [[ -f $from/runs.tsv ]] || die "no runs.tsv in $from"
  build=0
fi
if [[ $build -eq 1 ]]; then
  note "building ($preset, and the stats tool of the linux preset)"
  [[ -f $root/build/$preset/CMakeCache.txt ]] || (cd "$root" && cmake --preset "$preset" >/dev/null)
  cmake --build "$root/build/$preset" -j 6 --target vantrel wine_bench_helpers >/dev/null
  [[ -f $root/build/linux/CMakeCache.txt ]] || (cd "$root" && cmake --preset linux >/dev/null)
  cmake --build "$root/build/linux" -j 6 --target e2e_stats >/dev/null
fi
[[ -x $stats ]] || die "no stats tool at $stats (build the target e2e_stats of the linux preset)"
if [[ -z $from ]]; then
  [[ -f $program ]] || die "no program at $program"
  for h in wine_click_logger wine_deadline_clicker wine_bench_probe; do
    [[ -f $helpers/$h.exe ]] || die "no $h.exe in $helpers (build the target wine_bench_helpers)"
  done
fi

mkdir -p "$out/periods" "$out/logs"
work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-wine-bench.XXXXXX")
# Wine writes menu entries and caches into the home of whoever boots a prefix: give it one.
mkdir -p "$work/home" "$work/config" "$work/cache" "$work/data"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache \
  XDG_DATA_HOME=$work/data DBUS_SESSION_BUS_ADDRESS=disabled:
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# The prefix's Wine programs end with its server, before the processes started here.
prefix=""
before_cleanup() {
  [[ -z $prefix ]] || WINEPREFIX=$prefix wineserver -k </dev/null >/dev/null 2>&1
}

results=$out/runs.tsv
if [[ -z $from ]]; then
  # shellcheck source=measure.sh
  source "$here/measure.sh"
fi

# --- tables and plot -----------------------------------------------------------------------
# Rows in a fixed order: 10 ms before 1 ms, contenders as listed.
ordered=$out/runs-ordered.tsv
order_runs "$results" "$ordered"
"$stats" table "$ordered" >"$out/clicks.md"

# The summary, one row per contender and round: the figures the Linux half leads with.
summary=$out/summary.tsv
summary_rows "$results" "$summary" wineserver 15
"$stats" table "$summary" >"$out/summary.md"

plot=$out/periods-wine.png
period_plot "$plot" "Click periods under Wine ($preset) seen by the logger (all rounds)" || plot=""

# block HEADING IMAGE: the results, under a heading, with the plot as IMAGE.
block() {
  echo "$1"
  echo
  cat "$out/machine.md"
  echo
  echo "Medians over the rounds, range (min–max) in brackets. CPU is user + system time of the"
  echo "clicking process over the run's wall time, from /proc (for the program: from Enter to the"
  echo "last release); wineserver is the Wine server's over the same time. Clicks per second is"
  echo "1000 / the mean period at 1 ms."
  echo
  cat "$out/summary.md"
  echo
  echo "Every run (misplaced: a press away from every point the contender was given; unpaired: a"
  echo "press without its release or the reverse; logger lag: the logger's read time less the"
  echo "message's time, which Wine keeps in whole ms):"
  echo
  cat "$out/clicks.md"
  if [[ -n $plot ]]; then
    echo
    echo "![Click periods per contender under Wine ($preset) at 10 ms and 1 ms]($2)"
  fi
}
{
  block "## Under Wine ($preset)" "$(basename "${plot:-none}")"
  if [[ -n $plot ]]; then
    echo
    echo "Period data, one per line in ms: \`periods/<interval>-<contender>-all.txt\`."
  fi
} >"$out/table.md"
if [[ $docs -eq 1 ]]; then
  # The page's block for this build, between its markers (added at the end when missing);
  # the rest of the page stays as it is.
  doc=$root/docs/performance.md
  image=performance-periods-wine-$preset.png
  begin="<!-- wine $preset results begin -->" end="<!-- wine $preset results end -->"
  { echo "$begin"; block "### Latest results, $preset" "$image"; echo "$end"; } >"$work/block"
  if [[ -f $doc ]] && grep -qF "$begin" "$doc"; then
    awk -v b="$begin" -v e="$end" -v f="$work/block" '
      $0 == b { while ((getline line < f) > 0) print line; skip = 1; next }
      $0 == e { skip = 0; next }
      !skip' "$doc" >"$work/doc" && cp "$work/doc" "$doc"
  else
    { [[ ! -f $doc ]] || { cat "$doc"; echo; }; cat "$work/block"; } >"$work/doc" && cp "$work/doc" "$doc"
  fi
  [[ -z $plot ]] || cp "$plot" "$root/docs/$image"
  note "wrote the $preset results into docs/performance.md"
fi
[[ -z $table_file ]] || cp "$out/table.md" "$table_file"
note "raw data in $out"
cat "$out/table.md"
