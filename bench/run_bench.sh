#!/usr/bin/env bash
# Builds the converter and the bench tools in Release, generates databases of
# 2, 28,514 and 1,000,000 records, and times ranvelt-convert in each
# direction, format and encoding by turns with the true floor: the database
# read by the converter's own loader and the exact bytes of the case (made
# beforehand by the converter, untimed) written through its file layer in
# 1 MiB writes. Every case runs on all cores and pinned to two (both sides
# pinned alike). Prints a Markdown table with wall and CPU time (user +
# system), the targets, each with whether it is met, and, where gnuplot is
# installed, draws the ratios into a chart.
#
# Settings (environment):
#   RANVELT_BENCH_SIZES      record counts          (default "2 28514 1000000")
#   RANVELT_BENCH_RUNS       timed runs per command (default 7; one warm-up)
#   RANVELT_BENCH_SMALL_RUNS timed runs below 100,000 records (default 21)
#   RANVELT_BENCH_ENCODINGS  encodings              (default "utf8 tis-sjis utf16")
#   RANVELT_BENCH_FORMATS    formats                (default: every format that
#                            the converter's --help lists)
#   RANVELT_BENCH_CORES      "all" and/or a CPU list for taskset (default "all 0,1")
#   RANVELT_BENCH_BUILD_DIR  build folder           (default build-bench-release)
#   RANVELT_BENCH_RESULTS    also keep the raw measurements (TSV) in this file
#   RANVELT_BENCH_CHART      the chart's file       (default docs/performance-ratios.png)
#   RANVELT_BENCH_BASELINE   another ranvelt-convert (an older build) to time in
#                            the same turns, for a before/after comparison
#   RANVELT_BENCH_WINDOW     0: do not build the window nor time its progress
#                            points (default 1, where Qt is installed)
#   RANVELT_BENCH_MODE       "replace": instead, time writing a fresh output
#                            against replacing an existing one (Thai→Japanese,
#                            each format and encoding; sizes default to 1000000)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${RANVELT_BENCH_BUILD_DIR:-$root/build-bench-release}
mode=${RANVELT_BENCH_MODE:-formats}
if [[ $mode == replace ]]; then
  sizes=${RANVELT_BENCH_SIZES:-1000000}
else
  sizes=${RANVELT_BENCH_SIZES:-"2 28514 1000000"}
fi
runs=${RANVELT_BENCH_RUNS:-7}
small_runs=${RANVELT_BENCH_SMALL_RUNS:-21}
encodings=${RANVELT_BENCH_ENCODINGS:-"utf8 tis-sjis utf16"}
cores_list=${RANVELT_BENCH_CORES:-"all 0,1"}
chart=${RANVELT_BENCH_CHART:-$root/docs/performance-ratios.png}

# The window too where Qt is installed, for the cost of its progress points.
window_bench=
if [[ ${RANVELT_BENCH_WINDOW:-1} == 1 ]] && cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DRANVELT_BUILD_BENCH=ON -DRANVELT_BUILD_UI=ON -DRANVELT_BUILD_TESTS=OFF >/dev/null 2>&1; then
  window_bench=$build/bench/ranvelt-window-progress-bench
else
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRANVELT_BUILD_BENCH=ON \
    -DRANVELT_BUILD_UI=OFF -DRANVELT_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target ranvelt-convert ranvelt-make-bench-db ranvelt-true-floor ranvelt-measure \
  ranvelt-sqlite-floor ranvelt-hot-paths-bench ${window_bench:+ranvelt-window-progress-bench} >/dev/null

convert=$build/src/cli/ranvelt-convert
make_db=$build/bench/ranvelt-make-bench-db
floor=$build/bench/ranvelt-true-floor
measure=$build/bench/ranvelt-measure
sqlite_floor=$build/bench/ranvelt-sqlite-floor

