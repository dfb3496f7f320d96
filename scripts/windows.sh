#!/usr/bin/env bash
# Cross-builds Ranvelt for 64-bit Windows on Debian and packs it in a zip.
#   bash scripts/windows.sh              libraries (cached), both programs,
#                                        build-windows/ranvelt-<version>-windows-x64.zip
#   bash scripts/windows.sh --libraries  the libraries alone
#   bash scripts/windows.sh --tests      also the Windows builds of the tests
#                                        (tests/windows/run.sh runs them)
# zlib, SQLite, ICU and Qt's qtbase are built from Debian's own source
# packages, at the versions this machine's Linux build uses, with Debian's
# mingw-w64 (POSIX threads). Their builds are kept in
# $RANVELT_WINDOWS_CACHE (default ~/.cache/ranvelt-windows), one folder per
# library and version, so that a second run builds only Ranvelt.
# RANVELT_JOBS sets the parallel jobs (default: every core).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${RANVELT_WINDOWS_BUILD_DIR:-$root/build-windows}
cache=${RANVELT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ranvelt-windows}
jobs=${RANVELT_JOBS:-$(nproc)}
triple=x86_64-w64-mingw32
toolchain=$root/cmake/mingw-w64.cmake
only_libraries=0
tests=OFF
case "${1:-}" in
  "") ;;
  --libraries) only_libraries=1 ;;
  --tests) tests=ON ;;
  *) echo "usage: bash scripts/windows.sh [--libraries | --tests]" >&2; exit 2 ;;
esac

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# What the Linux build needs (its tools generate the tables the Windows
# build compiles in), the cross toolchain and the source tools; Wine for the
# tests.
if [ "$tests" = ON ]; then
  bash "$root/scripts/setup.sh" --test
else
  bash "$root/scripts/setup.sh" --windows
fi

# The source version a Linux library package was built from.
source_version() {
  dpkg-query -W -f='${source:Version}' "$1"
}

# apt-get source needs deb-src entries; Debian's images come without them.
ensure_source_entries() {
  if apt-get source --print-uris -qq zlib >/dev/null 2>&1; then return; fi
  local list=/etc/apt/sources.list.d/ranvelt-deb-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$list" >/dev/null
  else
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $sudo tee /etc/apt/sources.list.d/ranvelt-deb-src.list >/dev/null
  fi
  echo "Added Debian's source entries: $(ls /etc/apt/sources.list.d/ranvelt-deb-src.*)"
  $sudo apt-get update -qq
}

# Unpacks Debian's source package NAME=VERSION into a new folder, printed.
fetch_source() {
  local dir
  dir=$(mktemp -d "$sources/source.XXXXXX")
  (cd "$dir" && apt-get source -qq "$1=$2" >/dev/null 2>&1) || {
    echo "apt-get source $1=$2 failed" >&2
    exit 1
  }
  find "$dir" -mindepth 1 -maxdepth 1 -type d
}

toolchain_version=$($triple-g++-posix -dumpfullversion)
# One library's cache folder: its name, its source version, the compiler's
# version and the recipe's, which goes up whenever its build below changes.
prefix_for() {
  echo "$cache/$1-${2//:/_}-mingw$toolchain_version-r$3"
}

build_zlib() {
  local src
  src=$(fetch_source zlib "$zlib_version")
  # Debian's source leaves out zlib's Windows makefiles; its library is
  # these files.
  local f objects=()
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
    inflate inftrees trees uncompr zutil; do
    $triple-gcc-posix -O2 -Wall -c "$src/$f.c" -o "$src/$f.o"
    objects+=("$src/$f.o")
  done
  $triple-ar rcs "$src/libz.a" "${objects[@]}"
  mkdir -p "$1/lib" "$1/include"
  cp "$src/libz.a" "$1/lib/"
  cp "$src/zlib.h" "$src/zconf.h" "$1/include/"
  rm -rf "$(dirname "$src")"
}

build_sqlite() {
  local src
  src=$(fetch_source sqlite3 "$sqlite_version")
  # The single-file source, made as SQLite's own build makes it.
  mkdir "$src/host"
  (cd "$src/host" && ../configure -q >/dev/null && make -s sqlite3.c >/dev/null)
  # Debian's compile options, so that the files it writes are the Linux
  # build's bytes.
  local options
  options=$(sed -n '/^export CFLAGS += /,/[^\\]$/p' "$src/debian/rules" | grep -o -- '-DSQLITE_[A-Z0-9_]*\(=[0-9]*\)\?')
  # shellcheck disable=SC2086
  $triple-gcc-posix -O2 -fno-strict-aliasing $options -c "$src/host/sqlite3.c" -o "$src/host/sqlite3.o"
  mkdir -p "$1/lib" "$1/include"
  $triple-ar rcs "$1/lib/libsqlite3.a" "$src/host/sqlite3.o"
  cp "$src/host/sqlite3.h" "$src/host/sqlite3ext.h" "$1/include/"
  echo "$options" >"$1/compile-options.txt"
  rm -rf "$(dirname "$src")"
}

