#!/usr/bin/env bash
# Holds one ranvelt-convert to another byte for byte: every format, every
# encoding a format takes, both directions and six option sets, on each
# database given (every file of a StarDict dictionary, the SQLite file
# itself). Prints one line per difference and a count; exits 1 on any.
#   bench/compare_outputs.sh OLD_CONVERT NEW_CONVERT DB...
# Settings: RANVELT_COMPARE_FORMATS (default "pdic csv tsv sql stardict sqlite").
set -euo pipefail
(($# >= 3)) || { sed -n '2,7p' "$0" >&2; exit 2; }
old=$1 new=$2
shift 2
formats=${RANVELT_COMPARE_FORMATS:-"pdic csv tsv sql stardict sqlite"}
work=$(mktemp -d "${TMPDIR:-/tmp}/ranvelt-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT

option_sets=("" "--no-bom" "--no-english" "--no-pos" "--pos-english" "--no-english --pos-english --no-bom")
compared=0 differing=0
for db in "$@"; do
  for direction in thai-japanese japanese-thai; do
    for format in $formats; do
      encodings="tis-sjis utf8 utf16 utf16be thaifont"
      [[ $format == stardict || $format == sqlite || $format == yomitan ]] && encodings=utf8
      for encoding in $encodings; do
        for set in "${option_sets[@]}"; do
          # UTF-8-only formats have no mark to choose.
          [[ ($format == stardict || $format == sqlite || $format == yomitan) && $set == *bom* ]] && continue
          read -r -a options <<<"$set"
          for side in old new; do
            mkdir -p "$work/$side"
            rm -f "$work/$side"/out.*
            "${!side}" -q -d "$direction" -f "$format" -e "$encoding" "${options[@]}" "$db" "$work/$side/out.ifo"
          done
          for file in "$work"/old/out.*; do
            compared=$((compared + 1))
            other=$work/new/$(basename "$file")
            if ! cmp -s "$file" "$other"; then
              differing=$((differing + 1))
              echo "DIFFERS: $(basename "$db") $direction $format $encoding [$set] $(basename "$file")"
            fi
          done
          if [[ $(ls "$work/old" | wc -l) != $(ls "$work/new" | wc -l) ]]; then
            differing=$((differing + 1))
            echo "FILES DIFFER: $(basename "$db") $direction $format $encoding [$set]"
          fi
        done
      done
    done
  done
done
echo "$compared files compared, $differing differing"
((differing == 0))
