"""The StarDict and SQLite outputs of ranvelt-convert as their readers see
them.

    dictionary_readers_test.py RANVELT_CONVERT

StarDict: sdcv looks words up in the dictionaries of a small database of our
own, in both directions, and must print exactly the expected article: a
Thai word, Japanese in kana and in kanji, a headword shared by two records,
a katakana headword under its hiragana, text that HTML must escape. It lists
each book with its name and word count.

SQLite: Python's sqlite3 module reads every row of the database, which must
hold the record number and the columns of the SQL layout and, row for row,
the values of the Tsv layout for the same options (without their NULs), as
well as its indexes, the terms of each record, the meta table and the
file's identity; and the README's look-ups (a word, a word inside any text,
a part of speech) find the records they should.
"""

import re
import sqlite3
import subprocess
import sys
import tempfile
from pathlib import Path

import reader_fixture as fixture

CONVERT = sys.argv[1] if len(sys.argv) == 2 else None
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def convert(*args):
    result = subprocess.run([CONVERT, "-q", *map(str, args)], capture_output=True)
    if not check(result.returncode == 0, f"ranvelt-convert {' '.join(map(str, args))}: "
                                        f"{result.stderr.decode(errors='replace')}"):
        raise RuntimeError("ranvelt-convert failed")


# ---- StarDict ---------------------------------------------------------------

WORDS = [
    fixture.word("หมา", "犬，いぬ", "dog", "n."),
    fixture.word("กิน", "食べる，たべる", "eat", "vt."),
    fixture.word("หมา", "野郎", "cur, scoundrel", "n."),
    fixture.word("สุนัข", "犬", "dog", "n."),
    fixture.word("คอมพิวเตอร์", "コンピューター", "computer", "n."),
    fixture.word('ซีดี <R&D>', '円盤 <"CD">', "disc & <disk>", "n."),
    fixture.word("ไป", "行く", "", ""),
]

# (file name, options, book name, word count, {query: article}).
STARDICT_CASES = [
    ("tj.ifo", ["-d", "thai-japanese"], "tj", 6, {
        # One article for the two records of หมา, in file order.
        "หมา": "<p>【名】犬，いぬ<br><i>dog</i></p><p>【名】野郎<br><i>cur, scoundrel</i></p>",
        "กิน": "<p>【他動】食べる，たべる<br><i>eat</i></p>",
        "ซีดี <R&D>": "<p>【名】円盤 &lt;&quot;CD&quot;&gt;<br><i>disc &amp; &lt;disk&gt;</i></p>",
        "ไป": "<p>行く</p>",
    }),
    ("short.ifo", ["-d", "thai-japanese", "--pos-english", "--no-english"], "short", 6, {
        "หมา": "<p>(n.) 犬，いぬ</p><p>(n.) 野郎</p>",
    }),
    ("jt.ifo", ["-d", "japanese-thai", "--title", "日タイ テスト辞書"], "日タイ テスト辞書", 8, {
        "犬": "<p>【名】หมา<br><i>dog</i></p><p>【名】สุนัข<br><i>dog</i></p>",
        "いぬ": "<p>【名】หมา<br><i>dog</i></p>",
        "食べる": "<p>【他動】กิน<br><i>eat</i></p>",
        "たべる": "<p>【他動】กิน<br><i>eat</i></p>",
        "コンピューター": "<p>【名】คอมพิวเตอร์<br><i>computer</i></p>",
        "円盤 <\"CD\">": "<p>【名】ซีดี &lt;R&amp;D&gt;<br><i>disc &amp; &lt;disk&gt;</i></p>",
        "行く": "<p>ไป</p>",
    }),
]
# Found under another word: query -> the headword whose article comes.
SYNONYMS = {"こんぴゅーたー": "コンピューター"}


