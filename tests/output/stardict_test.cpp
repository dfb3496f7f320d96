#include "output/stardict.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "output/fake_output_file.h"
#include "output/html_text.h"
#include "support/gunzip.h"

namespace ranvelt {
namespace {

using testing::Gunzip;
using testing::SequentialFile;

int Sign(int v) { return (v > 0) - (v < 0); }

WorkPool& Pool(unsigned workers = 2) {
  static WorkPool one(1), two(2), four(4);
  return workers == 1 ? one : workers == 4 ? four : two;
}

TEST(StarDict, HeadwordOrderFoldsAsciiCaseThenTakesTheBytes) {
  struct Case {
    std::string a, b;
    int expected;
  } cases[] = {
      {"apple", "apple", 0},
      {"Apple", "apple", -1},   // equal when folded: bytes decide, 'A' < 'a'
      {"_x", "Ax", -1},         // folded 'a' is past '_', though 'A' is not
      {"Zebra", "apple", 1},    // folded, not by bytes
      {"ab", "abc", -1},
      {"abc", "ABD", -1},
      {"z", "\xE0\xB8\x81", -1},  // bytes past 0x7F are unsigned: ASCII first
      {"\xE0\xB8\x81", "\xE0\xB8\x82", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(Sign(CompareStarDictWords(c.a, c.b)), c.expected);
    EXPECT_EQ(Sign(CompareStarDictWords(c.b, c.a)), -c.expected);
  }
}

TEST(StarDict, EscapeHtml) {
  EXPECT_EQ(EscapeHtml("a<b>&\"c\"'"), "a&lt;b&gt;&amp;&quot;c&quot;'");
  EXPECT_EQ(EscapeHtml("タイ語 ภาษาไทย"), "タイ語 ภาษาไทย");
}

TEST(StarDict, FilePathsBesideTheIfo) {
  struct Case {
    std::filesystem::path given, base;
  } cases[] = {
      {"out/thai.ifo", "out/thai"},
      {"out/thai.IFO", "out/thai"},
      {"out/thai", "out/thai"},
      {"out/thai.dic", "out/thai.dic"},
  };
  for (const auto& c : cases) {
    const StarDictPaths p = StarDictFilePaths(c.given);
    EXPECT_EQ(p.ifo, c.base.string() + ".ifo");
    EXPECT_EQ(p.idx, c.base.string() + ".idx");
    EXPECT_EQ(p.dict, c.base.string() + ".dict.dz");
    EXPECT_EQ(p.syn, c.base.string() + ".syn");
  }
}

struct IndexEntry {
  std::string word;
  std::uint32_t offset, size;
};

std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b.at(at)} << 24) | (std::uint32_t{b.at(at + 1)} << 16) | (std::uint32_t{b.at(at + 2)} << 8) |
         b.at(at + 3);
}

// word NUL, then one (idx: two) big-endian 32-bit numbers.
std::vector<IndexEntry> ReadEntries(const std::vector<std::uint8_t>& bytes, bool withSize) {
  std::vector<IndexEntry> entries;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = at;
    while (bytes.at(end) != 0) ++end;
    IndexEntry e{std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(end)),
                 Be32(bytes, end + 1), withSize ? Be32(bytes, end + 5) : 0};
    entries.push_back(e);
    at = end + (withSize ? 9 : 5);
  }
  return entries;
}

struct Files {
  std::string ifo;
  std::vector<IndexEntry> idx, syn;
  std::string dict;
  std::uint64_t idxSize = 0;
};

Files WriteAll(const StarDictBuilder& b, const StarDictInfo& info) {
  SequentialFile ifo, idx, dict, syn;
  Files f;
  const std::uint64_t lengths[] = {b.WriteIfo(ifo, info), b.WriteIndex(idx, Pool()), b.WriteDictionary(dict),
                                   b.WriteSynonyms(syn)};
  EXPECT_EQ(lengths[0], ifo.bytes.size());
  EXPECT_EQ(lengths[1], idx.bytes.size());
  EXPECT_EQ(lengths[2], dict.bytes.size());
  EXPECT_EQ(lengths[3], syn.bytes.size());
  f.ifo.assign(ifo.bytes.begin(), ifo.bytes.end());
  f.idx = ReadEntries(idx.bytes, true);
  f.syn = ReadEntries(syn.bytes, false);
  f.dict = Gunzip(dict.bytes);
  f.idxSize = idx.bytes.size();
  return f;
}