# Every format the converter offers, so that a new one is measured as soon
# as it is there.
formats=${RANVELT_BENCH_FORMATS:-$("$convert" --lang ja --help | sed -n 's/.*--format \([a-z|]*\).*/\1/p' | head -n 1 | tr '|' ' ')}
[[ -n $formats ]] || { echo "no formats found in ranvelt-convert --help" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/ranvelt-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

value() {  # value KEY LINE
  sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2"
}
# The command, pinned to the CPUs of a run ("all": not pinned).
pinned() {  # pinned CORES COMMAND...
  local cores=$1
  shift
  if [[ $cores == all ]]; then "$@"; else taskset -c "$cores" "$@"; fi
}

results=$work/results.tsv
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

# Keeps the raw results if asked, then names the machine.
report_start() {
  [[ -z ${RANVELT_BENCH_RESULTS:-} ]] || cp "$results" "$RANVELT_BENCH_RESULTS"
  echo
  echo "Machine: $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n 1), Linux $(uname -r);" \
    "files in $(df -T "$work" | awk 'NR == 2 { print $2 }') ($work); median of $runs runs after one warm-up" \
    "($small_runs below 100,000 records); load average before: $load_before, after: $(cut -d' ' -f1-3 /proc/loadavg)."
  echo
}
# Digits grouped by thousands, for the awk programs.
group_awk='function group(n,   s) { s = n ""; while (s ~ /[0-9]{4}/) sub(/[0-9]{3}($|,)/, ",&", s); return s }'

# A fresh output is never synced; replacing one syncs the new file before the
# move and the folder after it. Both commands run by turns; the replaced file
# exists from the warm-up run on.
if [[ $mode == replace ]]; then
  for size in $sizes; do
    db=$work/bench-$size.dbf
    "$make_db" "$size" "$db"
    for format in $formats; do
      for encoding in $encodings; do
        [[ ($format != stardict && $format != sqlite && $format != yomitan) || $encoding == utf8 ]] || continue
        echo "measuring $size $format $encoding, fresh and replacing" >&2
        options=(-q -f "$format" -e "$encoding" "$db")
        mapfile -t lines < <("$measure" --runs "$runs" --remove "$work/fresh.out" -- \
          "$convert" "${options[@]}" "$work/fresh.out" ::: "$convert" "${options[@]}" "$work/replaced.out" 2>/dev/null)
        ((${#lines[@]} == 2)) || { echo "measuring failed" >&2; exit 1; }
        printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$size" "$format" "$encoding" "$(value median_ms "${lines[0]}")" \
          "$(value median_ms "${lines[1]}")" "$(stat -c %s "$work/replaced.out")" >>"$results"
      done
    done
  done
  report_start
  awk -F'\t' "$group_awk"'
    BEGIN {
      print "| Records | Format | Encoding | Fresh ms | Replacing ms | Difference ms | Replacing / fresh | Output MB |"
      print "|---:|---|---|---:|---:|---:|---:|---:|"
    }
    { printf "| %s | %s | %s | %.1f | %.1f | %.1f | %.2f | %.1f |\n", group($1), $2, $3, $4, $5, $5 - $4, $5 / $4, $6 / 1e6 }
  ' "$results"
  exit 0
fi

# The files of an output: one, or for StarDict NAME.ifo and the files beside
# it. All are removed before every run, so that none is replaced (which
# syncs it to the disk).
output_files() {  # output_files FOLDER FORMAT DIRECTION
  if [[ $2 == stardict ]]; then
    echo "$1/out.ifo $1/out.idx $1/out.dict.dz"
    [[ $3 == thai-japanese ]] || echo "$1/out.syn"
  else
    echo "$1/out.$2"
  fi
}
output_bytes() {  # output_bytes FILE...
  du -cb --apparent-size "$@" 2>/dev/null | awk 'END { print $1 }'
}

window_results=$work/window.txt
# What libsqlite3 alone takes for the rows and terms of a database of 100,000
# records or more, already made and in memory: the least an SQLite output can take.
sqlite_results=$work/sqlite.tsv
mkdir -p "$work/made" "$work/out" "$work/floor"
for size in $sizes; do
  db=$work/bench-$size.dbf
  "$make_db" "$size" "$db"
  db_bytes=$(stat -c %s "$db")
  # Both directions in Csv UTF-8 and PDIC TIS/Shift-JIS, shown through the
  # window and through a run that shows nothing, by turns; at least 11 pairs,
  # as five pairs' ratios still moved by several per cent.
  if [[ -n $window_bench ]] && ((size >= 28514)); then
    echo "measuring $size the window's progress points" >&2
    window_runs=$((runs > 11 ? runs : 11))
    ((size >= 100000)) || window_runs=$small_runs
    "$window_bench" --runs "$window_runs" "$db" 0 1 1 1 1 1 0 0 0 1 0 0 2>/dev/null | sed "s/^/records=$size /" \
      >>"$window_results"
  fi
  size_runs=$runs
  ((size >= 100000)) || size_runs=$small_runs
  for direction in thai-japanese japanese-thai; do
    for format in $formats; do
      for encoding in $encodings; do
        # These are UTF-8 only; the converter refuses any other encoding.
        [[ ($format != stardict && $format != sqlite && $format != yomitan) || $encoding == utf8 ]] || continue
        read -r -a made <<<"$(output_files "$work/made" "$format" "$direction")"
        read -r -a files <<<"$(output_files "$work/out" "$format" "$direction")"
        read -r -a floors <<<"$(output_files "$work/floor" "$format" "$direction")"
        options=(-q -d "$direction" -f "$format" -e "$encoding" "$db")
        # The exact bytes of the case, untimed.
        "$convert" "${options[@]}" "${made[0]}"
        floor_args=("$db")
        for i in "${!made[@]}"; do floor_args+=("${made[$i]}" "${floors[$i]}"); done
        removes=()
        for file in "${files[@]}" "${floors[@]}"; do removes+=(--remove "$file"); done
        for cores in $cores_list; do
          echo "measuring $size $direction $format $encoding on $cores cores" >&2
          pin=()
          [[ $cores == all ]] || pin=(taskset -c "$cores")
          commands=("${pin[@]}" "$floor" "${floor_args[@]}" ::: "${pin[@]}" "$convert" "${options[@]}" "${files[0]}")
          [[ -z ${RANVELT_BENCH_BASELINE:-} ]] ||
            commands+=(::: "${pin[@]}" "$RANVELT_BENCH_BASELINE" "${options[@]}" "${files[0]}")
          mapfile -t lines < <("$measure" --runs "$size_runs" "${removes[@]}" -- "${commands[@]}" 2>/dev/null)
          ((${#lines[@]} >= 2)) || { echo "measuring failed" >&2; exit 1; }
          # size db_bytes direction format encoding cores ms floor_ms rss output_bytes cpu floor_cpu baseline_ms
          # baseline_cpu
          printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$size" "$db_bytes" "$direction" \
            "$format" "$encoding" "$cores" "$(value median_ms "${lines[1]}")" "$(value median_ms "${lines[0]}")" \
            "$(value peak_rss_kib "${lines[1]}")" "$(output_bytes "${made[@]}")" "$(value cpu_ms "${lines[1]}")" \
            "$(value cpu_ms "${lines[0]}")" "$(value median_ms "${lines[2]:-}")" "$(value cpu_ms "${lines[2]:-}")" \
            >>"$results"
        done
        if [[ $format == sqlite ]] && ((size >= 100000)); then
          echo "measuring $size $direction the SQLite floor" >&2
          line=$("$sqlite_floor" --runs "$size_runs" "${made[0]}" | tail -n 1)
          printf '%s\t%s\t%s\t%s\t%s\n' "$size" "$direction" "$(sed -n 's/.*insert \([0-9.]*\) ms.*/\1/p' <<<"$line")" \
            "$(sed -n 's/.*index \([0-9.]*\) ms.*/\1/p' <<<"$line")" "$(sed -n 's/.*total \([0-9.]*\) ms.*/\1/p' <<<"$line")" \
            >>"$sqlite_results"
        fi
        rm -f "${made[@]}" "${files[@]}" "${floors[@]}"
      done
    done
  done
done

report_start
awk -F'\t' "$group_awk"'
  function dir(d) { return d == "thai-japanese" ? "T→J" : "J→T" }
  { row[NR] = $0 }
  END {
    split(row[1], first, "\t")
    before = first[13] != ""
    printf "| Records | Cores | Direction | Format | Encoding | Median ms | Floor ms | × floor | CPU ms | Floor CPU ms | CPU above floor | Peak RSS MiB | RSS / DB | Output MB |%s\n",
      before ? " Baseline ms | Baseline × floor | Baseline CPU ms |" : ""
    printf "|---:|---|---|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|%s\n", before ? "---:|---:|---:|" : ""
    for (i = 1; i <= NR; ++i) {
      split(row[i], f, "\t")
      printf "| %s | %s | %s | %s | %s | %.1f | %.1f | %.2f | %.0f | %.0f | %.0f | %.1f | %.2f | %.1f |",
        group(f[1]), f[6], dir(f[3]), f[4], f[5], f[7], f[8], f[7] / f[8], f[11], f[12], f[11] - f[12],
        f[9] / 1024, f[9] * 1024 / f[2], f[10] / 1e6
      if (before) printf " %.1f | %.2f | %.0f |", f[13], f[13] / f[8], f[14]
      printf "\n"
    }
  }' "$results"

echo
echo "Targets (the worst row of each group):"
awk -F'\t' '
  function note(ok, text) { printf "- %s %s\n", ok ? "met:" : "MISSED:", text }
  function track(g, v, limit, name) {
    if (!(g in worst) || v > worst[g]) { worst[g] = v; at[g] = name }
    count[g]++; if (v > limit) over[g]++; lim[g] = limit
  }
  function report(g, text, unit) {
    if (!(g in worst)) { printf "- not measured: %s (no such rows in this run)\n", text; return }
    note(worst[g] <= lim[g], sprintf("%s: %.2f%s at %s (≤ %s%s; %d of %d rows above)", text, worst[g], unit, at[g],
      lim[g], unit, over[g] + 0, count[g]))
  }
  {
    tj = $3 == "thai-japanese"
    two = $6 != "all"
    name = (tj ? "T→J " : "J→T ") $4 " " $5 (two ? " on " $6 : "")
    text = $4 == "pdic" || $4 == "csv" || $4 == "tsv" || $4 == "sql"
    if ($1 == 1000000 && text) {
      if (two) track(tj ? "tj_two" : "jt_two", $7 / $8, tj ? 1.8 : 4.5, name)
      else track(tj ? "tj_all" : "jt_all", $7 / $8, tj ? 1.15 : 1.8, name)
      track(tj ? "tj_cpu" : "jt_cpu", $11 - $12, tj ? 100 : 420, name)
      track(tj ? "tj_rss" : "jt_rss", $9 * 1024 / $2, tj ? 1.1 : 1.5, name)
    }
    if ($1 == 28514 && text && !two) track(tj ? "tj_small" : "jt_small", $7 / $8, tj ? 1.5 : 2.5, name)
    if ($1 == 1000000 && $4 == "tsv" && $5 == "utf8") tsv[$3 SUBSEP $6] = $7
    if ($1 == 1000000 && $4 == "stardict") { stardict[$3 SUBSEP $6] = $7; sdname[$3 SUBSEP $6] = name
      sdrss[$3 SUBSEP $6] = $9; track("sd_rss", $9 * 1024 / $2, 2.0, name) }
    if ($1 == 1000000 && $4 == "yomitan") { yomitan[$3 SUBSEP $6] = $7; yorss[$3 SUBSEP $6] = $9; yoname[$3 SUBSEP $6] = name }
    if ($1 == 1000000 && $4 == "sqlite") track("sq_rss", $9 * 1024 / $2, 1.6, name)
  }
  END {
    for (k in stardict) if (k in tsv) track("sd_tsv", stardict[k] / tsv[k], 2.0, sdname[k])
    for (k in yomitan) if (k in stardict) {
      track("yo_sd", yomitan[k] / stardict[k], 2.0, yoname[k])
      track("yo_sd_rss", yorss[k] / sdrss[k], 1.0, yoname[k])
    }
    report("tj_all", "T→J, 1,000,000 records, text formats, all cores", " × floor")
    report("jt_all", "J→T, 1,000,000 records, text formats, all cores", " × floor")
    report("tj_two", "T→J, 1,000,000 records, text formats, 2 cores", " × floor")
    report("jt_two", "J→T, 1,000,000 records, text formats, 2 cores", " × floor")
    report("tj_cpu", "T→J CPU time above the floor'"'"'s, 1,000,000 records, text formats", " ms")
    report("jt_cpu", "J→T CPU time above the floor'"'"'s, 1,000,000 records, text formats", " ms")
    report("tj_rss", "T→J peak memory, 1,000,000 records, text formats", " × file")
    report("jt_rss", "J→T peak memory, 1,000,000 records, text formats", " × file")
    report("tj_small", "T→J, 28,514 records, text formats", " × floor")
    report("jt_small", "J→T, 28,514 records, text formats", " × floor")
    report("sd_tsv", "StarDict against the Tsv UTF-8 of the same direction and cores, 1,000,000 records", " ×")
    report("sd_rss", "StarDict peak memory, 1,000,000 records", " × file")
    report("sq_rss", "SQLite peak memory, 1,000,000 records", " × file")
    report("yo_sd", "Yomitan against the StarDict of the same direction and cores, 1,000,000 records", " ×")
    report("yo_sd_rss", "Yomitan peak memory against the StarDict of the same direction and cores, 1,000,000 records", " ×")
  }' "$results"
if [[ -s $sqlite_results ]]; then
  awk -F'\t' "$group_awk"'
    NR == FNR { if ($4 == "sqlite" && $6 == "all") convert[$1 SUBSEP $3] = $7; next }
    { ratio = convert[$1 SUBSEP $2] / $5
      printf "- %s SQLite against the library alone (ranvelt-sqlite-floor: the rows and terms already made, in memory), %s records, %s: %.1f ms against %.1f ms (inserts %.1f, index %.1f) = %.2f × (≤ 1.2)\n",
        ratio <= 1.2 ? "met:" : "MISSED:", group($1), $2 == "thai-japanese" ? "T→J" : "J→T", convert[$1 SUBSEP $2], $5,
        $3, $4, ratio }
  ' "$results" "$sqlite_results"
fi
if [[ -s $window_results ]]; then
  awk '
    { for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
      name = sprintf("%s records, %s %s %s", v["records"], v["direction"] ? "J→T" : "T→J",
        v["format"] ? "csv" : "pdic", v["encoding"] ? "utf8" : "tis-sjis")
      if (v["records"] < 1000000) next
      if (!n++ || v["later_points_share_pct"] > worst) {
        worst = v["later_points_share_pct"]; at = name
        detail = sprintf("%.2f %% with the first point, whose drawing took %.2f ms; %.2f ms in all the points of a %.1f ms run",
                         v["points_share_pct"], v["first_point_ms"], v["points_ms"], v["window_ms"])
      } }
    END {
      if (n) printf "- %s the window'"'"'s progress points, 1,000,000 records: %+.2f %% at %s (< 3 %%; %s; the most of %d cases)\n",
               worst < 3 ? "met:" : "MISSED:", worst, at, detail, n
    }' "$window_results"
fi

# The ratios as a chart: every case of 1,000,000 records, on all cores and
# on two, beside the lines of the text formats' targets.
if command -v gnuplot >/dev/null 2>&1; then
  awk -F'\t' '$1 == 1000000 { printf "%s %s/%s\t%s\t%.3f\n", ($3 == "thai-japanese" ? "T→J" : "J→T"), $4, $5, $6, $7 / $8 }' \
    "$results" >"$work/ratios.tsv"
  awk -F'\t' '$2 == "all" { all[$1] = $3 } $2 != "all" { two[$1] = $3; order[++n] = $1 }
    END { for (i = 1; i <= n; ++i) printf "\"%s\"\t%s\t%s\n", order[i], all[order[i]], two[order[i]] }' \
    "$work/ratios.tsv" >"$work/chart.tsv"
  if [[ -s $work/chart.tsv ]]; then
    gnuplot <<GNUPLOT
set terminal pngcairo size 1400,700 font "Noto Sans CJK JP,10"
set output "$chart"
set title "1,000,000 records: median time over the true floor's, by turns ($(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg))"
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.8 border -1
set xtics rotate by -50 scale 0
set ylabel "× true floor (logarithmic)"
set rmargin 7
set logscale y 2
set yrange [0.5:*]
set grid ytics
set key top left
# The text formats' lines: Thai→Japanese 1.15 × (all cores) and 1.8 × (2 cores),
# Japanese→Thai 1.8 × and 4.5 ×.
set arrow from graph 0, first 1.15 to graph 1, first 1.15 nohead dashtype 2 linecolor rgb "#7a3db8"
set arrow from graph 0, first 1.8 to graph 1, first 1.8 nohead dashtype 3 linecolor rgb "#444444"
set arrow from graph 0, first 4.5 to graph 1, first 4.5 nohead dashtype 2 linecolor rgb "#1b8a5a"
set label "1.15" at graph 1.005, first 1.15 font ",8"
set label "1.8" at graph 1.005, first 1.8 font ",8"
set label "4.5" at graph 1.005, first 4.5 font ",8"
plot "$work/chart.tsv" using 2:xtic(1) title "all cores", "" using 3 title "2 cores"
GNUPLOT
    echo
    echo "Chart of the ratios: $chart"
  fi
else
  echo
  echo "(no chart: gnuplot is not installed; Debian's gnuplot-nox draws it)"
fi
