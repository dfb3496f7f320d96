#!/usr/bin/env bash
# Builds the converter and the bench tools in Release, generates databases of
# 2, 28,514 and 1,000,000 records, times ranvelt-convert in each direction,
# format and encoding by turns with the I/O floor, and prints a Markdown
# table and the targets, each with whether it is met.
#
# Settings (environment):
#   RANVELT_BENCH_SIZES      record counts          (default "2 28514 1000000")
#   RANVELT_BENCH_RUNS       timed runs per command (default 5; one warm-up)
#   RANVELT_BENCH_SMALL_RUNS timed runs below 100,000 records (default 21)
#   RANVELT_BENCH_ENCODINGS  encodings              (default "utf8 tis-sjis utf16")
#   RANVELT_BENCH_FORMATS    formats                (default: every format that
#                            the converter's --help lists)
#   RANVELT_BENCH_BUILD_DIR  build folder           (default build-bench-release)
#   RANVELT_BENCH_RESULTS    also keep the raw measurements (TSV) in this file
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
runs=${RANVELT_BENCH_RUNS:-5}
small_runs=${RANVELT_BENCH_SMALL_RUNS:-21}
encodings=${RANVELT_BENCH_ENCODINGS:-"utf8 tis-sjis utf16"}

# The window too where Qt is installed, for the cost of its progress points.
window_bench=
if [[ ${RANVELT_BENCH_WINDOW:-1} == 1 ]] && cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DRANVELT_BUILD_BENCH=ON -DRANVELT_BUILD_UI=ON -DRANVELT_BUILD_TESTS=OFF >/dev/null 2>&1; then
  window_bench=$build/bench/ranvelt-window-progress-bench
else
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRANVELT_BUILD_BENCH=ON \
    -DRANVELT_BUILD_UI=OFF -DRANVELT_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target ranvelt-convert ranvelt-make-bench-db ranvelt-io-floor ranvelt-measure \
  ranvelt-sqlite-floor ranvelt-hot-paths-bench ${window_bench:+ranvelt-window-progress-bench} >/dev/null

convert=$build/src/cli/ranvelt-convert
make_db=$build/bench/ranvelt-make-bench-db
floor=$build/bench/ranvelt-io-floor
measure=$build/bench/ranvelt-measure
sqlite_floor=$build/bench/ranvelt-sqlite-floor

