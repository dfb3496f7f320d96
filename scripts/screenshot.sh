#!/usr/bin/env bash
# Builds the window and saves pictures of it as it opens, on Qt's offscreen
# platform (no display needed).
#   bash scripts/screenshot.sh                  docs/screenshot.png (Japanese),
#                                               docs/screenshot-thai.png with
#                                               the sample under a Thai name,
#                                               docs/screenshot-en.png and
#                                               docs/screenshot-th.png (the
#                                               English and Thai windows)
#   bash scripts/screenshot.sh FILE [ARGUMENT...]  one picture, with the
#                                               window's arguments (--lang,
#                                               the database chosen)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${RANVELT_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target ranvelt >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

# A fixed resolution and no screen scaling, so that the picture shows the
# window at its designed size (392 x 451 pixels at 96 dpi).
shoot() {
  local out=$1
  shift
  mkdir -p "$(dirname "$out")"
  QT_QPA_PLATFORM=offscreen QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=96 \
    "$build/src/ui/ranvelt" --screenshot "$out" "$@"
  echo "$out"
}

if [ $# -gt 0 ]; then
  out=$(realpath -m "$1")
  shift
  shoot "$out" "$@"
  exit 0
fi
shoot "$root/docs/screenshot.png" --lang ja
# Relative to the folder it is taken in, so that the box shows the Thai
# names alone, the same on every machine.
thai_folder=พจนานุกรมไทย
mkdir "$work/$thai_folder"
cp "$root/samples/THAIDIC.dbf" "$work/$thai_folder/คำศัพท์ไทย-ญี่ปุ่น.dbf"
(cd "$work" && shoot "$root/docs/screenshot-thai.png" --lang ja "$thai_folder/คำศัพท์ไทย-ญี่ปุ่น.dbf")
# The other languages with the database read, to show the file information.
cp "$root/samples/THAIDIC.dbf" "$work/THAIDIC.dbf"
(cd "$work" && shoot "$root/docs/screenshot-en.png" --lang en THAIDIC.dbf)
(cd "$work" && shoot "$root/docs/screenshot-th.png" --lang th "$thai_folder/คำศัพท์ไทย-ญี่ปุ่น.dbf")
