#!/usr/bin/env bash
# The bash completion of ranvelt-convert as bash calls it: the values of the
# options, the options themselves as --help lists them, and the operands.
#   completion_test.sh COMPLETION_FILE RANVELT_CONVERT WORK_DIR
set -uo pipefail
# shellcheck source=/dev/null
source "$1"
convert=$2
work=$3
rm -rf "$work"
mkdir -p "$work/folder"
touch "$work/words.dbf" "$work/OLD.DBF" "$work/my words.dbf" "$work/notes.txt"
cd "$work" || exit 1

function=$(complete -p ranvelt-convert 2>/dev/null | sed -n 's/.* -F \([^ ]*\) .*/\1/p')
if [ -z "$function" ]; then
  echo "no completion is registered for ranvelt-convert"
  exit 1
fi

failed=0
sorted() { printf '%s\n' "$@" | sed '/^$/d' | LC_ALL=C sort | paste -sd '|' -; }
# expect "A|B|…" WORD…: the completions of the last word, in any order.
expect() {
  local expected=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  "$function"
  local got
  got=$(sorted "${COMPREPLY[@]}")
  expected=$(IFS='|' read -ra e <<<"$expected"; sorted "${e[@]}")
  if [ "$got" != "$expected" ]; then
    echo "[$*]: got '$got', expected '$expected'"
    failed=1
  fi
}

expect "pdic|csv|tsv|sql|stardict|sqlite|yomitan" ranvelt-convert -f ""
expect "pdic|csv|tsv|sql|stardict|sqlite|yomitan" ranvelt-convert -qf ""
expect "yomitan" ranvelt-convert --format=y
expect "sql|stardict|sqlite" ranvelt-convert --format=s
expect "utf16|utf16be" ranvelt-convert --encoding = utf1
expect "japanese-thai" ranvelt-convert --direction=j
expect "thai-japanese|japanese-thai" ranvelt-convert in.dbf -d ""
expect "--no-bom|--no-english|--no-pos" ranvelt-convert --no-

help_options=$("$convert" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u | paste -sd '|' -)
expect "$help_options" ranvelt-convert --

# The input: dBASE files and folders; a value, even after "=", is no operand.
expect "folder|OLD.DBF|my words.dbf|words.dbf" ranvelt-convert -f csv --format = tsv -qe utf8 ""
expect "my words.dbf" ranvelt-convert -q "my"
expect "notes.txt" ranvelt-convert -e utf8 words.dbf n
expect "" ranvelt-convert --info words.dbf ""
expect "" ranvelt-convert words.dbf out.txt ""
# A title is free text, and no operand.
expect "" ranvelt-convert -f stardict --title ""
expect "notes.txt" ranvelt-convert -f stardict --title Book words.dbf n
# After "--" a word that starts with a dash is a file name.
expect "" ranvelt-convert -- --
expect "words.dbf" ranvelt-convert -- w

# Listing the options (a second Tab): each with the first line of its
# --help text, in the language asked for; one choice goes in bare.
described() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  COMP_TYPE=63 "$function"
  printf '%s\n' "${COMPREPLY[@]}"
}
PATH=$(dirname "$convert"):$PATH
got=$(described ranvelt-convert --no-)
want=$'--no-bom      BOM を出力しない（utf8 の既定）\n--no-english  英語データを含めない\n--no-pos      品詞データを含めない'
[ "$got" = "$want" ] || { echo "[--no- listed]: got '$got'"; failed=1; }
got=$(described ranvelt-convert --lang th -f csv --ti)
[ "$got" = "--title" ] || { echo "[--ti listed]: got '$got'"; failed=1; }
got=$(described ranvelt-convert --lang en --pos-)
want=$'--pos-japanese  Show the part of speech in Japanese (the default),\n--pos-english   Show the part of speech as English abbreviations'
[ "$got" = "$want" ] || { echo "[--pos- listed in English]: got '$got'"; failed=1; }
got=$(described ranvelt-convert --lang=th --p)
grep -qx -- '--pos           รวมข้อมูลชนิดของคำ (ค่าเริ่มต้น)' <<<"$got" || { echo "[--p listed in Thai]: got '$got'"; failed=1; }
expect "ja|en|th" ranvelt-convert --lang ""

if ((failed)); then
  echo "FAILED"
  exit 1
fi
echo "completion: all cases passed"
