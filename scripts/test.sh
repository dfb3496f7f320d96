#!/usr/bin/env bash
# Installs what is missing (the test tools too), builds into build/ with
# warnings as errors, and runs every test (the window's on Qt's offscreen
# platform, the SQL server test on a private MariaDB server, the package
# checks on a package built from this folder), then the Windows build's
# under Wine. Then the core under the sanitizers (scripts/sanitize.sh) and
# each fuzz target for 60 s on its corpus (scripts/fuzz.sh);
# RANVELT_TEST_QUICK=1 leaves those out.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" --test
export RANVELT_BUILD_DIR=${RANVELT_BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh" -DRANVELT_BUILD_TESTS=ON -DRANVELT_WERROR=ON
export QT_QPA_PLATFORM=offscreen
report=$RANVELT_BUILD_DIR/tests/packaging/deb/report.txt
rm -f "$report"
status=0
ctest --test-dir "$RANVELT_BUILD_DIR" --output-on-failure --parallel "$(nproc)" "$@" || status=$?
# What the package validators said, also when they passed.
if [ -f "$report" ]; then
  echo
  echo "Package checks (tests/packaging/check_package.sh):"
  cat "$report"
fi
# The Windows build: cross-built with its libraries (kept in a cache outside
# the clone), its programs and tests run under Wine and held to this
# build's bytes. RANVELT_WINDOWS=0 leaves it out.
if [ "${RANVELT_WINDOWS:-1}" != 0 ]; then
  echo
  echo "The Windows build under Wine (scripts/windows.sh --tests, tests/windows/run.sh):"
  if ! bash "$root/scripts/windows.sh" --tests || ! bash "$root/tests/windows/run.sh"; then
    status=1
  fi
fi
if [ -z "${RANVELT_TEST_QUICK:-}" ]; then
  for step in "sanitize.sh address" "sanitize.sh thread" "fuzz.sh all 60"; do
    echo
    echo "== scripts/$step"
    start=$SECONDS
    # shellcheck disable=SC2086
    bash "$root"/scripts/$step || status=1
    echo "== scripts/$step: $((SECONDS - start)) s"
  done
fi
exit "$status"
