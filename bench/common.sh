# shellcheck shell=bash disable=SC2154  # the caller sets out, work, screen, the logger's fds, intervals, contenders
# What the two halves of the end-to-end benchmark share, sourced by bench/e2e/run.sh and
# bench/wine/run.sh (and their measure.sh): messages, waiting for conditions, the processes
# a run starts, the display, the click logger's status lines, the ordered table of runs and
# the plot of the period distributions.
#
# The caller sets `out` (the results folder) and, before start_xvfb, `work` (a private
# scratch folder), `screen`; for the tables and the plot `intervals` and `contenders`.

die() { echo "run.sh: $*" >&2; exit 1; }
note() { echo "== $*" >&2; }

now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }
# Waits until `cmd...` succeeds, at most `ms` milliseconds.
wait_until() {
  local ms=$1; shift
  local end=$(( $(now_us) + ms * 1000 ))
  until "$@"; do
    (( $(now_us) < end )) || return 1
    sleep 0.01
  done
}

# Every process started here is ended here, by its id, newest first; then the scratch
# folder goes. A caller's before_cleanup (if it defines one) runs first.
pids=()
cleanup() {
  local p i
  if declare -F before_cleanup >/dev/null; then before_cleanup || true; fi
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    p=${pids[i]}
    if kill "$p" 2>/dev/null; then wait "$p" 2>/dev/null || true; fi
  done
  [[ -z ${work:-} ]] || rm -rf "$work"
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

# A private Xvfb of `screen` on a free display; sets DISPLAY and xvfb_pid.
start_xvfb() {
  Xvfb -displayfd 3 -nolisten tcp -screen 0 "$screen" 3>"$work/displayfd" \
    >"$out/logs/xvfb.log" 2>&1 &
  xvfb_pid=$!
  pids+=("$xvfb_pid")
  wait_until 10000 test -s "$work/displayfd" || die "Xvfb did not start"
  DISPLAY=:$(head -n1 "$work/displayfd")
  export DISPLAY
  note "Xvfb on $DISPLAY"
}

# The click logger's status lines come through the fifos `lin` and `lout` (its standard
# input and output), so nothing waits a fixed time. start_logger is each half's own.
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

pkg() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo "?"; }

# machine_facts PROGRAM ROOT: sets cpu_model, build_type (from PROGRAM's build) and commit (of
# the checkout at ROOT, marked when it has changes outside docs/) for a results block.
# shellcheck disable=SC2034  # read by the measure scripts
machine_facts() {
  cpu_model=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
  build_type=$(awk -F= '/^CMAKE_BUILD_TYPE:/ { print $2 }' "$(dirname "$(dirname "$1")")/CMakeCache.txt" 2>/dev/null || true)
  commit=$(git -C "$2" rev-parse --short HEAD 2>/dev/null || echo "?")
  git -C "$2" diff --quiet HEAD -- . ':!docs' 2>/dev/null || commit="$commit (with local changes)"
}

# order_runs RUNS ORDERED: the rows of RUNS (a runs.tsv) in a fixed order, 10 ms before
# 1 ms and the contenders as listed.
order_runs() {
  local ms c
  head -n1 "$1" >"$2"
  for ms in "${intervals[@]}"; do
    for c in "${contenders[@]}"; do
      awk -F'\t' -v m="$ms" -v c="$c" 'NR > 1 && $2 == m && $3 == c' "$1" >>"$2"
    done
  done
}

# period_plot PNG TITLE: the distribution of the periods per contender, one panel per
# interval, from $out/periods/<interval>ms-<contender>-r<round>.txt (all rounds pooled into
# ...-all.txt). False when there is no gnuplot or it failed.
period_plot() {
  local png=$1 title=$2 gp=$out/periods.gp ms c hi p99 bin pooled n plots
  if ! command -v gnuplot >/dev/null; then
    echo "run.sh: gnuplot is missing (apt-get install gnuplot-nox); no plot" >&2
    return 1
  fi
  {
    echo "set terminal pngcairo size 1200,520 font 'DejaVu Sans,10'"
    echo "set output '$png'"
    echo "set multiplot layout 1,2 title '$title'"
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
      (( ${#plots[@]} > 0 )) || plots=("NaN notitle")
      (IFS=,; echo "plot ${plots[*]}")
    done
    echo "unset multiplot"
  } >"$gp"
  gnuplot "$gp" 2>>"$out/logs/gnuplot.log" || { echo "gnuplot failed" >&2; return 1; }
}

# summary_rows RESULTS SUMMARY SERVER COLUMN: one row per contender and round of the figures
# both halves lead with, from a runs.tsv (round interval contender clicks mean p50 p99 max
# drift misplaced unpaired hold lag cpu ...), with the server's CPU (SERVER, the 1-based
# column COLUMN: the X server's, or Wine's) beside the clicker's; the stats tool's `table`
# makes medians and ranges of it. Clicks per second at 1 ms comes twice: as the logger read
# the presses, and as the display server stamped them when they were made (the last field
# of the logger's lines, in whole ms), which a logger that falls behind does not change.
summary_rows() {
  local results=$1 summary=$2 server=$3 col=$4 n10 c log k stamped
  n10=$(awk -F'\t' 'NR > 1 && $2 == 10 { print $4; exit }' "$results")
  printf '%s\t' "round:x" "contender:k" "drift / ${n10:-?} at 10 ms, ms:2" \
    "p99 period at 10 ms, ms:2" "CPU at 10 ms, %:2" "$server at 10 ms, %:2" \
    "clicks/s at 1 ms:0" "clicks/s at 1 ms, stamped:0" "CPU at 1 ms, %:1" >"$summary"
  printf '%s\n' "$server at 1 ms, %:1" >>"$summary"
  for c in "${contenders[@]}"; do
    stamped=""
    for log in "$out/logs/clicks-1ms-$c-r"*.txt; do
      [[ -f $log ]] || continue
      k=${log##*-r}; k=${k%.txt}
      stamped+="$k:$(awk '$1 == "press" { n++; if (n == 1) m0 = $6; m = $6 }
        END { if (n > 1 && m > m0) printf "%.1f", (n - 1) * 1000 / (m - m0); else printf "nan" }' "$log") "
    done
    awk -F'\t' -v c="$c" -v s="$col" -v stamped="$stamped" '
      BEGIN { n = split(stamped, pairs, " ")
              for (i = 1; i <= n; i++) { split(pairs[i], kv, ":"); st[kv[1]] = kv[2] } }
      NR > 1 && $3 == c { seen[$1] = 1
        if ($2 == 10) { d[$1] = $9; p[$1] = $7; c10[$1] = $14; w10[$1] = $s }
        if ($2 == 1) { r[$1] = ($5 > 0) ? 1000 / $5 : "nan"; c1[$1] = $14; w1[$1] = $s } }
      END { for (k in seen) printf "%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", k, c, d[k], p[k],
            c10[k], w10[k], r[k], (k in st) ? st[k] : "nan", c1[k], w1[k] }' "$results" |
      sort -n >>"$summary"
  done
}
