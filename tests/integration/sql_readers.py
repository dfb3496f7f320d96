"""Loads every SQL output of ranvelt-convert into a running MariaDB server.

    sql_readers.py RANVELT_CONVERT MARIADB_CLIENT SOCKET WORK_DIR

- Read as intended (the client option and database character set that the
  documentation gives), each file loads one row per entry, every value
  intact, NUL included. UTF-16 files are converted to UTF-8 with iconv first.
- Read with the client's default character set, binary or latin1, the
  crafted record creates no table.
- On a server in NO_BACKSLASH_ESCAPES,ANSI_QUOTES mode every file still loads
  intact.
- Loaded twice into one database, --if-exists replace leaves the rows once,
  append twice, and the default stops at the table of the first load.
"""

import subprocess
import sys
from pathlib import Path

import reader_fixture as fixture

# Client character set and database character set of the intended reading.
# TIS-620 bytes are no code page 932 text: binary columns keep them as they
# come, while the cp932 connection decides where each string ends.
INTENDED = {
    "tis-sjis": ("cp932", "binary"),
    "thaifont": ("cp932", "utf8mb4"),
    "utf8": ("utf8mb4", "utf8mb4"),
    "utf16": ("utf8mb4", "utf8mb4"),
    "utf16be": ("utf8mb4", "utf8mb4"),
}
ICONV_SOURCE = {"utf16": "UTF-16LE", "utf16be": "UTF-16BE"}

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


class Server:
    def __init__(self, client, socket):
        self.base = [client, "--no-defaults", f"--socket={socket}", "-u", "root"]

    def run(self, args, data=None):
        return subprocess.run(self.base + args, input=data, capture_output=True)

    def query(self, sql, database=None):
        result = self.run(["-N", "-B"] + ([database] if database else []) + ["-e", sql])
        if result.returncode != 0:
            raise RuntimeError(f"{sql}: {result.stderr.decode(errors='replace')}")
        return [line.split("\t") for line in result.stdout.decode().splitlines()]

    def fresh_database(self, name, charset):
        self.query(f"DROP DATABASE IF EXISTS {name}; CREATE DATABASE {name} CHARACTER SET {charset}")


def load_bytes(path, encoding):
    """The file as a client can take it: UTF-16 converted as the documentation says."""
    if encoding not in ICONV_SOURCE:
        return path.read_bytes()
    return subprocess.run(["iconv", "-f", ICONV_SOURCE[encoding], "-t", "UTF-8", str(path)], check=True,
                          capture_output=True).stdout


def expected_bytes(records, direction, encoding):
    """The rows as the server holds them, value by value."""
    binary = INTENDED[encoding][1] == "binary"
    thai_column = 0 if direction == "thai-japanese" else 1
    rows = []
    for row in fixture.expected_rows(records, direction, encoding, names_asked=False):
        values = []
        for i, text in enumerate(row):
            if not binary:
                values.append(text.encode("utf-8"))
            elif i == thai_column:
                values.append(text.encode("tis_620") + b"\xa0")
            else:
                values.append(text.encode("cp932"))
        rows.append(tuple(values))
    return sorted(rows)


def table_rows(server, database, direction):
    columns = ["Thai", "Japanese"] if direction == "thai-japanese" else ["Japanese", "Thai"]
    columns += ["English", "Hinshi"]
    hexes = ", ".join(f"HEX(`{c}`)" for c in columns)
    return sorted(tuple(bytes.fromhex(v) for v in row) for row in server.query(f"SELECT {hexes} FROM thaidic", database))


def load_intended(server, records, out, name, direction, encoding):
    connection, charset = INTENDED[encoding]
    database = "intended"
    server.fresh_database(database, charset)
    result = server.run([f"--default-character-set={connection}", database], load_bytes(out, encoding))
    if not check(result.returncode == 0, f"{name}: the load failed: {result.stderr.decode(errors='replace')}"):
        return
    expected = expected_bytes(records, direction, encoding)
    actual = table_rows(server, database, direction)
    check(len(actual) == len(expected), f"{name}: {len(actual)} rows for {len(expected)} entries")
    for want, got in zip(expected, actual):
        check(want == got, f"{name}: expected {want!r}, the server holds {got!r}")


