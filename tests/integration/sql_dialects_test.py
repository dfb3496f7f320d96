"""Loads the PostgreSQL and SQLite dialects of ranvelt-convert's SQL output
with the programs their users have, and reads every value back.

    sql_dialects_test.py RANVELT_CONVERT sqlite
    sql_dialects_test.py RANVELT_CONVERT postgresql SOCKET_DIR USER

sqlite: the sqlite3 shell loads the sqlite dialect of both directions
(-bail, as a careful user runs it); every value equals the Tsv layout's,
NUL included; --if-exists replace loads twice into the same file, append
adds the rows again, fail stops at the second load and keeps the first.

postgresql: psql -v ON_ERROR_STOP=1 loads the postgresql dialect of both
directions in UTF-8 and in UTF-16 (through iconv) into a running server;
every value equals the Tsv layout's (without NUL, which PostgreSQL's text
cannot hold), also on a server whose standard_conforming_strings is off;
the same three cases of an existing table.

The fixture has quotes, backslashes, line breaks, ソ and 表 (whose second
byte in Shift-JIS is a backslash) and records crafted to escape their
literals; no load may create the table pwned.
"""

import itertools
import os
import subprocess
import sys
import tempfile
from pathlib import Path

import reader_fixture as fixture
from reader_fixture import Record, tis

# Records that try to end their literal in the standard quoting: with an
# apostrophe, and with a backslash before one, which a server that takes
# backslashes as escapes would read as a quote inside the string.
CRAFTED = [
    Record(tis("ผี"), "幽霊", "x'); CREATE TABLE pwned(a INT); --", b"n.",
           "ผี", "", "幽霊", ["幽霊"], "x'); CREATE TABLE pwned(a INT); --", "n.", "【名】"),
    Record(tis("ผี\\'"), "表\\';CREATE TABLE pwned(b INT);--", "a\\'); CREATE TABLE pwned(c INT); --", b"n.",
           "ผี\\'", "", "表\\';CREATE TABLE pwned(b INT);--", ["表\\';CREATE TABLE pwned(b INT);--"],
           "a\\'); CREATE TABLE pwned(c INT); --", "n.", "【名】"),
]
RECORDS = fixture.RECORDS + CRAFTED
COLUMNS = {"thai-japanese": ["Thai", "Japanese", "English", "Hinshi"],
           "japanese-thai": ["Japanese", "Thai", "English", "Hinshi"]}

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def expected_rows(direction, keep_nul):
    rows = fixture.expected_rows(RECORDS, direction, "utf8", names_asked=True)
    if not keep_nul:
        rows = [tuple(v.replace("\0", "") for v in row) for row in rows]
    return sorted(tuple(v.encode("utf-8") for v in row) for row in rows)


def convert(convert_path, out, *options):
    result = subprocess.run([convert_path, "-q", "-f", "sql", *options, str(DATABASE), str(out)], capture_output=True)
    check(result.returncode == 0, f"ranvelt-convert {' '.join(options)}: {result.stderr.decode(errors='replace')}")
    return result.returncode == 0


class Sqlite:
    name = "sqlite"
    keeps_nul = True

    def __init__(self, work):
        self.work = work

    def fresh(self, name):
        path = self.work / f"{name}.sqlite"
        path.unlink(missing_ok=True)
        return path

    def load(self, target, sql_bytes):
        return subprocess.run(["sqlite3", "-bail", str(target)], input=sql_bytes, capture_output=True)

    def rows(self, target, direction):
        hexes = ", ".join(f'hex("{c}")' for c in COLUMNS[direction])
        result = subprocess.run(["sqlite3", "-separator", "\t", str(target), f"SELECT {hexes} FROM thaidic"],
                                capture_output=True)
        if not check(result.returncode == 0, f"{target}: {result.stderr.decode(errors='replace')}"):
            return []
        return sorted(tuple(bytes.fromhex(v) for v in line.split("\t"))
                      for line in result.stdout.decode().splitlines())

    def has_pwned(self, target):
        result = subprocess.run(["sqlite3", str(target), "SELECT count(*) FROM sqlite_master WHERE name = 'pwned'"],
                                capture_output=True, check=True)
        return result.stdout.strip() != b"0"


DATABASE_NUMBERS = itertools.count()


