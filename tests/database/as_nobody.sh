#!/usr/bin/env bash
# Runs tests of a test program as the user nobody, where a test of
# permissions would only skip as root; as anyone else, as they are. Fails
# when a test still skips.
#   as_nobody.sh TEST_PROGRAM GTEST_FILTER
set -euo pipefail
program=$1
filter=$2
if [ "$(id -u)" -ne 0 ]; then
  exec "$program" --gtest_filter="$filter"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy where nobody can reach it, whatever the folders above the build allow.
cp "$program" "$work/tests"
mkdir "$work/tmp"
chown -R 65534:65534 "$work"
status=0
out=$(cd "$work" && RANVELT_TEST_TMP="$work/tmp" setpriv --reuid=65534 --regid=65534 --clear-groups \
  "$work/tests" --gtest_filter="$filter" 2>&1) || status=$?
echo "$out"
if grep -q '\[  SKIPPED \]' <<<"$out"; then
  echo "as_nobody.sh: skipped as nobody too" >&2
  exit 1
fi
exit "$status"