def load_twice(server, convert, database_path, records, work):
    """--if-exists: the rows after a second load of the same file."""
    expected = expected_bytes(records, "thai-japanese", "utf8")
    for if_exists, times in (("replace", 1), ("append", 2), ("fail", 1)):
        name = f"--if-exists {if_exists} loaded twice"
        out = work / f"readers-{if_exists}.sql"
        result = subprocess.run([convert, "-q", "-f", "sql", "-e", "utf8", "--pos-english", "--if-exists", if_exists,
                                 str(database_path), str(out)], capture_output=True)
        if not check(result.returncode == 0, f"{name}: ranvelt-convert failed"):
            continue
        server.fresh_database("twice", "utf8mb4")
        loads = [server.run(["--default-character-set=utf8mb4", "twice"], out.read_bytes()) for _ in range(2)]
        check(loads[0].returncode == 0, f"{name}: the first load failed: {loads[0].stderr.decode(errors='replace')}")
        check((loads[1].returncode == 0) == (if_exists != "fail"),
              f"{name}: the second load {'failed' if loads[1].returncode else 'went through'}")
        check(table_rows(server, "twice", "thai-japanese") == sorted(expected * times),
              f"{name}: the rows are not {times} × the entries")
        server.query("DROP DATABASE IF EXISTS twice")


def pwned_tables(server):
    return int(server.query("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_NAME = 'pwned'")[0][0])


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    convert, client, socket, work = sys.argv[1], sys.argv[2], sys.argv[3], Path(sys.argv[4])
    server = Server(client, socket)
    database_path = work / "readers.dbf"
    records = fixture.write_database(database_path)

    outputs = {}
    for direction in fixture.DIRECTIONS:
        for encoding in fixture.ENCODINGS:
            out = work / f"readers-{direction}-{encoding}.sql"
            result = subprocess.run([convert, "-q", "-d", direction, "-f", "sql", "-e", encoding, "--pos-english",
                                     str(database_path), str(out)], capture_output=True)
            if check(result.returncode == 0, f"{direction} {encoding}: ranvelt-convert failed"):
                outputs[(direction, encoding)] = out

    for (direction, encoding), out in outputs.items():
        name = f"{direction} {encoding}"
        load_intended(server, records, out, name, direction, encoding)

        if encoding in ICONV_SOURCE:
            continue  # no client reads UTF-16 as it stands
        for reading in (None, "binary", "latin1"):
            server.fresh_database("misread", "binary")
            option = [f"--default-character-set={reading}"] if reading else []
            server.run(option + ["misread"], out.read_bytes())
            check(pwned_tables(server) == 0,
                  f"{name} read as {reading or 'the default character set'}: the crafted record made a table")
            server.query("DROP DATABASE IF EXISTS misread")

    load_twice(server, convert, database_path, records, work)

    # A server whose own mode would read double quotes as names and
    # backslashes as plain characters.
    old_mode = server.query("SELECT @@GLOBAL.sql_mode")[0][0]
    server.query("SET GLOBAL sql_mode = 'NO_BACKSLASH_ESCAPES,ANSI_QUOTES'")
    try:
        for (direction, encoding), out in outputs.items():
            load_intended(server, records, out, f"{direction} {encoding} on a NO_BACKSLASH_ESCAPES,ANSI_QUOTES server",
                          direction, encoding)
    finally:
        server.query(f"SET GLOBAL sql_mode = '{old_mode}'")

    for message in failures:
        print("FAIL:", message, file=sys.stderr)
    if not failures:
        print(f"ok: {len(outputs)} SQL files read as intended, misread and on a strict server")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
