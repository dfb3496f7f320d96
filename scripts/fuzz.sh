#!/usr/bin/env bash
# Builds the database reader's fuzz target with clang and runs it.
#   scripts/fuzz.sh [SECONDS]   (default 300)
# Build folder: build-fuzz (or $RANVELT_FUZZ_BUILD_DIR). The corpus grows in
# <build>/fuzz/corpus; crashes land in <build>/fuzz/artifacts.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-300}
build=${RANVELT_FUZZ_BUILD_DIR:-$root/build-fuzz}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRANVELT_BUILD_FUZZ=ON -DRANVELT_BUILD_UI=OFF -DRANVELT_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_dbf_reader fuzz_dbf_seeds

corpus=$build/fuzz/corpus
artifacts=$build/fuzz/artifacts
mkdir -p "$corpus" "$artifacts"
"$build/fuzz/fuzz_dbf_seeds" "$corpus"
cp "$root/samples/THAIDIC.dbf" "$corpus/sample.dbf"

args=("$corpus" -max_total_time="$seconds" -max_len=16384 -artifact_prefix="$artifacts/" -print_final_stats=1)
# RANVELT_FUZZ_JOBS=N runs N workers in parallel.
jobs=${RANVELT_FUZZ_JOBS:-1}
if ((jobs > 1)); then args+=(-fork="$jobs"); fi
"$build/fuzz/fuzz_dbf_reader" "${args[@]}"
