#!/usr/bin/env bash
# Installs what is missing, builds, and starts Ranvelt: the window where
# there is a display, otherwise the command-line converter's summary of the
# sample database.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" -DRANVELT_BUILD_TESTS=OFF
build=${RANVELT_BUILD_DIR:-$root/build}
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build/src/ui/ranvelt" ]; then
  exec "$build/src/ui/ranvelt" "$@"
fi
echo "No display: the command-line converter on the sample database." >&2
exec "$build/src/cli/ranvelt-convert" --info "$root/samples/THAIDIC.dbf"
