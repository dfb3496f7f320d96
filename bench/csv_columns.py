"""How many rows of a database's CSV output Python's csv module reads with
the wrong number of columns, for each direction and encoding (English and
part of speech as abbreviations included: four columns).

    python3 bench/csv_columns.py RANVELT_CONVERT DATABASE.dbf

Entries are the CR LF line ends of the file (the layouts remove every CR LF
pair from the fields). Files that mix character sets are split as Latin-1,
which keeps every byte where it is.
"""

import csv
import io
import subprocess
import sys
import tempfile
from pathlib import Path

ENCODINGS = {"tis-sjis": "latin-1", "utf8": "utf-8", "utf16": "utf-16-le", "utf16be": "utf-16-be",
             "thaifont": "latin-1"}


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    convert, database = sys.argv[1], sys.argv[2]
    print("| direction | encoding | entries | rows read | rows of 4 columns | wrong |")
    print("|---|---|---:|---:|---:|---:|")
    with tempfile.TemporaryDirectory() as tmp:
        out = Path(tmp) / "out.csv"
        for direction in ("thai-japanese", "japanese-thai"):
            for encoding, codec in ENCODINGS.items():
                subprocess.run([convert, "-q", "-d", direction, "-f", "csv", "-e", encoding, "--no-bom",
                                "--pos-english", database, str(out)], check=True, capture_output=True)
                text = out.read_bytes().decode(codec)
                entries = text.count("\r\n")
                rows = list(csv.reader(io.StringIO(text, newline="")))
                good = sum(len(r) == 4 for r in rows)
                print(f"| {direction} | {encoding} | {entries:,} | {len(rows):,} | {good:,} | "
                      f"{100 * (entries - good) / entries:.1f} % |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