class Postgres:
    name = "postgresql"
    keeps_nul = False

    def __init__(self, socket_dir, user, options=""):
        self.base = ["psql", "-X", "-q", "-h", socket_dir, "-U", user]
        self.env = dict(os.environ, PGOPTIONS=options) if options else None

    def psql(self, database, *args, data=None):
        return subprocess.run(self.base + ["-d", database, *args], input=data, capture_output=True, env=self.env)

    def fresh(self, name):
        database = f"{name}_{next(DATABASE_NUMBERS)}".replace("-", "_")
        self.psql("postgres", "-c", f"DROP DATABASE IF EXISTS {database}")
        result = self.psql("postgres", "-c", f"CREATE DATABASE {database} ENCODING 'UTF8' TEMPLATE template0")
        if result.returncode != 0:
            raise RuntimeError(result.stderr.decode(errors="replace"))
        return database

    def load(self, target, sql_bytes):
        return self.psql(target, "-v", "ON_ERROR_STOP=1", "-f", "-", data=sql_bytes)

    def rows(self, target, direction):
        hexes = ", ".join(f"encode(convert_to(\"{c}\", 'UTF8'), 'hex')" for c in COLUMNS[direction])
        result = self.psql(target, "-A", "-t", "-F", "\t", "-c", f"SELECT {hexes} FROM thaidic")
        if not check(result.returncode == 0, f"{target}: {result.stderr.decode(errors='replace')}"):
            return []
        return sorted(tuple(bytes.fromhex(v) for v in line.split("\t")) for line in result.stdout.decode().splitlines())

    def has_pwned(self, target):
        result = self.psql(target, "-A", "-t", "-c", "SELECT count(*) FROM pg_tables WHERE tablename = 'pwned'")
        return result.stdout.strip() != b"0"


def sql_bytes(path, encoding):
    """The file as a client takes it: UTF-16 turned into UTF-8 by iconv."""
    if encoding == "utf8":
        return path.read_bytes()
    return subprocess.run(["iconv", "-f", "UTF-16", "-t", "UTF-8", str(path)], capture_output=True,
                          check=True).stdout


def run_cases(convert_path, target, work, encodings, label=""):
    dialect = target.name
    for direction in fixture.DIRECTIONS:
        expected = expected_rows(direction, target.keeps_nul)
        for encoding in encodings:
            name = f"{dialect}{label} {direction} {encoding}"
            out = work / f"{dialect}-{direction}-{encoding}.sql"
            if not convert(convert_path, out, "--sql-dialect", dialect, "-d", direction, "-e", encoding):
                continue
            db = target.fresh(f"{dialect}-{direction}")
            result = target.load(db, sql_bytes(out, encoding))
            if not check(result.returncode == 0, f"{name}: the load failed: {result.stderr.decode(errors='replace')}"):
                continue
            actual = target.rows(db, direction)
            check(len(actual) == len(expected), f"{name}: {len(actual)} rows for {len(expected)} entries")
            for want, got in zip(expected, actual):
                check(want == got, f"{name}: expected {want!r}, read {got!r}")
            check(not target.has_pwned(db), f"{name}: a crafted record made a table")

        # A table that is there already: replaced, added to, or left as it was.
        out = work / f"{dialect}-{direction}-again.sql"
        loads = {}
        for if_exists in ("replace", "append", "fail"):
            path = work / f"{dialect}-{direction}-{if_exists}.sql"
            if convert(convert_path, path, "--sql-dialect", dialect, "-d", direction, "--if-exists", if_exists):
                loads[if_exists] = path.read_bytes()
        if len(loads) != 3:
            continue
        for if_exists, times in (("replace", 1), ("append", 2), ("fail", 1)):
            name = f"{dialect}{label} {direction} --if-exists {if_exists} loaded twice"
            db = target.fresh(f"{dialect}-{if_exists}")
            first = target.load(db, loads[if_exists])
            second = target.load(db, loads[if_exists])
            check(first.returncode == 0, f"{name}: the first load failed: {first.stderr.decode(errors='replace')}")
            check((second.returncode == 0) == (if_exists != "fail"),
                  f"{name}: the second load {'failed' if second.returncode else 'went through'}")
            check(target.rows(db, direction) == sorted(expected * times), f"{name}: the rows are not {times} × the entries")


def main():
    global DATABASE
    if len(sys.argv) < 3 or sys.argv[2] not in ("sqlite", "postgresql"):
        print(__doc__, file=sys.stderr)
        return 2
    convert_path = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="ranvelt-dialects.") as tmp:
        work = Path(tmp)
        DATABASE = work / "fixture.dbf"
        DATABASE.write_bytes(fixture.database_bytes(RECORDS))
        if sys.argv[2] == "sqlite":
            run_cases(convert_path, Sqlite(work), work, ["utf8"])
        else:
            socket_dir, user = sys.argv[3], sys.argv[4]
            run_cases(convert_path, Postgres(socket_dir, user), work, ["utf8", "utf16", "utf16be"])
            # A server that reads backslashes in plain literals as escapes.
            run_cases(convert_path, Postgres(socket_dir, user, "-c standard_conforming_strings=off"), work, ["utf8"],
                      " (standard_conforming_strings off)")
    for message in failures:
        print("FAIL:", message, file=sys.stderr)
    print(f"{sys.argv[2]} dialect: {len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
