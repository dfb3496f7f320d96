"""A small dictionary database of our own with every character that trips up
the programs reading our output, and the values those programs must get back.

The expected values are written out by hand, as a reader sees them: the Thai
word after cleaning, the Japanese text with its commas widened and its CR LF
pairs removed, the English text with a blank after each comma, the part of
speech as abbreviations and as Japanese names.
"""

import json
import os
import struct
import subprocess
from dataclasses import dataclass, field

# TIS-620 for Thai letters, ASCII as it is.
def tis(text):
    return text.encode("tis_620")


@dataclass
class Record:
    thai: bytes  # raw TIS-620 bytes of the field
    japanese: str
    english: str
    hinshi: bytes  # raw field bytes, as the dictionary's compiler typed them
    # What comes back:
    thai_text: str  # the cleaned Thai word, in Unicode
    thai_font: str  # the same word in the display font's ASCII codes
    japanese_text: str  # the Japanese column of a Thai-to-Japanese row
    headwords: list  # the entries of the Japanese-to-Thai dictionary
    english_text: str
    pos_abbreviations: str
    pos_names: str
    line_breaks: bool = False  # holds a CR or LF that reaches the output


RECORDS = [
    # First in the file, so that nothing before it stops a load: a Japanese
    # field that ends in ソ (83 5C) and an English field that, once a reader
    # takes that 5C for a backslash, runs as SQL of its own.
    Record(tis("ป้าย"), "看板ミソ", ",1,1);CREATE TABLE pwned(x INT);-- ", b"n.",
           "ป้าย", "xhkp", "看板ミソ", ["看板ミソ"], ", 1, 1);CREATE TABLE pwned(x INT);--", "n.", "【名】"),
    # Nothing that needs quoting anywhere.
    Record(tis("ปลา"), "魚", "fish", tis("นาม"),
           "ปลา", "x[k", "魚", ["魚"], "fish", "n.", "【名】"),
    # In the display font ม is a comma and ๑ a double quote.
    Record(tis("ม.๑"), "中学一年", 'grade 7, "M.1"', tis("นาม"),
           "ม.๑", ',"', "中学一年", ["中学一年"], 'grade 7, "M.1"', "n.", "【名】"),
    # Commas and double quotes in every field; the Thai ones are ASCII bytes
    # of the field, which the display font does not draw.
    Record(tis('แดง,"สี"'), '赤,"赤い"', 'refuse,say "no" \\ don\'t', b"n., adj.",
           'แดง,"สี"', "cf:lu", '赤，"赤い"', ["赤", '"赤い"'], 'refuse, say "no" \\ don\'t', "n., adj.",
           "【名】【形】"),
    # CR LF pairs go; a lone LF and a lone CR stay.
    Record(tis("บรรทัด"), "上\r\n下\n左\r右", "one\r\ntwo\nthree", b"n.\nvt.",
           "บรรทัด", "@iimyf", "上下\n左\r右", ["上下\n左\r右"], "onetwo\nthree", "n., vt.", "【名】【他動】",
           line_breaks=True),
    # NUL inside every field; the Thai one and the part of speech drop it.
    Record(tis("ศู\0นย์"), "零\0ゼロ", "zero\0nil", b"adj.\0n.",
           "ศูนย์", "L&opN", "零\0ゼロ", ["零\0ゼロ"], "zero\0nil", "adj., n.", "【形】【名】"),
    # 表 (95 5C) at the end of both headwords, backslashes and an apostrophe.
    Record(tis("ตาราง"), "時刻表,予定表", "it's C:\\time\\table\\", b"n.",
           "ตาราง", "9kik:", "時刻表，予定表", ["時刻表", "予定表"], "it's C:\\time\\table\\", "n.", "【名】"),
]

def word(thai, japanese, english, hinshi):
    """A record of plain texts, for a test that states what it expects of
    the record itself."""
    return Record(tis(thai), japanese, english, hinshi.encode("ascii"), "", "", "", [], "", "", "")


# (name, width) of the four fields; the first name is "Thai language" in Thai.
FIELDS = [(tis("ภาษาไทย"), 45), (b"JAPANESE", 53), (b"ENGLISH", 44), (b"HINSHI", 24)]


def database_bytes(records):
    header_length = 32 + 32 * len(FIELDS) + 1
    record_length = 1 + sum(width for _, width in FIELDS)
    out = bytearray(struct.pack("<BBBBIHH20x", 0x03, 105, 2, 15, len(records), header_length, record_length))
    for name, width in FIELDS:
        out += struct.pack("<11sc4xB15x", name, b"C", width)
    out += b"\r"
    for r in records:
        out += b" "
        for raw, (_, width) in zip((r.thai, r.japanese.encode("cp932"), r.english.encode("cp932"), r.hinshi),
                                   FIELDS):
            assert len(raw) <= width, raw
            out += raw.ljust(width, b" ")
    out += b"\x1a"
    return bytes(out)


def write_database(path, line_breaks=True):
    """The fixture database; without the records whose line breaks reach the
    output when line_breaks is false (a tab-separated file cannot hold one)."""
    records = [r for r in RECORDS if line_breaks or not r.line_breaks]
    with open(path, "wb") as f:
        f.write(database_bytes(records))
    return records


ENCODINGS = ["tis-sjis", "utf8", "utf16", "utf16be", "thaifont"]
DIRECTIONS = ["thai-japanese", "japanese-thai"]


def japanese_names(direction, encoding, names_asked):
    # The Japanese names are not offered for TIS/Shift-JIS output of the
    # inverted dictionary; the abbreviations are written instead.
    return names_asked and not (direction == "japanese-thai" and encoding == "tis-sjis")


def expected_rows(records, direction, encoding, names_asked):
    """The rows of the output as text, in the column order of the direction:
    Thai (the font codes in thaifont), Japanese, English, part of speech."""
    names = japanese_names(direction, encoding, names_asked)
    rows = []
    for r in records:
        thai = r.thai_font if encoding == "thaifont" else r.thai_text
        pos = r.pos_names if names else r.pos_abbreviations
        if direction == "thai-japanese":
            rows.append((thai, r.japanese_text, r.english_text, pos))
        else:
            rows.extend((h, thai, r.english_text, pos) for h in r.headwords)
    return rows


def sdcv(data_dir, *args):
    """sdcv's JSON answer on the dictionaries of data_dir alone: a list for
    --list-dicts, one list per word else."""
    env = dict(os.environ, HOME=str(data_dir), XDG_CACHE_HOME=str(data_dir / "cache"))
    result = subprocess.run(["sdcv", "-n", "-x", "-0", "-j", "--data-dir", str(data_dir), *args],
                            capture_output=True, env=env, check=True)
    return [json.loads(line, strict=False) for line in result.stdout.decode("utf-8").splitlines()]