def test_stardict(work):
    database = work / "words.dbf"
    database.write_bytes(fixture.database_bytes(WORDS))
    for file_name, options, book, word_count, lookups in STARDICT_CASES:
        name = " ".join(options)
        folder = work / file_name
        folder.mkdir()
        convert("-f", "stardict", *options, database, folder / file_name)

        listed = fixture.sdcv(folder, "--list-dicts")
        check(listed == [[{"name": book, "wordcount": str(word_count)}]], f"{name}: sdcv lists {listed}")

        queries = dict(lookups)
        if "japanese-thai" in options:
            queries.update({s: lookups[h] for s, h in SYNONYMS.items()})
        answers = fixture.sdcv(folder, "-e", *queries)
        check(len(answers) == len(queries), f"{name}: sdcv answered {len(answers)} of {len(queries)} queries")
        for (query, article), found in zip(queries.items(), answers):
            headword = SYNONYMS.get(query, query)
            expected = [(book, headword, "\n" + article)]
            got = [(f["dict"], f["word"], f["definition"]) for f in found]
            check(got == expected, f"{name}: sdcv {query}: {got} instead of {expected}")


def test_stardict_many(work):
    """Pieces are made in batches on every core: a dictionary of many
    records, whose shared headwords straddle the batches and their shares,
    still gives every article with the right pieces in file order."""
    count = 40000
    words = [fixture.word(f"คำ{i // 2}", f"訳{i}，共{i // 3}", f"word {i}", "n.") for i in range(count)]
    database = work / "many.dbf"
    database.write_bytes(fixture.database_bytes(words))
    queries = sorted({i + d for i in range(0, count, 997) for d in (-1, 0, 1)} |
                     {16383, 16384, 32767, 32768, count - 1})
    queries = [i for i in queries if 0 <= i < count]
    for direction in ("thai-japanese", "japanese-thai"):
        folder = work / f"many-{direction}"
        folder.mkdir()
        convert("-f", "stardict", "-d", direction, database, folder / "many.ifo")
        if direction == "thai-japanese":
            lookups = {f"คำ{i // 2}": "".join(f"<p>【名】訳{k}，共{k // 3}<br><i>word {k}</i></p>"
                                              for k in range(i // 2 * 2, i // 2 * 2 + 2)) for i in queries}
        else:
            lookups = {f"共{i // 3}": "".join(f"<p>【名】คำ{k // 2}<br><i>word {k}</i></p>"
                                             for k in range(i // 3 * 3, min(i // 3 * 3 + 3, count))) for i in queries}
            lookups.update({f"訳{i}": f"<p>【名】คำ{i // 2}<br><i>word {i}</i></p>" for i in queries})
        answers = fixture.sdcv(folder, "-e", *lookups)
        check(len(answers) == len(lookups), f"many {direction}: sdcv answered {len(answers)} of {len(lookups)}")
        for (query, article), found in zip(lookups.items(), answers):
            got = [(f["word"], f["definition"]) for f in found]
            check(got == [(query, "\n" + article)], f"many {direction}: sdcv {query}: {got}")


# ---- SQLite -----------------------------------------------------------------

# (direction, options): every shape of the table.
SQLITE_CASES = [
    ("thai-japanese", []),
    ("thai-japanese", ["--pos-english"]),
    ("thai-japanese", ["--no-english", "--no-pos"]),
    ("japanese-thai", []),
    ("japanese-thai", ["--pos-english", "--no-english"]),
]


def sql_columns(path):
    """The columns of the SQL layout's table definition."""
    text = path.read_text(encoding="utf-8")
    definition = text[text.index("CREATE TABLE"):text.index(");")]
    return re.findall(r"^\s+`(\w+)`", definition, re.MULTILINE)


def tsv_rows(path):
    text = path.read_bytes().decode("utf-8")
    check(text.endswith("\r\n"), f"{path.name}: no line end at the end")
    return [tuple(line.split("\t")) for line in text[:-2].split("\r\n")]


# The columns before the text ones: the key, and the record number beside it.
KEY_COLUMNS = {"thai-japanese": [("record", "INTEGER")],
               "japanese-thai": [("entry", "INTEGER"), ("record", "INTEGER")]}


def test_sqlite(work):
    # Tsv cannot hold a line break inside a value.
    database = work / "fixture.dbf"
    records = fixture.write_database(database, line_breaks=False)
    for direction, options in SQLITE_CASES:
        name = " ".join([direction, *options])
        stem = re.sub(r"\W+", "-", name)
        tsv, sql, db_path = (work / f"{stem}.{ext}" for ext in ("tsv", "sql", "sqlite"))
        chosen = ["-d", direction, *options, database]
        convert("-f", "tsv", "-e", "utf8", "--no-bom", *chosen, tsv)
        convert("-f", "sql", "-e", "utf8", *chosen, sql)
        convert("-f", "sqlite", *chosen, db_path)

        db = sqlite3.connect(f"file:{db_path}?mode=ro", uri=True)
        check(db.execute("PRAGMA integrity_check").fetchone() == ("ok",), f"{name}: integrity check")
        check(db.execute("PRAGMA application_id").fetchone() == (0x52564C54,)
              and db.execute("PRAGMA user_version").fetchone() == (1,), f"{name}: application_id, user_version")
        text_columns = sql_columns(sql)
        columns = [(c, kind) for _, c, kind, *_ in db.execute("PRAGMA table_info(thaidic)")]
        check(columns == KEY_COLUMNS[direction] + [(c, "TEXT") for c in text_columns], f"{name}: columns {columns}")
        selected = ", ".join(f'"{c}"' for c in text_columns)
        rows = db.execute(f"SELECT {selected} FROM thaidic ORDER BY rowid").fetchall()
        expected = tsv_rows(tsv)
        check(len(rows) == len(expected), f"{name}: {len(rows)} rows for {len(expected)} Tsv lines")
        for want, got in zip(expected, rows):
            # SQLite's text leaves out the NULs that Tsv keeps.
            want = tuple(value.replace("\0", "") for value in want)
            check(want == got, f"{name}: expected {want!r}, read {got!r}")

        # Each row's record number, and each headword of the record with it.
        numbered = [(h.replace("\0", ""), n) for n, r in enumerate(records, 1) for h in r.headwords]
        if direction == "thai-japanese":
            check(db.execute("SELECT record FROM thaidic ORDER BY rowid").fetchall() ==
                  [(n,) for n in range(1, len(records) + 1)], f"{name}: record numbers")
        else:
            check(sorted(db.execute("SELECT Japanese, record FROM thaidic")) == sorted(numbered),
                  f"{name}: record numbers of the entries")
        check(sorted(db.execute("SELECT term, record FROM thaidic_terms")) == sorted(numbered), f"{name}: terms")

        # Thai-to-Japanese terms have a table of their own; Japanese-to-Thai
        # rows are a headword each, which a view of them gives, through the
        # index of their first column.
        first = text_columns[0]
        indexes = sorted([c for *_, c in db.execute(f"PRAGMA index_info({index})")]
                         for table in ("thaidic", "thaidic_terms")
                         for _, index, *_ in db.execute(f"PRAGMA index_list({table})"))
        own = direction == "thai-japanese"
        check(indexes == sorted([[first]] + ([["term", "record"]] if own else [])), f"{name}: indexes {indexes}")
        kind = db.execute("SELECT type FROM sqlite_master WHERE name = 'thaidic_terms'").fetchone()
        check(kind == ("table" if own else "view",), f"{name}: thaidic_terms is a {kind}")
        plan = " ".join(row[-1] for row in db.execute("EXPLAIN QUERY PLAN SELECT record FROM thaidic_terms WHERE term = 'x'"))
        check("INDEX" in plan or "PRIMARY KEY" in plan, f"{name}: a look-up of a term reads {plan}")
        meta = dict(db.execute("SELECT key, value FROM ranvelt_meta"))
        check(meta.get("source") == "fixture.dbf" and meta.get("source_updated") == "2005-02-15"
              and meta.get("direction") == direction and meta.get("version")
              and meta.get("records") == str(len(records)) and meta.get("skipped_deleted") == "0"
              and meta.get("fulltext") == "none", f"{name}: meta {meta}")
        db.close()
        if len(failures) == 0:
            print(f"ok: sqlite {name} ({len(rows)} rows)")


def test_sqlite_full_text(work):
    """--full-text: every text of three characters or more that a column
    holds is found by the index in exactly the rows that hold it."""
    database = work / "full-text.dbf"
    fixture.write_database(database)
    for direction in fixture.DIRECTIONS:
        db_path = work / f"full-text-{direction}.sqlite"
        convert("-f", "sqlite", "-d", direction, "--full-text", database, db_path)
        db = sqlite3.connect(db_path)
        meta = dict(db.execute("SELECT key, value FROM ranvelt_meta"))
        check(meta.get("fulltext") == "fts5 trigram" and "full-text" in meta.get("options", ""),
              f"full text {direction}: meta {meta}")
        columns = ", ".join(f'"{c}"' for c in ["Thai", "Japanese", "English", "Hinshi"])
        for needle in ("ตาร", "時刻表", "able", "ZERO", "1);", "下\n左"):
            quoted = '"' + needle.replace('"', '""') + '"'
            found = sorted(r for (r,) in db.execute("SELECT rowid FROM thaidic_fts WHERE thaidic_fts MATCH ?",
                                                   (quoted,)))
            holding = sorted(r for r, *values in db.execute(f"SELECT rowid, {columns} FROM thaidic")
                             if any(needle.lower() in v.lower() for v in values))
            check(found and found == holding, f"full text {direction}: {needle!r} found in rows {found}, "
                                              f"held by {holding}")
        try:
            db.execute("INSERT INTO thaidic_fts(thaidic_fts, rank) VALUES ('integrity-check', 1)")
        except sqlite3.DatabaseError as e:
            check(False, f"full text {direction}: integrity check: {e}")
        db.close()
    if len(failures) == 0:
        print("ok: sqlite --full-text")


# The look-ups the README shows, on a Thai-to-Japanese file: the answers are
# the Thai words of the fixture's records.
LOOKUPS = [
    ("a word", "SELECT t.Thai FROM thaidic AS t JOIN thaidic_terms AS k USING (record) WHERE k.term = '予定表'",
     ["ตาราง"]),
    ("a word inside any text", "SELECT Thai FROM thaidic_fts WHERE thaidic_fts MATCH '\"時刻表\"'", ["ตาราง"]),
    # Trigrams cannot find one or two characters: a scan of the table can.
    ("a short word inside", "SELECT Thai FROM thaidic WHERE Japanese LIKE '%赤%'", ['แดง,"สี"']),
    ("a part of speech", "SELECT Thai FROM thaidic WHERE Hinshi LIKE '%【形】%' ORDER BY record",
     ['แดง,"สี"', "ศูนย์"]),
]


def test_sqlite_lookups(work):
    database = work / "lookups.dbf"
    fixture.write_database(database)
    db_path = work / "lookups.sqlite"
    convert("-f", "sqlite", "--full-text", database, db_path)
    db = sqlite3.connect(f"file:{db_path}?mode=ro", uri=True)
    for name, query, expected in LOOKUPS:
        got = [thai for (thai,) in db.execute(query)]
        check(got == expected, f"look-up by {name}: {got} for {expected}")
    db.close()
    if len(failures) == 0:
        print(f"ok: sqlite look-ups ({len(LOOKUPS)})")


def main():
    if CONVERT is None:
        print(__doc__, file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory(prefix="ranvelt-readers.") as tmp:
        work = Path(tmp)
        (work / "stardict").mkdir()
        (work / "sqlite").mkdir()
        test_stardict(work / "stardict")
        test_stardict_many(work / "stardict")
        test_sqlite(work / "sqlite")
        test_sqlite_full_text(work / "sqlite")
        test_sqlite_lookups(work / "sqlite")
    for message in failures:
        print("FAIL:", message, file=sys.stderr)
    print(f"dictionary readers: {len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