// Pieces of one headword, also far apart, make one article in the order
// added; headwords that differ in ASCII case stay apart; the index is in
// the readers' order; synonyms point at their headword's entry.
TEST(StarDict, OneArticlePerHeadwordInTheReadersOrder) {
  StarDictBuilder b;
  b.Add("หมา", "<p>犬</p>");
  b.Add("CD", "<p>CD（大文字）</p>");
  b.Add("食べる", "<p>กิน</p>");
  b.Add("cd", "<p>cd（小文字）</p>");
  b.Add("หมา", "<p>&lt;俗&gt; 野郎</p>");
  b.Add("_tag", "<p>下線</p>");
  b.Add("หมา", "");
  b.AddSynonym("たべる", "食べる");
  b.AddSynonym("たべる", "食べる");  // once is enough
  b.AddSynonym("CD", "CD");          // its own headword already
  ASSERT_TRUE(b.Prepare(Pool(2), {.chunkLength = 7}));

  EXPECT_EQ(b.wordCount(), 5u);
  EXPECT_EQ(b.synonymCount(), 1u);
  const Files f = WriteAll(b, {.bookname = "タイ語\r\n辞書", .description = "元: THAIDIC.dbf\n2024.05.01", .date = "2024.05.01"});

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"_tag", "<p>下線</p>"},
      {"CD", "<p>CD（大文字）</p>"},
      {"cd", "<p>cd（小文字）</p>"},
      {"หมา", "<p>犬</p><p>&lt;俗&gt; 野郎</p>"},
      {"食べる", "<p>กิน</p>"},
  };
  ASSERT_EQ(f.idx.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ(f.idx[i].word, expected[i].first);
    EXPECT_EQ(f.dict.substr(f.idx[i].offset, f.idx[i].size), expected[i].second);
  }
  ASSERT_EQ(f.syn.size(), 1u);
  EXPECT_EQ(f.syn[0].word, "たべる");
  EXPECT_EQ(f.syn[0].offset, 4u);

  EXPECT_EQ(f.ifo,
            "StarDict's dict ifo file\n"
            "version=2.4.2\n"
            "wordcount=5\n"
            "synwordcount=1\n"
            "idxfilesize=" + std::to_string(f.idxSize) + "\n"
            "bookname=タイ語 辞書\n"
            "description=元: THAIDIC.dbf<br>2024.05.01\n"
            "date=2024.05.01\n"
            "sametypesequence=h\n");
}

// The quick ordering by the first folded bytes agrees with the comparison
// itself, also for words that share more than those bytes.
TEST(StarDict, IndexIsOrderedForWordsOfEverySort) {
  const std::string stems[] = {"", "Abcdefghijklmnop", "abcdefghijklmnoP", "ภาษาไทยภาษา", "日本語の単語"};
  const std::string tails[] = {"", "a", "B", "_", "z", "Z", "ก", "0", "abcdefghijklmnopq"};
  StarDictBuilder b;
  std::map<std::string, std::string> articles;
  for (const auto& s : stems)
    for (const auto& t : tails)
      for (const auto& u : tails) {
        const std::string w = s + t + u;
        if (w.empty()) continue;
        articles[w] += w + ";";
        b.Add(w, w + ";");
      }
  ASSERT_TRUE(b.Prepare(Pool()));
  const Files f = WriteAll(b, {});
  ASSERT_EQ(f.idx.size(), articles.size());
  for (std::size_t i = 0; i < f.idx.size(); ++i) {
    EXPECT_EQ(f.dict.substr(f.idx[i].offset, f.idx[i].size), articles[f.idx[i].word]);
    if (i > 0) {
      EXPECT_LT(CompareStarDictWords(f.idx[i - 1].word, f.idx[i].word), 0) << f.idx[i].word;
    }
  }
}

