#!/usr/bin/env bash
# Builds the fuzz targets with clang (scripts/setup.sh --test installs it)
# and runs one or both on the corpus kept in fuzz/corpus/.
#   scripts/fuzz.sh [reader|conversion|all] [SECONDS]   (default: all, 300)
# Build folder: build-fuzz (or $RANVELT_FUZZ_BUILD_DIR). Each target starts
# from fuzz/corpus/<target> and the seeds made by code; what it finds grows
# <build>/fuzz/<target>/corpus, crashes land in <build>/fuzz/<target>/artifacts.
# RANVELT_FUZZ_JOBS=N runs N workers in parallel (libFuzzer's -fork).
# Exits non-zero when a target finds a crash.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
which=${1:-all}
seconds=${2:-300}
build=${RANVELT_FUZZ_BUILD_DIR:-$root/build-fuzz}
case "$which" in
  reader) targets=(reader) ;;
  conversion) targets=(conversion) ;;
  all) targets=(reader conversion) ;;
  *) echo "usage: scripts/fuzz.sh [reader|conversion|all] [SECONDS]" >&2; exit 2 ;;
esac

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRANVELT_BUILD_FUZZ=ON -DRANVELT_BUILD_UI=OFF -DRANVELT_BUILD_TESTS=OFF -DRANVELT_WERROR=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target fuzz_dbf_reader fuzz_conversion fuzz_seeds

seeds=$build/fuzz/seeds
mkdir -p "$seeds/reader" "$seeds/conversion"
"$build/fuzz/fuzz_seeds" "$seeds/reader" "$seeds/conversion"
cp "$root/samples/THAIDIC.dbf" "$seeds/reader/sample.dbf"

jobs=${RANVELT_FUZZ_JOBS:-1}
status=0
for target in "${targets[@]}"; do
  case "$target" in
    reader) binary=fuzz_dbf_reader; max_len=16384 ;;
    conversion) binary=fuzz_conversion; max_len=8192 ;;
  esac
  work=$build/fuzz/$target
  mkdir -p "$work/corpus" "$work/artifacts"
  args=("$work/corpus" "$root/fuzz/corpus/$target" "$seeds/$target" -max_total_time="$seconds" -max_len="$max_len"
        -rss_limit_mb=2048 -artifact_prefix="$work/artifacts/" -print_final_stats=1)
  if ((jobs > 1)); then args+=(-fork="$jobs"); fi
  echo "== $target: $seconds s, $jobs worker(s)"
  "$build/fuzz/$binary" "${args[@]}" || status=$?
done
exit "$status"
