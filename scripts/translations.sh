#!/usr/bin/env bash
# Brings the translation sources up to date with the texts in the code:
# lupdate adds every new text as unfinished and marks the texts that are gone
# as vanished; translate the one and delete the other. With a folder, works
# on copies there and leaves translations/ as it is (the test does that).
#   bash scripts/translations.sh [FOLDER]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
lupdate=${LUPDATE:-$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)}
folder=${1:-$root/translations}
if [ "$folder" != "$root/translations" ]; then
  mkdir -p "$folder"
  cp "$root"/translations/ranvelt_*.ts "$folder"/
fi
# The core looks its texts up with Tr(context, text) and marks those it
# looks up later with RANVELT_TRANSLATE_NOOP; lupdate knows them by the
# names of Qt's own.
cd "$root"
"$lupdate" -silent -locations none -source-language ja \
  -tr-function-alias translate+=Tr,QT_TRANSLATE_NOOP+=RANVELT_TRANSLATE_NOOP \
  src -ts "$folder"/ranvelt_en.ts "$folder"/ranvelt_th.ts
