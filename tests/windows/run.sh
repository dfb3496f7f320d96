#!/usr/bin/env bash
# The Windows build under Wine, held to the Linux build of the same tree:
# every output of ranvelt-convert.exe (the one in the zip's folder, with
# only the DLLs the zip carries) must be the Linux converter's bytes, its
# error cases the same exit statuses and messages; then the Windows builds
# of the unit tests and the window's tests.
#   bash scripts/windows.sh --tests && bash tests/windows/run.sh
# RANVELT_WINDOWS_SEED picks other generated databases (default 20050215);
# RANVELT_WINDOWS_DATABASES limits the conversions to some of them (sample,
# generated-2, generated-28514, generated-100000).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=${RANVELT_WINDOWS_BUILD_DIR:-$root/build-windows}
jobs=${RANVELT_JOBS:-$(nproc)}
seed=${RANVELT_WINDOWS_SEED:-20050215}
linux=$out/host/src/cli/ranvelt-convert
package=$(find "$out" -maxdepth 1 -type d -name 'ranvelt-*-windows-x64' | head -1)
windows=$package/ranvelt-convert.exe
for f in "$linux" "$windows" "$out/host/bench/ranvelt-make-bench-db"; do
  [ -x "$f" ] || [ -f "$f" ] || { echo "missing $f: run bash scripts/windows.sh --tests first" >&2; exit 1; }
done

# The same language for both builds: Wine hands the variables on, and
# without them Windows would speak the language of Wine's user (English).
export LANG=C.UTF-8
unset LC_ALL LC_MESSAGES LANGUAGE

