"""The Yomitan dictionaries of ranvelt-convert as a reader sees them.

    yomitan_reader_test.py RANVELT_CONVERT

Python's zipfile opens the archive of a small database of our own, in both
directions and with each choice of the options, and checks every member;
every JSON file must parse and hold to our schema of the format
(yomitan_schema.json, checked by jsonschema), and the terms must be exactly
the expected ones: a Thai word, Japanese in kana and in kanji, a Thai word
and a Japanese headword each shared by two records, a katakana headword
and its hiragana reading, several translations in one field, text that
JSON and HTML escape, an empty English. A larger database fills several
banks of at most 10,000 terms; the same run gives the same bytes, to a file
or to the standard output.
"""

import json
import re
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

import jsonschema

import reader_fixture as fixture

CONVERT = sys.argv[1] if len(sys.argv) == 2 else None
SCHEMA = json.loads((Path(__file__).parent / "yomitan_schema.json").read_text("utf-8"))
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def convert(*args, stdout=None):
    result = subprocess.run([CONVERT, "-q", *map(str, args)], capture_output=True)
    if not check(result.returncode == 0, f"ranvelt-convert {' '.join(map(str, args))}: "
                                        f"{result.stderr.decode(errors='replace')}"):
        raise RuntimeError("ranvelt-convert failed")
    return result.stdout


WORDS = [
    fixture.word("หมา", "犬，いぬ", "dog", "n."),
    fixture.word("กิน", "食べる，たべる", "eat", "vt."),
    fixture.word("หมา", "野郎", "cur, scoundrel", "n."),
    fixture.word("สุนัข", "犬", "dog", "n."),
    fixture.word("คอมพิวเตอร์", "コンピューター", "computer", "n."),
    fixture.word("ซีดี <R&D>", '円盤 <"CD">,{"a":[1]}\\', "disc & <disk>", "n."),
    fixture.word("ไป", "行く", "", ""),
    fixture.word("หลาย", "多い，たくさん，沢山", "many", "adj."),
]

# (expression, reading, definition tags, glossary, sequence) with the
# default options: English included, the part of speech as Japanese names.
THAI_JAPANESE = [
    ("หมา", "", "名", ["犬", "いぬ", "dog"], 1),
    ("กิน", "", "他動", ["食べる", "たべる", "eat"], 2),
    ("หมา", "", "名", ["野郎", "cur, scoundrel"], 3),
    ("สุนัข", "", "名", ["犬", "dog"], 4),
    ("คอมพิวเตอร์", "", "名", ["コンピューター", "computer"], 5),
    ("ซีดี <R&D>", "", "名", ['円盤 <"CD">', '{"a":[1]}\\', "disc & <disk>"], 6),
    ("ไป", "", "", ["行く"], 7),
    ("หลาย", "", "形", ["多い", "たくさん", "沢山", "many"], 8),
]
JAPANESE_THAI = [
    ("犬", "", "名", ["หมา", "dog"], 1),
    ("いぬ", "いぬ", "名", ["หมา", "dog"], 1),
    ("食べる", "", "他動", ["กิน", "eat"], 2),
    ("たべる", "たべる", "他動", ["กิน", "eat"], 2),
    ("野郎", "", "名", ["หมา", "cur, scoundrel"], 3),
    ("犬", "", "名", ["สุนัข", "dog"], 4),
    ("コンピューター", "こんぴゅーたー", "名", ["คอมพิวเตอร์", "computer"], 5),
    ('円盤 <"CD">', "", "名", ["ซีดี <R&D>", "disc & <disk>"], 6),
    ('{"a":[1]}\\', "", "名", ["ซีดี <R&D>", "disc & <disk>"], 6),
    ("行く", "", "", ["ไป"], 7),
    ("多い", "", "形", ["หลาย", "many"], 8),
    ("たくさん", "たくさん", "形", ["หลาย", "many"], 8),
    ("沢山", "", "形", ["หลาย", "many"], 8),
]
ABBREVIATIONS = {"名": "n", "他動": "vt", "形": "adj", "": ""}
ENGLISH = {"dog", "eat", "cur, scoundrel", "computer", "disc & <disk>", "many"}


def expected(terms, options):
    out = []
    for expression, reading, tags, glossary, sequence in terms:
        if "--no-pos" in options:
            tags = ""
        elif "--pos-english" in options:
            tags = ABBREVIATIONS[tags]
        if "--no-english" in options:
            glossary = [g for g in glossary if g not in ENGLISH]
        out.append([expression, reading, tags, "", 0, glossary, sequence, ""])
    return out


