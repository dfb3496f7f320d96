"""Outside readers read what the StarDict and SQLite writers make.

    format_readers_test.py RANVELT_FORMAT_FIXTURE

StarDict: sdcv looks headwords up (Thai, Japanese in kana and kanji, one
shared by several pieces, two that differ in ASCII case, one reached through
a synonym) among a few thousand more, and lists the book; gzip and dictzip
check the compressed articles, and one chunk is inflated on its own. SQLite:
Python's sqlite3 module reads every row and the meta table, from a file and
from the bytes written to standard output.
"""

import gzip
import sqlite3
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

from reader_fixture import sdcv

FIXTURE = sys.argv[1]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def encode(field):
    return field.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def run_fixture(args, lines):
    text = "".join("\t".join(encode(f) for f in line) + "\n" for line in lines)
    return subprocess.run([FIXTURE, *args], input=text.encode(), capture_output=True, check=True).stdout


# ---- StarDict ---------------------------------------------------------------

BOOK = "タイ日テスト辞書"
ENTRIES = [
    ("หมา", '<p><span class="pos">【名】</span>犬</p>'),
    ("食べる", "<p>กิน</p>"),
    ("たべる", "<p>กิน（かな）</p>"),
    ("CD", "<p>ซีดี（大文字）</p>"),
    ("หนังสือ", "<p>本 &amp; 書物</p>"),
    ("cd", "<p>ซีดี（小文字）</p>"),
    ("R&D", "<p>&lt;略&gt; การวิจัยและพัฒนา</p>"),
    ("コンピューター", "<p>คอมพิวเตอร์</p>"),
    ("หมา", "<p>&quot;野郎&quot;（俗）</p>"),
]
SYNONYMS = [("こんぴゅーたー", "コンピューター")]
# query -> (headword found, article)
LOOKUPS = {
    "หมา": ("หมา", '<p><span class="pos">【名】</span>犬</p><p>&quot;野郎&quot;（俗）</p>'),
    "食べる": ("食べる", "<p>กิน</p>"),
    "たべる": ("たべる", "<p>กิน（かな）</p>"),
    "CD": ("CD", "<p>ซีดี（大文字）</p>"),
    "cd": ("cd", "<p>ซีดี（小文字）</p>"),
    "R&D": ("R&D", "<p>&lt;略&gt; การวิจัยและพัฒนา</p>"),
    "หนังสือ": ("หนังสือ", "<p>本 &amp; 書物</p>"),
    "こんぴゅーたー": ("コンピューター", "<p>คอมพิวเตอร์</p>"),
}


