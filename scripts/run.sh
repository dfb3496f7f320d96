#!/usr/bin/env bash
# Installs what building and running need, builds into build-run/ (or
# $RANVELT_RUN_BUILD_DIR; the tests build into build/), and starts Ranvelt:
# the window where a display answers, otherwise the command-line converter's
# summary of the sample database.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${RANVELT_RUN_BUILD_DIR:-$root/build-run}
bash "$root/scripts/setup.sh"
RANVELT_BUILD_DIR=$build bash "$root/scripts/build.sh" -DRANVELT_BUILD_TESTS=OFF

summary() {
  echo "$1: the command-line converter on the sample database." >&2
  local status=0
  "$build/src/cli/ranvelt-convert" --info "$root/samples/THAIDIC.dbf" || status=$?
  exit "$status"
}

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ ! -x "$build/src/ui/ranvelt" ]; then
  summary "No display"
fi

# A display that is set but does not answer only shows when Qt gives up on
# it and aborts. So the window's messages are held in a file (and shown when
# it closes), and a second shell waits for it, so that such an abort ends in
# the summary rather than in a core dump report.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
bash -c '"$@"; exit $?' ranvelt "$build/src/ui/ranvelt" "$@" 2>"$log" || status=$?
if ((status != 0)) && grep -q 'no Qt platform plugin could be initialized' "$log"; then
  summary "No usable display ($(head -n1 "$log"))"
fi
cat "$log" >&2
exit "$status"