# Every format the converter offers, so that a new one (stardict, sqlite) is
# measured as soon as it is there.
formats=${RANVELT_BENCH_FORMATS:-$("$convert" --help | sed -n 's/.*--format \([a-z|]*\).*/\1/p' | head -n 1 | tr '|' ' ')}
[[ -n $formats ]] || { echo "no formats found in ranvelt-convert --help" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/ranvelt-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

value() {  # value KEY LINE
  sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2"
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
output_files() {  # output_files FORMAT
  if [[ $1 == stardict ]]; then
    echo "$work/out.ifo $work/out.idx $work/out.dict.dz $work/out.syn"
  elif [[ $1 == yomitan ]]; then
    echo "$work/out.zip"
  else
    echo "$work/out.$1"
  fi
}
output_bytes() {  # output_bytes FILE...
  du -cb --apparent-size "$@" 2>/dev/null | awk 'END { print $1 }'
}

window_results=$work/window.txt
# What libsqlite3 alone takes for the rows of a database of 100,000 records or
# more, already made and in memory: the least an SQLite output can take.
sqlite_results=$work/sqlite.tsv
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
        read -r -a files <<<"$(output_files "$format")"
        echo "measuring $size $direction $format $encoding" >&2
        options=(-q -d "$direction" -f "$format" -e "$encoding" "$db" "${files[0]}")
        commands=("$floor" "$db" "$work/floor.out" ::: "$convert" "${options[@]}")
        [[ -z ${RANVELT_BENCH_BASELINE:-} ]] || commands+=(::: "$RANVELT_BENCH_BASELINE" "${options[@]}")
        removes=(--remove "$work/floor.out")
        for file in "${files[@]}"; do removes+=(--remove "$file"); done
        mapfile -t lines < <("$measure" --runs "$size_runs" "${removes[@]}" -- "${commands[@]}" 2>/dev/null)
        ((${#lines[@]} >= 2)) || { echo "measuring failed" >&2; exit 1; }
        printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$size" "$db_bytes" "$direction" "$format" "$encoding" \
          "$(value median_ms "${lines[1]}")" "$(value median_ms "${lines[0]}")" \
          "$(value peak_rss_kib "${lines[1]}")" "$(output_bytes "${files[@]}")" "$(value median_ms "${lines[2]:-}")" \
          >>"$results"
        if [[ $format == sqlite ]] && ((size >= 100000)); then
          echo "measuring $size $direction the SQLite floor" >&2
          "$convert" "${options[@]}"
          line=$("$sqlite_floor" --runs "$size_runs" "${files[0]}" | tail -n 1)
          printf '%s\t%s\t%s\t%s\t%s\n' "$size" "$direction" "$(sed -n 's/.*insert \([0-9.]*\) ms.*/\1/p' <<<"$line")" \
            "$(sed -n 's/.*index \([0-9.]*\) ms.*/\1/p' <<<"$line")" "$(sed -n 's/.*total \([0-9.]*\) ms.*/\1/p' <<<"$line")" \
            >>"$sqlite_results"
        fi
        rm -f "${files[@]}"
      done
    done
  done
done

report_start
awk -F'\t' "$group_awk"'
  function dir(d) { return d == "thai-japanese" ? "T→J" : "J→T" }
  { key = $1 SUBSEP $4 SUBSEP $5
    if ($3 == "thai-japanese") tj[key] = $6
    row[NR] = $0 }
  END {
    split(row[1], first, "\t")
    before = first[10] != ""
    printf "| Records | Direction | Format | Encoding | Median ms | Floor ms | × floor | DB MB/s | Peak RSS MiB | RSS / DB | Output MB | J→T / T→J |%s\n",
      before ? " Baseline ms | Baseline × floor |" : ""
    printf "|---:|---|---|---|---:|---:|---:|---:|---:|---:|---:|---:|%s\n", before ? "---:|---:|" : ""
    for (i = 1; i <= NR; ++i) {
      split(row[i], f, "\t")
      key = f[1] SUBSEP f[4] SUBSEP f[5]
      ratio = (f[3] == "japanese-thai" && (key in tj)) ? sprintf("%.2f", f[6] / tj[key]) : ""
      printf "| %s | %s | %s | %s | %.1f | %.1f | %.2f | %.0f | %.1f | %.2f | %.1f | %s |",
        group(f[1]), dir(f[3]), f[4], f[5], f[6], f[7], f[6] / f[7], f[2] / (f[6] * 1000), f[8] / 1024,
        f[8] * 1024 / f[2], f[9] / 1e6, ratio
      if (before) printf " %.1f | %.2f |", f[10], f[10] / f[7]
      printf "\n"
    }
  }' "$results"

echo
echo "Targets (the worst row of each group):"
awk -F'\t' '
  function note(ok, text) { printf "- %s %s\n", ok ? "met:" : "MISSED:", text }
  # worst[g] = the largest value of group g, at[g] = its row, count/over = rows and rows above the limit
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
    name = (tj ? "T→J " : "J→T ") $4 " " $5
    # Every target holds for every format; StarDict, SQLite and Yomitan are
    # reported apart, with the lines set when they came (4 and 6 × the floor,
    # 2.5 × the file; Yomitan within 2 × StarDict'"'"'s time and its memory)
    # beside them.
    own = $4 == "stardict" || $4 == "sqlite" || $4 == "yomitan"
    g = own ? $4 "_" : ""
    if ($4 == "stardict") { stardict_ms[$1, $3] = $6; stardict_rss[$1, $3] = $8 }
    if ($1 == 1000000 && $4 == "yomitan" && (($1, $3) in stardict_ms)) {
      track("yomitan_stardict_ms", $6 / stardict_ms[$1, $3], 2, name)
      track("yomitan_stardict_rss", $8 / stardict_rss[$1, $3], 1, name)
    }
    if ($1 == 1000000) {
      track(g (tj ? "tj_floor" : "jt_floor"), $6 / $7, tj ? 1.2 : 2.0, name)
      track(g (tj ? "tj_rss" : "jt_rss"), $8 * 1024 / $2, tj ? 1.1 : 1.5, name)
    }
    if ($1 == 1000000 && own && $4 != "yomitan") {
      track($4 "_floor", $6 / $7, $4 == "stardict" ? 4 : 6, name)
      track("own_rss", $8 * 1024 / $2, 2.5, name)
    }
    if ($1 == 28514) track(g (tj ? "tj_small" : "jt_small"), $6, tj ? 12 : 25, name)
    if ($1 == 2) track(g "tiny", $6, 2.5, name)
  }
  END {
    split("|stardict_|sqlite_|yomitan_", prefixes, "|")
    split("text formats|StarDict|SQLite|Yomitan", kinds, "|")
    for (i = 1; i <= 4; ++i) {
      g = prefixes[i]; k = kinds[i]
      report(g "tj_floor", "T→J, 1,000,000 records, " k, " × floor")
      report(g "jt_floor", "J→T, 1,000,000 records, " k, " × floor")
      report(g "tj_rss", "T→J peak memory, 1,000,000 records, " k, " × file")
      report(g "jt_rss", "J→T peak memory, 1,000,000 records, " k, " × file")
      report(g "tj_small", "T→J, 28,514 records, whole process, " k, " ms")
      report(g "jt_small", "J→T, 28,514 records, whole process, " k, " ms")
      report(g "tiny", "2 records, whole process, both directions, " k, " ms")
    }
    report("stardict_floor", "StarDict, 1,000,000 records, both directions, the line set when it came", " × floor")
    report("sqlite_floor", "SQLite, 1,000,000 records, both directions, the line set when it came", " × floor")
    report("own_rss", "StarDict and SQLite peak memory, 1,000,000 records, the line set when they came", " × file")
    report("yomitan_stardict_ms", "Yomitan, 1,000,000 records, both directions, time of the same direction'"'"'s StarDict", " ×")
    report("yomitan_stardict_rss", "Yomitan, 1,000,000 records, both directions, peak memory of the same direction'"'"'s StarDict", " ×")
  }' "$results"
if [[ -s $sqlite_results ]]; then
  awk -F'\t' "$group_awk"'
    NR == FNR { if ($4 == "sqlite") floor[$1 SUBSEP $3] = $7; next }
    { printf "- SQLite through the library alone (ranvelt-sqlite-floor: the rows already made, in memory), %s records, %s:" \
        " %.1f ms (inserts %.1f, index %.1f) = %.2f × floor\n", group($1), $2 == "thai-japanese" ? "T→J" : "J→T", $5,
        $3, $4, $5 / floor[$1 SUBSEP $2] }
  ' "$results" "$sqlite_results"
fi
if [[ -s $window_results ]]; then
  awk '
    { for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
      name = sprintf("%s records, %s %s %s", v["records"], v["direction"] ? "J→T" : "T→J",
        v["format"] ? "csv" : "pdic", v["encoding"] ? "utf8" : "tis-sjis")
      if (v["records"] < 1000000) {
        small = small sprintf("%s%s %+.1f %% (%.1f against %.1f ms; %.2f ms in the points, %.2f of them at the first)",
                              small ? "; " : "", name, v["window_share_pct"], v["window_ms"], v["bare_ms"],
                              v["points_ms"], v["first_point_ms"])
        next
      }
      # Judged on the time in the window'"'"'s handling of the points over the
      # rest of the same run: the two arms'"'"' wall times, even by turns, still
      # drift a few per cent apart on a shared machine. The first point'"'"'s
      # pump draws the window disabled, a cost of the run'"'"'s start (as the
      # shorter runs show), so it is given apart.
      if (!n++ || v["later_points_share_pct"] > worst) {
        worst = v["later_points_share_pct"]; at = name; wall = v["window_share_pct"]
        detail = sprintf("%.2f %% with the first point, whose drawing took %.2f ms; %.2f ms in all the points of a %.1f ms run",
                         v["points_share_pct"], v["first_point_ms"], v["points_ms"], v["window_ms"])
      }
      if (!m++ || v["window_share_pct"] > worst_wall) { worst_wall = v["window_share_pct"]; at_wall = name } }
    END {
      if (n) {
        printf "- %s the window'"'"'s progress points, 1,000,000 records: %+.2f %% at %s (< 3 %%; %s; the most of %d cases)\n",
               worst < 3 ? "met:" : "MISSED:", worst, at, detail, n
        printf "- the window against a run that shows nothing, by turns, 1,000,000 records: %+.2f %% there, the most %+.2f %% at %s\n",
               wall, worst_wall, at_wall
      }
      # What a run of the window costs besides its points (drawing the frames
      # it disables and enables) outweighs them in a short run.
      if (small) printf "- the window, shorter runs (its fixed cost of about 3 ms a run included): %s\n", small
    }' "$window_results"
else
  echo "- not measured: the cost of the window's progress points (< 3 %), which needs Qt to build the window"
fi
