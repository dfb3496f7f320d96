"""Reads every CSV and TSV output of ranvelt-convert with Python's csv module
in strict mode: one row per entry, four columns, every value as expected.

    csv_readers_test.py RANVELT_CONVERT

Where an encoding mixes character sets, the file is split into rows and
columns byte for byte (as Latin-1, which keeps every byte) and each column is
then decoded with its own codec. The tab-separated files have no quoting, so
they are read without it, from the fixture without its line breaks.

With --header, the first line names the columns: csv.DictReader and pandas'
read_csv with its default header handling take the names from it and every
other line as a row (pandas where some python3 of the machine has it:
Debian's python3-pandas is for /usr/bin/python3).
"""

import csv
import io
import json
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import reader_fixture as fixture

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def decode_columns(raw_row, direction, encoding):
    """The values of one row read as Latin-1, decoded column by column."""
    thai_column = 0 if direction == "thai-japanese" else 1
    values = []
    for i, value in enumerate(raw_row):
        raw = value.encode("latin-1")
        if i != thai_column:
            values.append(raw.decode("cp932"))
        elif encoding == "thaifont":
            values.append(raw.decode("ascii"))
        else:
            # Every Thai word of this encoding ends with one A0 byte.
            if not raw.endswith(b"\xa0"):
                values.append(f"<no A0 after {raw!r}>")
                continue
            values.append(raw[:-1].decode("tis_620"))
    return tuple(values)


def read_rows(data, fmt, direction, encoding):
    if fmt == "csv":
        options = {"delimiter": ",", "strict": True}
    else:
        options = {"delimiter": "\t", "quoting": csv.QUOTE_NONE, "strict": True}
    mixed = encoding in ("tis-sjis", "thaifont")
    codec = {"utf8": "utf-8-sig", "utf16": "utf-16", "utf16be": "utf-16"}.get(encoding, "latin-1")
    text = data.decode(codec)
    rows = list(csv.reader(io.StringIO(text, newline=""), **options))
    return [decode_columns(r, direction, encoding) if mixed else tuple(r) for r in rows]


def run_case(convert, work, database, records, fmt, direction, encoding, names):
    name = f"{fmt} {direction} {encoding} {'names' if names else 'abbreviations'}"
    out = work / "out"
    command = [convert, "-q", "-d", direction, "-f", fmt, "-e", encoding, str(database), str(out)]
    if encoding not in ("tis-sjis", "thaifont"):
        command.insert(-2, "--bom")  # as a spreadsheet user would choose
    if not names:
        command.insert(-2, "--pos-english")
    result = subprocess.run(command, capture_output=True)
    if not check(result.returncode == 0, f"{name}: ranvelt-convert failed: {result.stderr.decode(errors='replace')}"):
        return

    failed_before = len(failures)
    expected = sorted(fixture.expected_rows(records, direction, encoding, names))
    try:
        rows = read_rows(out.read_bytes(), fmt, direction, encoding)
    except (csv.Error, UnicodeDecodeError) as e:
        check(False, f"{name}: the reader stops: {e}")
        return
    check(len(rows) == len(expected), f"{name}: {len(rows)} rows for {len(expected)} entries")
    for row in rows:
        check(len(row) == 4, f"{name}: {len(row)} columns in {row!r}")
    actual = sorted(rows)
    for want, got in zip(expected, actual):
        check(want == got, f"{name}: expected {want!r}, read {got!r}")
    if len(failures) == failed_before:
        print(f"ok: {name} ({len(rows)} rows)")


COLUMNS = {"thai-japanese": ["Thai", "Japanese", "English", "Hinshi"],
           "japanese-thai": ["Japanese", "Thai", "English", "Hinshi"]}

# Reads a file as pandas does by default (the first line names the columns),
# with every value kept as text; prints the names and the rows as JSON.
PANDAS_READER = """
import json, sys
import pandas
path, fmt = sys.argv[1], sys.argv[2]
options = {"sep": "\\t", "quoting": 3} if fmt == "tsv" else {}
frame = pandas.read_csv(path, encoding="utf-8-sig", dtype=str, keep_default_na=False, **options)
print(json.dumps({"columns": list(frame.columns), "rows": frame.values.tolist()}))
"""


def python_with_pandas():
    for python in (sys.executable, shutil.which("python3"), "/usr/bin/python3"):
        if python and subprocess.run([python, "-c", "import pandas"], capture_output=True).returncode == 0:
            return python
    return None


def run_header_cases(convert, work):
    pandas_python = python_with_pandas()
    if pandas_python is None:
        print("note: no python3 here has pandas; its reading of the header rows is not checked")
    for fmt in ("csv", "tsv"):
        database = work / f"header-{fmt}.dbf"
        records = fixture.write_database(database, line_breaks=fmt == "csv")
        for direction in fixture.DIRECTIONS:
            name = f"{fmt} {direction} --header"
            out = work / f"header.{fmt}"
            result = subprocess.run([convert, "-q", "-d", direction, "-f", fmt, "-e", "utf8", "--bom", "--header",
                                     str(database), str(out)], capture_output=True)
            if not check(result.returncode == 0, f"{name}: ranvelt-convert failed"):
                continue
            expected = sorted(fixture.expected_rows(records, direction, "utf8", names_asked=True))
            options = {"delimiter": ","} if fmt == "csv" else {"delimiter": "\t", "quoting": csv.QUOTE_NONE}
            reader = csv.DictReader(io.StringIO(out.read_bytes().decode("utf-8-sig"), newline=""), strict=True,
                                    **options)
            rows = sorted(tuple(row[c] for c in COLUMNS[direction]) for row in reader)
            check(reader.fieldnames == COLUMNS[direction], f"{name}: csv.DictReader names {reader.fieldnames}")
            check(rows == expected, f"{name}: csv.DictReader rows {rows} for {expected}")
            if pandas_python is None:
                continue
            result = subprocess.run([pandas_python, "-c", PANDAS_READER, str(out), fmt], capture_output=True)
            if not check(result.returncode == 0, f"{name}: pandas: {result.stderr.decode(errors='replace')}"):
                continue
            frame = json.loads(result.stdout)
            check(frame["columns"] == COLUMNS[direction], f"{name}: pandas names {frame['columns']}")
            got = sorted(tuple(row) for row in frame["rows"])
            # pandas' own parser ends a value at a NUL.
            cut = sorted(tuple(v.split("\0")[0] for v in row) for row in expected)
            if check(got == cut, f"{name}: pandas rows {got} for {cut}"):
                print(f"ok: {name} (csv and pandas)")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    convert = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="ranvelt-csv.") as tmp:
        work = Path(tmp)
        for fmt in ("csv", "tsv"):
            database = work / f"{fmt}.dbf"
            records = fixture.write_database(database, line_breaks=fmt == "csv")
            for direction in fixture.DIRECTIONS:
                for encoding in fixture.ENCODINGS:
                    for names in (False, True):
                        run_case(convert, work, database, records, fmt, direction, encoding, names)
        run_header_cases(convert, work)
    for message in failures:
        print("FAIL:", message, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
