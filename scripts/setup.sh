#!/usr/bin/env bash
# Installs the Debian packages that are missing: those that building and
# running need, and with --test also those that the tests need.
#   bash scripts/setup.sh [--test]
# run.sh calls it plain, test.sh with --test. One package a line.
set -euo pipefail

run_packages=(
  cmake
  g++
  pkg-config
  ninja-build
  libicu-dev
  zlib1g-dev             # the StarDict output's dictzip file
  libsqlite3-dev         # the SQLite output
  qt6-base-dev
  qt6-translations-l10n  # Qt's own dialogs in Japanese
  libgl-dev
  fonts-noto-cjk         # Japanese captions
  fonts-thai-tlwg        # Thai paths and file names
)

test_packages=(
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  mariadb-server         # the SQL output loaded into a private server
  mariadb-client
  python3
  sdcv                   # a StarDict reader looks words up in the StarDict output
  dictzip                # its check of the compressed articles
  xvfb                   # the window on a real X server
  xauth
  dpkg-dev               # cpack's dependency list, the changelog check
  lintian                # the package checks
  desktop-file-utils
  appstream
  clang                  # the fuzz targets (scripts/fuzz.sh)
  libclang-rt-14-dev     # libFuzzer and clang's sanitizer runtimes
)

packages=("${run_packages[@]}")
case "${1:-}" in
  "") ;;
  --test) packages+=("${test_packages[@]}") ;;
  *) echo "usage: bash scripts/setup.sh [--test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