def read_archive(path, where):
    """The archive's members parsed and checked against the schema: the
    index, the tags, and the terms of every bank in order."""
    with zipfile.ZipFile(path) as z:
        check(z.testzip() is None, f"{where}: a member fails its check sum")
        infos = z.infolist()
        names = [i.filename for i in infos]
        banks = sorted((n for n in names if n.startswith("term_bank_")),
                       key=lambda n: int(re.fullmatch(r"term_bank_(\d+)\.json", n).group(1)))
        check(names == ["index.json", "tag_bank_1.json", *banks], f"{where}: members {names}")
        check(banks == [f"term_bank_{k}.json" for k in range(1, len(banks) + 1)], f"{where}: banks {banks}")
        for i in infos:
            check(i.compress_type == zipfile.ZIP_DEFLATED, f"{where}: {i.filename} is not compressed")
            check(i.date_time == (2005, 2, 15, 0, 0, 0), f"{where}: {i.filename} dated {i.date_time}")
            check("/" not in i.filename, f"{where}: {i.filename} is not at the root")
        # Strict UTF-8 and strict JSON: no NaN, no duplicate keys.
        def parse(name, schema):
            def no_duplicates(pairs):
                keys = [k for k, _ in pairs]
                check(len(keys) == len(set(keys)), f"{where}: {name} repeats a key")
                return dict(pairs)
            data = json.loads(z.read(name).decode("utf-8"), object_pairs_hook=no_duplicates,
                              parse_constant=lambda c: failures.append(f"{where}: {name} holds {c}"))
            try:
                jsonschema.validate(data, {**SCHEMA, "$ref": f"#/definitions/{schema}"})
            except jsonschema.ValidationError as e:
                failures.append(f"{where}: {name}: {e.message} at {list(e.absolute_path)}")
            return data
        index = parse("index.json", "index")
        tags = parse("tag_bank_1.json", "tagBank")
        terms = [parse(b, "termBank") for b in banks]
    return index, tags, terms


def check_dictionary(path, where, direction, options, title):
    index, tags, banks = read_archive(path, where)
    terms = [t for bank in banks for t in bank]
    want = expected(THAI_JAPANESE if direction == "thai-japanese" else JAPANESE_THAI, options)
    if not check(terms == want, f"{where}: terms differ"):
        for got, exp in zip(terms, want):
            if got != exp:
                failures.append(f"  got {got}\n  expected {exp}")
        failures.append(f"  {len(terms)} terms, {len(want)} expected")
    languages = ("th", "ja") if direction == "thai-japanese" else ("ja", "th")
    check((index.get("sourceLanguage"), index.get("targetLanguage")) == languages, f"{where}: languages {index}")
    check(index.get("title") == title, f"{where}: title {index.get('title')!r}")
    check(index.get("sequenced") is True, f"{where}: not sequenced")
    check(index.get("revision") == f"2005.02.15 (Ranvelt {VERSION})", f"{where}: revision {index.get('revision')}")
    for key in ("attribution", "description"):
        check("in.dbf" in index.get(key, "") and "2005年2月15日" in index.get(key, ""),
              f"{where}: {key} does not tell the source: {index.get(key)!r}")
    caution = "必ずしも正確な辞書とはならない" in index.get("description", "")
    check(caution == (direction == "japanese-thai"), f"{where}: caution {caution}")
    # Every tag a term names is defined, as a part of speech.
    defined = {t[0]: t for t in tags}
    check(len(defined) == len(tags), f"{where}: a tag is defined twice")
    for t in terms:
        for name in t[2].split():
            check(name in defined and defined[name][1] == "partOfSpeech", f"{where}: tag {name!r} undefined")
    check(("--no-pos" in options) == (tags == []), f"{where}: {len(tags)} tags")


VERSION = None


def main():
    global VERSION
    if CONVERT is None:
        print("usage: yomitan_reader_test.py RANVELT_CONVERT", file=sys.stderr)
        return 2
    VERSION = subprocess.run([CONVERT, "--version"], capture_output=True, text=True, check=True).stdout.split()[-1]
    with tempfile.TemporaryDirectory() as tmp:
        work = Path(tmp)
        db = work / "in.dbf"
        db.write_bytes(fixture.database_bytes(WORDS))
        for direction in fixture.DIRECTIONS:
            for options in ([], ["--pos-english", "--no-english"], ["--no-pos"]):
                where = f"{direction} {' '.join(options) or 'default'}"
                out = work / f"{direction}{len(options)}.zip"
                convert("-d", direction, "-f", "yomitan", *options, db, out)
                check_dictionary(out, where, direction, options, out.stem)
            # The same bytes again, and to a stream, with the title given.
            titled = work / "titled.zip"
            convert("-d", direction, "-f", "yomitan", "--title", "タイ語 \"辞書\"", db, titled)
            again = convert("-d", direction, "-f", "yomitan", "--title", "タイ語 \"辞書\"", db, "-")
            check(titled.read_bytes() == again, f"{direction}: the standard output differs from the file")
            index, _, _ = read_archive(titled, f"{direction} titled")
            check(index.get("title") == "タイ語 \"辞書\"", f"{direction}: title {index.get('title')!r}")

        # Banks of at most 10,000 terms, every record's terms kept.
        many = [fixture.word("ช้าง", f"象{k}，ぞう", "elephant", "n.") for k in range(12000)]
        big = work / "big.dbf"
        big.write_bytes(fixture.database_bytes(many))
        for direction, per_record in (("thai-japanese", 1), ("japanese-thai", 2)):
            out = work / f"big-{direction}.zip"
            convert("-d", direction, "-f", "yomitan", big, out)
            _, _, banks = read_archive(out, f"12,000 records {direction}")
            sizes = [len(b) for b in banks]
            check(len(banks) >= 2 and max(sizes) <= 10000 and sum(sizes) == per_record * len(many),
                  f"12,000 records {direction}: banks of {sizes}")
            sequences = [t[6] for b in banks for t in b]
            check(sequences == sorted(sequences) and set(sequences) == set(range(1, len(many) + 1)),
                  f"12,000 records {direction}: sequences out of order or missing")

    for f in failures:
        print(f, file=sys.stderr)
    print(f"yomitan readers: {'FAILED' if failures else 'passed'} ({len(failures)} failures)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
