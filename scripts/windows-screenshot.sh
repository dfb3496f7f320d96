#!/usr/bin/env bash
# A picture of ranvelt.exe as Windows shows it, under Wine on a private X
# server, in Wine's own desktop window (title bar and all):
#   bash scripts/windows.sh && bash scripts/windows-screenshot.sh [FILE]
# FILE defaults to docs/screenshot-windows.png.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-$root/docs/screenshot-windows.png}")
package=$(find "${RANVELT_WINDOWS_BUILD_DIR:-$root/build-windows}" -maxdepth 1 -type d -name 'ranvelt-*-windows-x64' | head -1)
[ -n "$package" ] || { echo "no Windows build: run bash scripts/windows.sh first" >&2; exit 1; }

missing=()
for p in wine64 xvfb x11-apps netpbm; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d)
display=:$((100 + RANDOM % 100))
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=$display
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
/usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
(cd "$package" && /usr/lib/wine/wine64 explorer /desktop=ranvelt,560x560 ranvelt.exe >/dev/null 2>&1 &)
sleep 8  # Wine's desktop, then the window
mkdir -p "$(dirname "$out")"
xwd -root -silent | xwdtopnm 2>/dev/null | pamcut -left 0 -top 0 -width 560 -height 560 | pnmtopng >"$out"
echo "$out"
