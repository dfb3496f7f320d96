"""The StarDict and SQLite outputs of ranvelt-convert as their readers see
them.

    dictionary_readers_test.py RANVELT_CONVERT

StarDict: sdcv looks words up in the dictionaries of a small database of our
own, in both directions, and must print exactly the expected article: a
Thai word, Japanese in kana and in kanji, a headword shared by two records,
a katakana headword under its hiragana, text that HTML must escape. It lists
each book with its name and word count.

SQLite: Python's sqlite3 module reads every row of the database, which must
hold the columns of the SQL layout and, row for row, the values of the Tsv
layout for the same options (without their NULs), as well as its index and
the meta table.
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

def record(thai, japanese, english, hinshi):
    return fixture.Record(fixture.tis(thai), japanese, english, hinshi.encode("ascii"),
                          "", "", "", [], "", "", "")


WORDS = [
    record("หมา", "犬，いぬ", "dog", "n."),
    record("กิน", "食べる，たべる", "eat", "vt."),
    record("หมา", "野郎", "cur, scoundrel", "n."),
    record("สุนัข", "犬", "dog", "n."),
    record("คอมพิวเตอร์", "コンピューター", "computer", "n."),
    record('ซีดี <R&D>', '円盤 <"CD">', "disc & <disk>", "n."),
    record("ไป", "行く", "", ""),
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
    words = [record(f"คำ{i // 2}", f"訳{i}，共{i // 3}", f"word {i}", "n.") for i in range(count)]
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


def test_sqlite(work):
    # Tsv cannot hold a line break inside a value.
    database = work / "fixture.dbf"
    fixture.write_database(database, line_breaks=False)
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
        columns = [(c, kind) for _, c, kind, *_ in db.execute("PRAGMA table_info(thaidic)")]
        check(columns == [(c, "TEXT") for c in sql_columns(sql)], f"{name}: columns {columns}")
        rows = db.execute("SELECT * FROM thaidic ORDER BY rowid").fetchall()
        expected = tsv_rows(tsv)
        check(len(rows) == len(expected), f"{name}: {len(rows)} rows for {len(expected)} Tsv lines")
        for want, got in zip(expected, rows):
            # SQLite's text leaves out the NULs that Tsv keeps.
            want = tuple(value.replace("\0", "") for value in want)
            check(want == got, f"{name}: expected {want!r}, read {got!r}")
        first = columns[0][0] if columns else "?"
        indexes = [[c for *_, c in db.execute(f"PRAGMA index_info({index})")]
                   for _, index, *_ in db.execute("PRAGMA index_list(thaidic)")]
        check(indexes == [[first]], f"{name}: indexes {indexes}")
        meta = dict(db.execute("SELECT key, value FROM ranvelt_meta"))
        check(meta.get("source") == "fixture.dbf" and meta.get("source_updated") == "2005-02-15"
              and meta.get("direction") == direction and meta.get("version"), f"{name}: meta {meta}")
        db.close()
        if len(failures) == 0:
            print(f"ok: sqlite {name} ({len(rows)} rows)")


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
    for message in failures:
        print("FAIL:", message, file=sys.stderr)
    print(f"dictionary readers: {len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