work=$(mktemp -d /tmp/ranvelt-windows-test.XXXXXX)
cleanup() {
  WINEPREFIX=$work/wine /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
echo "Wine: $($wine --version); prefix $WINEPREFIX"
$wine wineboot -i >/dev/null 2>&1 || true
/usr/lib/wine/wineserver -p || true  # kept running: each start then takes a fraction of a second

# Runs a command in a folder; its output, error output and exit status go to
# files there.
run_in() {
  local dir=$1 status=0
  shift
  (cd "$dir" && "$@" >stdout 2>stderr) || status=$?
  echo "$status" >"$dir/status"
}

# A path as Windows programs name it (Z: is the root folder).
winepath_of() { echo "Z:${1//\//\\}"; }

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() {
  failed=$((failed + 1))
  echo "FAIL: $*"
}

# ---- The databases ----------------------------------------------------------
dbs=$work/databases
mkdir -p "$dbs"
cp "$root/samples/THAIDIC.dbf" "$dbs/sample.dbf"
for n in 2 28514 100000; do
  "$out/host/bench/ranvelt-make-bench-db" --seed "$seed" "$n" "$dbs/generated-$n.dbf"
done
echo "Databases: sample, and 2, 28,514 and 100,000 records from seed $seed"

# ---- Conversions, byte for byte --------------------------------------------
# One case a line: database, then the options and the output name. Each
# runs in a folder of its own, the database given as ../NAME, so that both
# builds see the same relative names.
cases=$work/cases.txt
: >"$cases"
option_sets=("" "--no-english --no-pos" "--pos-english")
for db in ${RANVELT_WINDOWS_DATABASES:-sample generated-2 generated-28514 generated-100000}; do
  for direction in thai-japanese japanese-thai; do
    for format in pdic csv tsv sql; do
      for encoding in tis-sjis utf8 utf16 utf16be thaifont; do
        for options in "${option_sets[@]}"; do
          echo "$db -d $direction -f $format -e $encoding $options out.$format" >>"$cases"
        done
      done
      echo "$db -d $direction -f $format -e utf8 --bom --pos-japanese out.$format" >>"$cases"
      echo "$db -d $direction -f $format -e utf16 --no-bom out.$format" >>"$cases"
    done
    for options in "${option_sets[@]}" "--title ไทย-日本語"; do
      echo "$db -d $direction -f stardict $options dict.ifo" >>"$cases"
      echo "$db -d $direction -f sqlite $options dict.sqlite" >>"$cases"
    done
  done
done

# Runs one case with both builds and compares every file, the exit status,
# standard output and standard error.
compare_case() {
  local line=$1 id=$2
  local db=${line%% *} args=${line#* }
  local dir=$work/runs/$id
  mkdir -p "$dir/linux/run" "$dir/windows/run"
  cp "$dbs/$db.dbf" "$dir/linux/$db.dbf"
  cp "$dbs/$db.dbf" "$dir/windows/$db.dbf"
  local name=${args##* } options=${args% *}
  # shellcheck disable=SC2086
  run_in "$dir/linux/run" "$linux" $options "../$db.dbf" "$name"
  # shellcheck disable=SC2086
  run_in "$dir/windows/run" $wine "$windows" $options "../$db.dbf" "$name"
  # The converter always says why it fails. Ended at status 1 having said
  # nothing, the Windows process never got to run: under a loaded machine
  # Wine loses about one start in a thousand so. Such a case runs again
  # once, and the summary counts it.
  if [ "$(cat "$dir/windows/run/status")" = 1 ] && [ ! -s "$dir/windows/run/stderr" ] &&
    [ ! -s "$dir/windows/run/stdout" ]; then
    echo "retried $id: $line" >&2
    rm -rf "$dir/windows/run" && mkdir -p "$dir/windows/run"
    # shellcheck disable=SC2086
    run_in "$dir/windows/run" $wine "$windows" $options "../$db.dbf" "$name"
  fi
  if diff -r "$dir/linux" "$dir/windows" >"$dir/diff" 2>&1; then
    echo "ok $id"
    rm -rf "$dir"
  else
    echo "differs $id: $line ($(head -c 300 "$dir/diff" | tr '\n' ' '))"
  fi
}
export -f compare_case run_in
export work dbs linux windows wine
start=$SECONDS
results=$work/results.txt
awk '{ print NR " " $0 }' "$cases" |
  xargs -P "$jobs" -L 1 bash -c 'compare_case "$*" "$0"' >"$results" 2>"$work/retried.txt"
while read -r word rest; do
  if [ "$word" = ok ]; then pass; else fail "$word $rest"; fi
done <"$results"
echo "Conversions: $(wc -l <"$cases") cases in $((SECONDS - start)) s;" \
  "$(grep -c '^retried' "$work/retried.txt" || true) of them started again after Wine lost their start"
grep '^retried' "$work/retried.txt" || true

# Standard input and output, "-", in binary mode.
for options in "-f csv -e utf16" "-d japanese-thai -f pdic -e tis-sjis" "-f sql -e utf8 --bom"; do
  # shellcheck disable=SC2086
  "$linux" $options - - <"$dbs/generated-28514.dbf" >"$work/linux.out" 2>/dev/null || true
  # shellcheck disable=SC2086
  $wine "$windows" $options - - <"$dbs/generated-28514.dbf" >"$work/windows.out" 2>/dev/null || true
  if cmp -s "$work/linux.out" "$work/windows.out"; then pass; else fail "standard streams: $options"; fi
done

# ---- Error cases: the same status and the same words ------------------------
errors=$work/errors
mkdir -p "$errors/linux" "$errors/windows"
for side in linux windows; do
  cp "$dbs/sample.dbf" "$errors/$side/THAIDIC.dbf"
  printf 'no database at all\n' >"$errors/$side/notes.dbf"
  head -c 100 "$dbs/sample.dbf" >"$errors/$side/cut.dbf"
  mkdir "$errors/$side/folder.txt"
done
error_cases=(
  "missing.dbf out.txt"
  "notes.dbf out.txt"
  "cut.dbf out.txt"
  "THAIDIC.dbf THAIDIC.dbf"
  "-f stardict THAIDIC.ifo THAIDIC.dbf"
  "THAIDIC.dbf folder.txt"
  "folder.txt out.txt"
  "--format xml THAIDIC.dbf out.txt"
  "-f stardict --bom THAIDIC.dbf out.ifo"
  "THAIDIC.dbf"
  "--info THAIDIC.dbf"
  "--lang en missing.dbf out.txt"
  "--lang th notes.dbf out.txt"
  "--lang en -f stardict --bom THAIDIC.dbf out.ifo"
  "--lang th --help"
  "--help"
  "--version"
)
for args in "${error_cases[@]}"; do
  # shellcheck disable=SC2086
  run_in "$errors/linux" "$linux" $args
  # shellcheck disable=SC2086
  run_in "$errors/windows" $wine "$windows" $args
  same=1
  for f in status stdout stderr; do
    cmp -s "$errors/linux/$f" "$errors/windows/$f" || same=0
  done
  if ((same)); then
    pass
  else
    fail "error case '$args': Linux $(cat "$errors/linux/status") $(head -c 200 "$errors/linux/stderr") / Windows $(cat "$errors/windows/status") $(head -c 200 "$errors/windows/stderr")"
  fi
done

# ---- Windows alone ----------------------------------------------------------
win=$work/windows-only
mkdir -p "$win"
cp "$dbs/sample.dbf" "$win/THAIDIC.dbf"
"$linux" "$dbs/sample.dbf" "$work/expected.txt" >/dev/null 2>&1
# Device names are refused, and nothing is written.
for name in CON nul.txt COM1.csv Lpt3 'aux .txt'; do
  run_in "$win" $wine "$windows" THAIDIC.dbf "$name"
  if [ "$(cat "$win/status")" = 1 ] && grep -q 'Windows がデバイスに使う名前です' "$win/stderr" &&
    [ "$(ls "$win")" = "$(printf 'THAIDIC.dbf\nstatus\nstderr\nstdout')" ]; then
    pass
  else
    fail "device name $name: status $(cat "$win/status"), $(cat "$win/stderr"), files $(ls "$win" | tr '\n' ' ')"
  fi
done
# The same file by another spelling: letter case, a drive letter, the long
# form, a second name of the same file.
ln "$win/THAIDIC.dbf" "$win/second-name.dbf"
for output in thaidic.DBF 'Z:'"$(echo "$win" | tr / '\\')"'\THAIDIC.dbf' '\\?\Z:'"$(echo "$win" | tr / '\\')"'\THAIDIC.dbf' second-name.dbf; do
  run_in "$win" $wine "$windows" THAIDIC.dbf "$output"
  if [ "$(cat "$win/status")" = 2 ] && cmp -s "$win/THAIDIC.dbf" "$dbs/sample.dbf"; then
    pass
  else
    fail "same file as $output: status $(cat "$win/status"), $(cat "$win/stderr")"
  fi
done
rm -f "$win/second-name.dbf"
# Thai and Japanese names, drive letters, the long form, a path past the
# old 260-character limit; an existing output replaced.
deep=$win/$(printf 'folder-%02d/' $(seq 1 30))
mkdir -p "$deep"
cp "$dbs/sample.dbf" "$win/พจนานุกรม.dbf"
zdir='Z:'$(echo "$win" | tr / '\\')
zdeep='\\?\Z:'$(echo "$deep" | tr / '\\')
echo old >"$win/辞書.txt"
for pair in "พจนานุกรม.dbf|辞書.txt|$win/辞書.txt" "$zdir\\THAIDIC.dbf|$zdir\\ไทย.txt|$win/ไทย.txt" \
  "\\\\?\\$zdir\\THAIDIC.dbf|$zdeep辞書.txt|$deep/辞書.txt"; do
  IFS='|' read -r input output result <<<"$pair"
  rm -f "$result.new"
  run_in "$win" $wine "$windows" "$input" "$output"
  if [ "$(cat "$win/status")" = 0 ] && cmp -s "$result" "$work/expected.txt"; then
    pass
  else
    fail "names $input -> $output: status $(cat "$win/status"), $(cat "$win/stderr")"
  fi
done
if [ -z "$(find "$win" -name '*.tmp')" ]; then pass; else fail "temporary files left: $(find "$win" -name '*.tmp')"; fi

# Ctrl+C: Wine hands SIGINT to the console's handlers as Ctrl+C. Sent once
# the temporary file is there, i.e. mid-run, and again until the program has
# ended (a second one ends it at once, removing the temporary file too): the
# old file stays, no temporary file is left, and the status is 130.
"$out/host/bench/ranvelt-make-bench-db" --seed "$seed" 400000 "$work/large.dbf"
printf 'the file that was there before\n' >"$win/kept.txt"
cp "$win/kept.txt" "$work/kept.txt"
(cd "$win" && exec $wine "$windows" -d japanese-thai -f sql -e utf16 "$work/large.dbf" kept.txt \
  >stdout 2>stderr) &
runner=$!
for _ in $(seq 1 400); do
  [ -n "$(find "$win" -name '.kept.txt.ranvelt-*.tmp' 2>/dev/null)" ] && break
  sleep 0.02
done
while kill -INT "$runner" 2>/dev/null; do sleep 0.2; done
status=0
wait "$runner" || status=$?
if [ "$status" = 130 ] && cmp -s "$win/kept.txt" "$work/kept.txt" && [ -z "$(find "$win" -name '*.tmp')" ]; then
  pass
else
  fail "Ctrl+C: status $status, $(cat "$win/stderr"), kept: $(head -c 60 "$win/kept.txt"), temporary: $(find "$win" -name '*.tmp')"
fi

# ---- The unit tests, built for Windows ---------------------------------------
# The table generators' derivations through ICU's converters are checked on
# Linux: the Windows build carries only ICU's collation data.
export WINEPATH="$package"
declare -A filters=(
  [ranvelt_text_tests]="-Cp932.BuiltInTablesMatchIcusConverter:UnicodeTables.KanaFormsMatchIcusDecompositions"
)
while IFS= read -r test; do
  name=$(basename "$test" .exe)
  [ "$name" = ranvelt_ui_tests ] && continue
  if (cd "$(dirname "$test")" && $wine "$test" --gtest_brief=1 --gtest_filter="${filters[$name]:-*}" \
    >"$work/$name.log" 2>&1); then
    pass
    echo "$name: $(grep -E '^\[  PASSED  \]' "$work/$name.log")"
  else
    fail "$name: $(grep -E 'FAILED|Failure' "$work/$name.log" | head -20)"
  fi
done < <(find "$out/cross/tests" -name 'ranvelt_*_tests.exe' | sort)

# ---- The window's tests ---------------------------------------------------
# On Qt's offscreen platform: inside this console program Wine would not
# start the Windows platform plugin (ranvelt.exe itself runs on it; see
# docs/screenshot-windows.png). The offscreen platform of Windows has no
# fonts, so the functions that measure text are left to the Linux run.
ui_dir=$out/cross/tests/ui
if [ -f "$ui_dir/ranvelt_ui_tests.exe" ]; then
  ui=(env WINEPATH="$package" QT_QPA_PLATFORM=offscreen $wine "$ui_dir/ranvelt_ui_tests.exe")
  functions=$(cd "$ui_dir" && "${ui[@]}" -functions 2>/dev/null | sed -n 's/()\r*$//p' |
    grep -vxE 'placement|layoutAndLook|acceptedDatabase|everyTextFitsInEveryLanguage' | tr '\n' ' ')
  # shellcheck disable=SC2086
  if (cd "$ui_dir" && timeout 600 "${ui[@]}" $functions -o "$(winepath_of "$work/ui.txt"),txt" >/dev/null 2>&1); then
    pass
    echo "ranvelt_ui_tests: $(grep -E '^Totals' "$work/ui.txt")"
  else
    fail "ranvelt_ui_tests: $(grep -E '^FAIL|^Totals' -A2 "$work/ui.txt" | head -40)"
  fi
fi

echo
echo "Wine: $passed passed, $failed failed"
((failed == 0))
