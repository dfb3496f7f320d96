#!/usr/bin/env bash
# Builds the core's tests and the converter under the sanitizers and runs
# them: the core's tests, then whole conversions of every format in both
# directions, on the sample and on a database large enough for the helper
# threads (StarDict's, SQLite's, the Japanese-to-Thai tails and collator).
#   scripts/sanitize.sh address|thread
# address: AddressSanitizer with UndefinedBehaviorSanitizer, in build-asan;
# thread: ThreadSanitizer, in build-tsan ($RANVELT_SANITIZE_BUILD_DIR for
# another folder). Any report fails the run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
case "${1:-}" in
  address) flags=address,undefined; build=${RANVELT_SANITIZE_BUILD_DIR:-$root/build-asan} ;;
  thread) flags=thread; build=${RANVELT_SANITIZE_BUILD_DIR:-$root/build-tsan} ;;
  *) echo "usage: scripts/sanitize.sh address|thread" >&2; exit 2 ;;
esac
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

# Without -Werror: GCC's flow warnings misfire on the instrumented code; the
# plain build holds the warnings.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DRANVELT_SANITIZE="$flags" -DRANVELT_BUILD_UI=OFF -DRANVELT_BUILD_TESTS=ON -DRANVELT_BUILD_BENCH=ON \
  -DRANVELT_WERROR=OFF >/dev/null
core_tests=(ranvelt_platform_tests ranvelt_text_tests ranvelt_database_tests ranvelt_output_tests ranvelt_engine_tests)
cmake --build "$build" --parallel "$(nproc)" --target "${core_tests[@]}" ranvelt-convert ranvelt-make-bench-db

echo "== $flags: the core's tests"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" -L '^(platform|text|database|output|engine)$'

echo "== $flags: whole conversions"
work=$build/conversions
rm -rf "$work"
mkdir -p "$work"
"$build/bench/ranvelt-make-bench-db" 30000 "$work/big.dbf" >/dev/null
convert=$build/src/cli/ranvelt-convert
count=0
for db in "$root/samples/THAIDIC.dbf" "$work/big.dbf"; do
  name=$(basename "$db" .dbf)
  for direction in thai-japanese japanese-thai; do
    for format in pdic csv tsv sql stardict sqlite; do
      out=$work/$name-$direction-$format
      case "$format" in stardict) out+=.ifo ;; sqlite) out+=.sqlite ;; *) out+=.txt ;; esac
      encoding=()
      case "$format" in stardict|sqlite) ;; *) encoding=(-e utf8) ;; esac
      if ! "$convert" -q -d "$direction" -f "$format" "${encoding[@]}" "$db" "$out"; then
        echo "FAILED: $name $direction $format" >&2
        exit 1
      fi
      count=$((count + 1))
    done
  done
done
echo "$count conversions passed, 0 failed"