def generated_words():
    """Words of every kind around the fixed ones, so that the dictionary
    spans many chunks and a lookup walks a real binary search."""
    thai = "กขคงจฉชซญดตถทนบปผพฟมยรลวสหอฮ"
    vowels = ["า", "ิ", "ี", "ุ", "ู", "ั", "ำ", ""]
    kana = "あいうえおかきくけこアイウエオカキクケコ"
    words = []
    for i in range(1500):
        t, k = len(thai), len(kana)
        words.append(thai[i % t] + vowels[i % 8] + thai[(i * 7) % t] + thai[(i // t) % t])
        words.append(kana[i % k] + kana[(i * 3) % k] + "語" + str(i))
        words.append(("Word" if i % 2 else "word") + str(i) + ("_x" if i % 3 == 0 else ""))
    return words


def read_chunk_table(data):
    ident, method, flags = data[0:2], data[2], data[3]
    check(ident == b"\x1f\x8b" and method == 8 and flags & 4, "gzip header with an extra field")
    (extra_length,) = struct.unpack_from("<H", data, 10)
    check(data[12:14] == b"RA", "the random-access subfield comes first")
    version, chunk_length, count = struct.unpack_from("<HHH", data, 16)
    check(version == 1, f"RA version {version}")
    sizes = struct.unpack_from(f"<{count}H", data, 22)
    return chunk_length, sizes, 12 + extra_length


def test_stardict(work):
    book = work / "dict"
    book.mkdir()
    generated = generated_words()
    lines = [("entry", h, p) for h, p in ENTRIES]
    lines += [("entry", w, f"<p>{w} の訳 {i}</p>" * 3) for i, w in enumerate(generated)]
    lines += [("synonym", s, h) for s, h in SYNONYMS]
    lines += [("info", "bookname", BOOK), ("info", "description", "元のファイル: sample.dbf"),
              ("info", "date", "2024.05.01")]
    run_fixture(["stardict", str(book / "thai-japanese.ifo")], lines)
    word_count = len({h for h, _ in ENTRIES} | set(generated))

    # Every generated word too: an article anywhere in a chunk must come out.
    lookups = dict(LOOKUPS)
    for i, w in enumerate(generated):
        lookups[w] = (w, lookups.get(w, (w, ""))[1] + f"<p>{w} の訳 {i}</p>" * 3)
    queries = list(lookups) + ["ไม่มีคำนี้"]
    answers = []
    for at in range(0, len(queries), 500):
        answers += sdcv(book, "-e", *queries[at:at + 500])
    check(len(answers) == len(queries), f"sdcv answered {len(answers)} of {len(queries)} queries")
    for query, found in zip(queries, answers):
        expected = [(BOOK, *lookups[query][:1], "\n" + lookups[query][1])] if query in lookups else []
        check([(f["dict"], f["word"], f["definition"]) for f in found] == expected, f"sdcv {query}: {found}")

    listed = sdcv(book, "-l")
    check(listed == [[{"name": BOOK, "wordcount": str(word_count)}]], f"sdcv -l: {listed}")

    dz = book / "thai-japanese.dict.dz"
    for command in (["gzip", "-t"], ["dictzip", "-t"]):
        result = subprocess.run([*command, str(dz)], capture_output=True)
        check(result.returncode == 0, f"{command[0]} -t: {result.stderr.decode(errors='replace')}")
    listing = subprocess.run(["dictzip", "-l", str(dz)], capture_output=True, check=True).stdout.decode()
    check(listing.split("\n")[1].split()[0] == "dzip", f"dictzip -l sees no dictzip file: {listing}")

    data = dz.read_bytes()
    whole = gzip.decompress(data)
    chunk_length, sizes, start = read_chunk_table(data)
    check(len(sizes) > 4, f"only {len(sizes)} chunks")
    middle = len(sizes) // 2
    at = start + sum(sizes[:middle])
    alone = zlib.decompressobj(-15).decompress(data[at:at + sizes[middle]])
    check(alone == whole[middle * chunk_length:(middle + 1) * chunk_length], "a middle chunk inflates alone")


# ---- SQLite -----------------------------------------------------------------

COLUMNS = ["Thai", "Japanese", "English", "Hinshi"]
ROWS = [
    ("หมา", "犬", "dog", "【名】"),
    ("ซอฟต์แวร์", "ソフト'ウェア'", 'software\'s "core"', "n."),
    ("ทาง", "表\\能", "way\\path", ""),
    ("บรรทัด", "一行\r\n二行", "tab\there", "vt., vi."),
    ("", "", "", ""),
] + [(f"คำ{i}", f"訳語{i}", f"word {i}", "n.") for i in range(3000)]
META = {
    "source": "sample.dbf",
    "source_updated": "2024-05-01",
    "direction": "thai-japanese",
    "options": "english,part-of-speech-japanese",
    "version": "1.0.0",
}


def test_sqlite(work):
    lines = [("column", c) for c in COLUMNS] + [("row", *r) for r in ROWS]
    lines += [("meta", k, v) for k, v in META.items()]
    path = work / "thaidic.sqlite"
    run_fixture(["sqlite", str(path)], lines)
    streamed = run_fixture(["sqlite", "-"], lines)
    check(streamed == path.read_bytes(), "the database written to a stream equals the file")

    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    check(db.execute("PRAGMA integrity_check").fetchone() == ("ok",), "integrity check")
    columns = [(name, kind) for _, name, kind, *_ in db.execute("PRAGMA table_info(thaidic)")]
    check(columns == [(c, "TEXT") for c in COLUMNS], f"columns {columns}")
    rows = db.execute("SELECT * FROM thaidic ORDER BY rowid").fetchall()
    check(rows == ROWS, f"rows differ, first: {next((r for r, e in zip(rows, ROWS) if r != e), len(rows))}")
    types = db.execute("SELECT DISTINCT typeof(Thai), typeof(Japanese), typeof(English), typeof(Hinshi) "
                       "FROM thaidic").fetchall()
    check(types == [("text",) * 4], f"value types {types}")
    indexes = [(name, [c for *_, c in db.execute(f"PRAGMA index_info({name})")])
               for _, name, *_ in db.execute("PRAGMA index_list(thaidic)")]
    check(indexes == [("thaidic_Thai", ["Thai"])], f"indexes {indexes}")
    plan = " ".join(str(r) for r in db.execute("EXPLAIN QUERY PLAN SELECT * FROM thaidic WHERE Thai = 'หมา'"))
    check("thaidic_Thai" in plan, f"lookups by the first column use the index: {plan}")
    check(dict(db.execute("SELECT key, value FROM ranvelt_meta")) == META, "meta table")
    db.close()


with tempfile.TemporaryDirectory() as tmp:
    test_stardict(Path(tmp))
    test_sqlite(Path(tmp))

for f in failures:
    print("FAIL:", f)
print(f"format readers: {len(failures)} failure(s)")
sys.exit(1 if failures else 0)
