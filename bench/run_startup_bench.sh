#!/usr/bin/env bash
# Start-up cost: times whole ranvelt-convert processes on a 2-record and a
# 28,514-record database in both directions, by turns with the I/O floor and
# the start-up floor (the converter's libraries loaded, nothing done), and
# prints a Markdown table and the start-up targets. A second converter
# (RANVELT_BENCH_BASELINE, e.g. one built from an older commit) is timed in
# the same turns, for a before/after comparison.
#
# Settings (environment):
#   RANVELT_BENCH_SIZES      record counts          (default "2 28514")
#   RANVELT_BENCH_RUNS       timed runs per command (default 41; one warm-up)
#   RANVELT_BENCH_BUILD_DIR  build folder           (default build-bench-release)
#   RANVELT_BENCH_BASELINE   another ranvelt-convert to time beside this one
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${RANVELT_BENCH_BUILD_DIR:-$root/build-bench-release}
sizes=${RANVELT_BENCH_SIZES:-"2 28514"}
runs=${RANVELT_BENCH_RUNS:-41}
baseline=${RANVELT_BENCH_BASELINE:-}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRANVELT_BUILD_BENCH=ON \
  -DRANVELT_BUILD_UI=OFF -DRANVELT_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target ranvelt-convert ranvelt-make-bench-db ranvelt-io-floor ranvelt-load-floor \
  ranvelt-measure >/dev/null

convert=$build/src/cli/ranvelt-convert
measure=$build/bench/ranvelt-measure
work=$(mktemp -d "${TMPDIR:-/tmp}/ranvelt-startup.XXXXXX")
trap 'rm -rf "$work"' EXIT


echo "| Records | Command | Median ms | Min ms | Max ms | Peak RSS MiB | × floor |"
echo "|---:|---|---:|---:|---:|---:|---:|"
targets=()
for size in $sizes; do
  db=$work/db-$size.dbf
  "$build/bench/ranvelt-make-bench-db" "$size" "$db"
  names=(floor)
  commands=("$build/bench/ranvelt-io-floor" "$db" "$work/out")
  # The libraries' share, once: it does not depend on the database.
  if [[ -z ${loaded:-} ]]; then
    names+=("libraries only")
    commands+=(::: "$build/bench/ranvelt-load-floor")
    loaded=1
  fi
  for direction in thai-japanese japanese-thai; do
    names+=("$direction")
    commands+=(::: "$convert" -q -d "$direction" "$db" "$work/out")
    [[ -z $baseline ]] && continue
    names+=("$direction (baseline)")
    commands+=(::: "$baseline" -q -d "$direction" "$db" "$work/out")
  done
  # The converter reports its count on stderr even when quiet.
  if ! "$measure" --runs "$runs" --remove "$work/out" -- "${commands[@]}" >"$work/lines" 2>"$work/stderr"; then
    grep -v '^ranvelt-convert: ' "$work/stderr" >&2
    exit 1
  fi
  mapfile -t lines <"$work/lines"
  floor_ms=$(sed -n 's/.*median_ms=\([^ ]*\).*/\1/p' <<<"${lines[0]}")
  for i in "${!lines[@]}"; do
    awk -v size="$size" -v name="${names[i]}" -v floor="$floor_ms" '{
      for (f = 1; f <= NF; ++f) { split($f, kv, "="); v[kv[1]] = kv[2] }
      printf "| %s | %s | %.2f | %.2f | %.2f | %.1f | %.2f |\n", size, name, v["median_ms"], v["min_ms"], v["max_ms"],
        v["peak_rss_kib"] / 1024, v["median_ms"] / floor
    }' <<<"${lines[i]}"
  done
  for i in "${!lines[@]}"; do
    [[ ${names[i]} == thai-japanese || ${names[i]} == japanese-thai ]] || continue
    limit=""
    [[ $size == 2 ]] && limit=2.5
    [[ $size == 28514 && ${names[i]} == thai-japanese ]] && limit=12
    [[ $size == 28514 && ${names[i]} == japanese-thai ]] && limit=25
    [[ -n $limit ]] || continue
    ms=$(sed -n 's/.*median_ms=\([^ ]*\).*/\1/p' <<<"${lines[i]}")
    verdict=$(awk -v ms="$ms" -v limit="$limit" 'BEGIN { print ms <= limit ? "met:" : "MISSED:" }')
    targets+=("- $verdict ${names[i]}, $size records, whole process: $ms ms (≤ $limit ms)")
  done
done

echo
echo "Machine: $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n 1), Linux $(uname -r);" \
  "median of $runs runs after one warm-up, all commands by turns."
echo
echo "Targets:"
printf '%s\n' "${targets[@]}"
