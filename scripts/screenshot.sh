#!/usr/bin/env bash
# Builds the window and saves a picture of it as it opens, on Qt's
# offscreen platform (no display needed): docs/screenshot.png by default.
#   bash scripts/screenshot.sh [FILE]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${RANVELT_BUILD_DIR:-$root/build}
out=${1:-$root/docs/screenshot.png}
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target ranvelt >/dev/null
mkdir -p "$(dirname "$out")"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
  export XDG_RUNTIME_DIR
fi
# A fixed resolution and no screen scaling, so that the picture shows the
# window at its designed size (392 x 451 pixels at 96 dpi).
QT_QPA_PLATFORM=offscreen QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=96 \
  "$build/src/ui/ranvelt" --screenshot "$out"
echo "$out"