build_icu() {
  local src
  src=$(fetch_source icu "$icu_version")
  local icu=$src/source
  # ICU's own tools, for this machine, which the cross build runs.
  mkdir "$src/native"
  (cd "$src/native" && "$icu/configure" -q --disable-tests --disable-samples --disable-extras \
    --disable-layoutex --disable-icuio --disable-shared --enable-static >/dev/null &&
    make -s -j"$jobs") >"$src/native.log" 2>&1 || { tail -30 "$src/native.log" >&2; exit 1; }
  # The data cut to what the program asks ICU for: the Japanese collation
  # and what it falls back on. Debian's source carries ICU's data as one
  # built file, not its sources, so the cut is made with ICU's own icupkg.
  local dat=$icu/data/in/icudt${icu_major}l.dat
  local items=$src/items.txt
  sed -e 's/#.*//' -e 's/[[:space:]]*$//' -e '/^$/d' "$root/cmake/icu-data-items.txt" >"$items"
  sed -n 's|/[^/]*$||p' "$items" | sort -u | sed "s|^|$src/items/|" | xargs mkdir -p
  "$src/native/bin/icupkg" -tl -d "$src/items" -x "$items" "$dat" >/dev/null
  mkdir "$src/cut"
  "$src/native/bin/icupkg" -tl -s "$src/items" -a "$items" new "$src/cut/$(basename "$dat")" >/dev/null
  cp "$src/cut/$(basename "$dat")" "$dat"
  mkdir "$src/windows"
  (cd "$src/windows" && CC=$triple-gcc-posix CXX=$triple-g++-posix CFLAGS=-O2 CXXFLAGS=-O2 \
    "$icu/configure" -q --host=$triple --with-cross-build="$src/native" \
    --prefix="$1" --enable-static --disable-shared --disable-tools --disable-tests \
    --disable-samples --disable-extras --disable-layoutex --disable-icuio \
    --with-data-packaging=static >/dev/null &&
    make -s -j"$jobs" && mkdir -p "$1/bin" && make -s install) >"$src/windows.log" 2>&1 ||
    { tail -30 "$src/windows.log" >&2; exit 1; }
  # ICU's install puts the static data library with the DLLs it has none of,
  # and a stub of it where the linker looks.
  mv "$1/bin/sicudt.a" "$1/lib/libsicudt.a"
  cp "$items" "$1/data-items.txt"
  rm -rf "$(dirname "$src")"
}

build_qt() {
  local src
  src=$(fetch_source qt6-base "$qt_version")
  # Core, Gui, Widgets, the Windows platform plugin and Qt Test, with the
  # third-party libraries Qt carries; the host's Qt 6 (the same version)
  # gives moc, rcc and uic. Tablets are left out: Debian's source has no
  # header for their interface (it is not free). Direct2D stays: Qt Gui's
  # DirectWrite font database is built only with it.
  cmake -S "$src" -B "$src/windows" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -print-multiarch)/cmake" \
    -DCMAKE_INSTALL_PREFIX="$1" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_opengl=ON \
    -DFEATURE_openssl=OFF -DFEATURE_icu=OFF -DFEATURE_sql_sqlite=OFF \
    -DFEATURE_tabletevent=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_md4c=OFF >"$src/configure.log" 2>&1 ||
    { tail -40 "$src/configure.log" >&2; exit 1; }
  cmake --build "$src/windows" --parallel "$jobs" >"$src/build.log" 2>&1 ||
    { grep -B5 -A20 -m3 'error' "$src/build.log" | head -80 >&2; exit 1; }
  cmake --install "$src/windows" >/dev/null
  cp "$src/configure.log" "$1/configure.log"
  rm -rf "$(dirname "$src")"
}

# Builds library NAME into its cache folder unless it is there.
cached() {
  local name=$1 prefix=$2
  if [ -f "$prefix/.complete" ]; then
    echo "$name: $prefix (cached)"
    return
  fi
  echo "$name: building into $prefix"
  rm -rf "$prefix"
  mkdir -p "$prefix"
  local start=$SECONDS
  "build_$name" "$prefix"
  touch "$prefix/.complete"
  echo "$name: built in $((SECONDS - start)) s"
}

mkdir -p "$cache"
# The unpacked sources of this run, gone when it ends, also after a failure.
sources=$(mktemp -d "$cache/sources.XXXXXX")
trap 'rm -rf "$sources"' EXIT
ensure_source_entries
zlib_version=$(source_version zlib1g-dev)
sqlite_version=$(source_version libsqlite3-dev)
icu_version=$(source_version libicu-dev)
icu_major=${icu_version%%.*}
qt_version=$(source_version qt6-base-dev)
zlib_prefix=$(prefix_for zlib "$zlib_version" 1)
sqlite_prefix=$(prefix_for sqlite "$sqlite_version" 1)
icu_prefix=$(prefix_for icu "$icu_version" 1)
qt_prefix=$(prefix_for qt "$qt_version" 1)
cached zlib "$zlib_prefix"
cached sqlite "$sqlite_prefix"
cached icu "$icu_prefix"
cached qt "$qt_prefix"
((only_libraries)) && exit 0

