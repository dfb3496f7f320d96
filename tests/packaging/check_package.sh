#!/usr/bin/env bash
# Builds the Debian package from a build folder and holds it to the checks
# Debian applies: lintian without errors or warnings, desktop-file-validate,
# appstreamcli validate. Also the files lintian does not ask for, and the
# versions that must follow the package's.
#   check_package.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  exit 1
fi
debs=("$work"/*.deb)
deb=${debs[0]}
root=$work/root
# Everything below also goes to report.txt, which test.sh shows in the log.
exec > >(tee "$work/report.txt") 2>&1
dpkg-deb -x "$deb" "$root"
failed=0

echo "== lintian $(basename "$deb")"
# Info tags are shown, not failed on.
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || failed=1
grep -v 'running with root privileges' "$work/lintian.txt" || true

echo "== desktop-file-validate"
for f in "$root"/usr/share/applications/*.desktop; do
  desktop-file-validate "$f" && echo "${f#"$root"/}: valid" || failed=1
done

echo "== appstreamcli validate --no-net"
for f in "$root"/usr/share/metainfo/*.xml; do
  appstreamcli validate --no-net "$f" || failed=1
done

echo "== contents and versions"
for f in usr/share/doc/ranvelt/copyright usr/share/doc/ranvelt/changelog.gz \
         usr/share/bash-completion/completions/ranvelt-convert \
         usr/share/man/man1/ranvelt.1.gz usr/share/man/man1/ranvelt-convert.1.gz \
         usr/share/man/ja/man1/ranvelt.1.gz usr/share/man/ja/man1/ranvelt-convert.1.gz \
         usr/share/man/th/man1/ranvelt.1.gz usr/share/man/th/man1/ranvelt-convert.1.gz \
         usr/share/ranvelt/Help.html usr/share/ranvelt/Help.en.html usr/share/ranvelt/Help.th.html; do
  [ -f "$root/$f" ] || { echo "missing: $f"; failed=1; }
done
version=$(dpkg-deb -f "$deb" Version)
zcat "$root/usr/share/doc/ranvelt/changelog.gz" >"$work/changelog"
changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
release_version=$(grep -o '<release version="[^"]*"' "$root"/usr/share/metainfo/*.xml | head -n1 | cut -d'"' -f2)
for pair in "changelog:$changelog_version" "metainfo release:$release_version"; do
  if [ "${pair#*:}" != "$version" ]; then
    echo "the newest ${pair%%:*} entry is '${pair#*:}', the package is $version"
    failed=1
  fi
done
# The libraries opened at run time are out of dpkg-shlibdeps's sight.
depends=$(dpkg-deb -f "$deb" Depends)
# xdg-open opens the help and the link.
for p in 'libicu[0-9]+' 'libsqlite3-0' 'zlib1g' 'xdg-utils'; do
  grep -Eq "(^|, )$p( |,|$)" <<<"$depends" || { echo "Depends names no $p: $depends"; failed=1; }
done
# "Open with" hands the window the dBASE file.
entry=$root/usr/share/applications/org.ranvelt.Ranvelt.desktop
grep -qx 'Exec=ranvelt %f' "$entry" || { echo "the desktop entry takes no file: $(grep ^Exec= "$entry")"; failed=1; }
grep -q '^MimeType=.*application/x-dbf;' "$entry" || { echo "the desktop entry names no dBASE type"; failed=1; }
grep -q '<mediatype>application/x-dbf</mediatype>' "$root"/usr/share/metainfo/*.xml ||
  { echo "the metainfo names no dBASE type"; failed=1; }
if ((failed)); then
  echo "FAILED"
  exit 1
fi
echo "package $version: all checks passed"
