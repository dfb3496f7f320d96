#!/usr/bin/env bash
# Installs the Debian packages that are missing: those that building and
# running need, with --windows also those of the Windows cross build, and
# with --test those that the tests need (the Windows build's under Wine
# among them).
#   bash scripts/setup.sh [--test | --windows]
# run.sh calls it plain, windows.sh with --windows, test.sh with --test.
# One package a line.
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
  qt6-l10n-tools         # lrelease: the window's translations
  xdg-utils              # xdg-open: the help file and the link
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
  postgresql             # the postgresql dialect loaded into a private server
  sqlite3                # the sqlite dialect loaded by the sqlite3 shell
  python3-pandas         # pandas reads the Csv and Tsv header rows
  python3
  python3-jsonschema     # the Yomitan output's JSON held to a schema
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

# The Windows build: Debian's cross compiler, and what unpacks and builds
# the libraries' source packages.
windows_packages=(
  gcc-mingw-w64-x86-64-posix
  g++-mingw-w64-x86-64-posix
  dpkg-dev               # apt-get source unpacks with dpkg-source
  python3                # ICU's build
  tcl                    # SQLite's single-file source is made with tclsh
  zip
)
windows_test_packages=(
  wine64                 # the Windows programs and tests run under Wine
)

packages=("${run_packages[@]}")
case "${1:-}" in
  "") ;;
  --windows) packages+=("${windows_packages[@]}") ;;
  --test) packages+=("${test_packages[@]}" "${windows_packages[@]}" "${windows_test_packages[@]}") ;;
  *) echo "usage: bash scripts/setup.sh [--test | --windows]" >&2; exit 2 ;;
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