# The generators of the tables and of the catalogue of translated texts, for
# this machine: the tables are worked out through this machine's ICU, the
# same version.
# With the tests, also the Linux converter the Windows one is held to, and
# the generator of their databases.
host=$out/host
host_targets=(ranvelt-cp932-tables-gen ranvelt-unicode-tables-gen ranvelt-catalogue-gen)
[ "$tests" = ON ] && host_targets+=(ranvelt-convert ranvelt-make-bench-db)
cmake -S "$root" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRANVELT_BUILD_UI=OFF \
  -DRANVELT_BUILD_TESTS=OFF -DRANVELT_BUILD_BENCH="$tests" >/dev/null
cmake --build "$host" --parallel "$jobs" --target "${host_targets[@]}" >/dev/null

# The tests are listed when run (tests/windows/run.sh runs them under Wine),
# not at build time.
cross=$out/cross
prefixes="$zlib_prefix;$sqlite_prefix;$icu_prefix;$qt_prefix"
cmake -S "$root" -B "$cross" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_FIND_ROOT_PATH="$prefixes" -DCMAKE_PREFIX_PATH="$prefixes" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -print-multiarch)/cmake" \
  -DICU_ROOT="$icu_prefix" -DICU_UC_LIBRARY_RELEASE="$icu_prefix/lib/libsicuuc.a" \
  -DICU_I18N_LIBRARY_RELEASE="$icu_prefix/lib/libsicuin.a" \
  -DICU_DATA_LIBRARY_RELEASE="$icu_prefix/lib/libsicudt.a" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DRANVELT_ICU_STATIC=ON -DRANVELT_WERROR=ON \
  -DRANVELT_CP932_GENERATOR="$host/ranvelt-cp932-tables-gen" \
  -DRANVELT_UNICODE_GENERATOR="$host/ranvelt-unicode-tables-gen" \
  -DRANVELT_CATALOGUE_GENERATOR="$host/ranvelt-catalogue-gen" \
  -DRANVELT_BUILD_TESTS="$tests" -DRANVELT_GTEST_SOURCE_DIR=/usr/src/googletest \
  -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/lib/wine/wine64 \
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null
cmake --build "$cross" --parallel "$jobs"
# Qt Test and the platform plugins beside the window's tests; the zip
# carries neither Qt Test nor the offscreen plugin.
if [ "$tests" = ON ]; then
  mkdir -p "$cross/tests/ui/platforms" "$cross/tests/ui/styles"
  cp "$qt_prefix/bin/Qt6Test.dll" "$cross/tests/ui/"
  cp "$qt_prefix"/plugins/platforms/{qoffscreen,qwindows}.dll "$cross/tests/ui/platforms/"
  cp "$qt_prefix/plugins/styles/qwindowsvistastyle.dll" "$cross/tests/ui/styles/"
fi

# ---- The zip --------------------------------------------------------------
version=$(sed -n 's/^project(Ranvelt VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name=ranvelt-$version-windows-x64
stage=$out/$name
rm -rf "$stage" "$out/$name.zip"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/translations"
cp "$cross/src/cli/ranvelt-convert.exe" "$cross/src/ui/ranvelt.exe" "$root/src/ui/Help.html" "$stage/"
cp "$qt_prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt_prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"

# The DLLs that the programs and plugins import, found among Qt's and the
# compiler's; the rest come with Windows.
dll_folders=("$qt_prefix/bin" "$(dirname "$($triple-g++-posix -print-file-name=libstdc++-6.dll)")"
  "/usr/$triple/lib")
imports() { $triple-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
queue=("$stage"/*.exe "$stage"/platforms/*.dll "$stage"/styles/*.dll)
while ((${#queue[@]})); do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  for dll in $(imports "$file"); do
    [ -e "$stage/$dll" ] && continue
    for folder in "${dll_folders[@]}"; do
      if [ -f "$folder/$dll" ]; then
        cp "$folder/$dll" "$stage/"
        queue+=("$stage/$dll")
        break
      fi
    done
  done
done

# Without their symbols: a third of the size.
find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec $triple-strip --strip-unneeded {} +

# Qt's own texts in Japanese (its dialogs' buttons), from the Linux package:
# the same files serve every system. Ranvelt's own translations go beside
# them, once there are any.
cp /usr/share/qt6/translations/qtbase_ja.qm "$stage/translations/"
for qm in "$cross"/translations/*.qm; do
  [ -f "$qm" ] && cp "$qm" "$stage/translations/"
done
cp "$root/LICENSE" "$stage/LICENSE.txt"
cp "$root/README.md" "$stage/README.md"
cp "$root/packaging/windows/README-Windows.txt" "$stage/"
# CR LF for Notepad.
sed -i 's/$/\r/' "$stage/README-Windows.txt" "$stage/LICENSE.txt"
(cd "$out" && rm -f "$name.zip" && TZ=UTC zip -qrX "$name.zip" "$name")
echo "$out/$name.zip"