// Sorted in parts on several threads and merged, the pieces of each word
// keep the order in which they were added, and the files their bytes.
TEST(StarDict, ThreadsChangeNothing) {
  std::vector<std::pair<std::string, std::string>> pieces;
  std::map<std::string, std::string> articles;
  for (int i = 0; i < 70000; ++i) {
    pieces.emplace_back("w" + std::to_string(i * 7 % 701), std::to_string(i) + ";");
    articles[pieces.back().first] += pieces.back().second;
  }
  std::vector<Files> results;
  for (unsigned threads : {1u, 4u}) {
    StarDictBuilder b;
    for (const auto& [word, piece] : pieces) b.Add(word, piece);
    ASSERT_TRUE(b.Prepare(Pool(threads)));
    results.push_back(WriteAll(b, {}));
  }
  // The same entries in parts of uneven sizes, most sorted on their own,
  // between entries added to the builder itself: every word has pieces in
  // many parts. Short chunks start in every range of the merge, at every
  // place in a piece.
  for (const std::uint32_t chunkLength : {DictzipSettings{}.chunkLength, 61u}) {
    SCOPED_TRACE(chunkLength);
    StarDictBuilder b;
    std::size_t at = 0;
    for (std::size_t size = 1; at < pieces.size(); size = size * 3 + 7) {
      const std::size_t end = std::min(pieces.size(), at + size);
      if (size % 5 == 0) {
        for (; at < end; ++at) b.Add(pieces[at].first, pieces[at].second);
        continue;
      }
      StarDictBuilder::Part part;
      for (; at < end; ++at) part.Add(pieces[at].first, pieces[at].second);
      if (size % 2 == 0) part.Sort();
      b.AddPart(std::move(part));
    }
    ASSERT_TRUE(b.Prepare(Pool(4), {.chunkLength = chunkLength}));
    results.push_back(WriteAll(b, {}));
  }

  const Files& f = results.back();
  ASSERT_EQ(f.idx.size(), articles.size());
  for (const IndexEntry& e : f.idx) ASSERT_EQ(f.dict.substr(e.offset, e.size), articles[e.word]) << e.word;
  for (std::size_t i = 1; i < results.size(); ++i) {
    EXPECT_EQ(results[0].dict, results[i].dict);
    EXPECT_EQ(results[0].idxSize, results[i].idxSize);
  }
}

TEST(StarDict, RefusesWordsReadersCannotHold) {
  StarDictBuilder b;
  for (const std::string& bad : {std::string(), std::string("a\0b", 3), std::string(256, 'x')}) {
    EXPECT_THROW(b.Add(bad, "x"), std::invalid_argument);
    EXPECT_THROW(b.AddSynonym(bad, "x"), std::invalid_argument);
  }
  b.Add(std::string(255, 'x'), "longest");
  b.AddSynonym("y", "nowhere");
  EXPECT_THROW(b.Prepare(Pool()), std::invalid_argument);
}

// A piece kept once serves every headword added with it (one record under
// each of its headwords); a part takes no entry once sorted.
TEST(StarDict, KeptPieceServesEveryHeadwordAddedWithIt) {
  StarDictBuilder::Part part;
  const StarDictBuilder::Part::Piece eat = part.Keep("<p>กิน</p>");
  part.Add("食べる", eat);
  part.Add("たべる", eat);
  part.Add("犬", part.Keep("<p>หมา</p>"));
  part.Add("食べる", part.Keep("<p>รับประทาน</p>"));
  part.AddSynonym("いぬ", "犬");
  part.Sort();
  EXPECT_THROW(part.Add("猫", part.Keep("<p>แมว</p>")), std::logic_error);
  EXPECT_EQ(part.size(), 4u);
  StarDictBuilder b;
  b.AddPart(std::move(part));
  ASSERT_TRUE(b.Prepare(Pool(2), {.chunkLength = 7}));
  const Files f = WriteAll(b, {});
  ASSERT_EQ(f.idx.size(), 3u);
  EXPECT_EQ(f.idx[0].word, "たべる");
  EXPECT_EQ(f.dict.substr(f.idx[0].offset, f.idx[0].size), "<p>กิน</p>");
  EXPECT_EQ(f.idx[2].word, "食べる");
  EXPECT_EQ(f.dict.substr(f.idx[2].offset, f.idx[2].size), "<p>กิน</p><p>รับประทาน</p>");
  ASSERT_EQ(f.syn.size(), 1u);
  EXPECT_EQ(f.syn[0].offset, 1u);
}

// A stopped Prepare has let the entries go: a second one would write an
// empty dictionary, so it is refused.
TEST(StarDict, StoppedPrepareCannotBeRepeated) {
  StarDictBuilder b;
  b.Add("หมา", "<p>犬</p>");
  EXPECT_FALSE(b.Prepare(Pool(), {.chunkLength = 7}, [](std::uint64_t, std::uint64_t) { return false; }));
  EXPECT_THROW(b.Prepare(Pool()), std::logic_error);
}

TEST(StarDict, EmptyDictionaryIsStillWellFormed) {
  StarDictBuilder b;
  ASSERT_TRUE(b.Prepare(Pool()));
  const Files f = WriteAll(b, {.bookname = "空", .description = "", .date = "2024.05.01"});
  EXPECT_TRUE(f.idx.empty());
  EXPECT_TRUE(f.dict.empty());
  EXPECT_NE(f.ifo.find("\nwordcount=0\nidxfilesize=0\n"), std::string::npos);
  EXPECT_THROW(b.Add("late", "x"), std::logic_error);
}

}  // namespace
}  // namespace ranvelt
