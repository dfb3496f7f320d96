// The committed sample database is what ranvelt-make-sample writes from the
// word list, and the reader takes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../samples/sample_database.h"
#include "database/dbf.h"
#include "support/dbf_builder.h"
#include "text/format_count.h"

namespace ranvelt {
namespace {

namespace fs = std::filesystem;
const fs::path kSamples = RANVELT_SAMPLES_DIR;

Text TrimmedRight(Text t) {
  while (!t.empty() && t.back() == u' ') t.pop_back();
  return t;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::vector<samples::SampleWord> Words() {
  std::ifstream in(kSamples / "words.tsv", std::ios::binary);
  return samples::ParseWords(in);
}

TEST(SampleDatabaseTest, CommittedFileMatchesTheWordList) {
  const fs::path dir = fs::path(RANVELT_TEST_TMP) / "database" / "sample";
  fs::create_directories(dir);
  samples::WriteSampleDatabase(kSamples / "words.tsv", dir / "THAIDIC.dbf");
  EXPECT_EQ(testing::ReadBytes(dir / "THAIDIC.dbf"), testing::ReadBytes(kSamples / "THAIDIC.dbf"))
      << "regenerate with: ranvelt-make-sample samples/words.tsv samples/THAIDIC.dbf";
  fs::remove_all(dir);
}

TEST(SampleDatabaseTest, ReaderTakesTheSampleAsWritten) {
  const std::vector<samples::SampleWord> words = Words();
  ASSERT_GE(words.size(), 40u);
  LoadResult loaded = LoadDatabase(kSamples / "THAIDIC.dbf");
  ASSERT_TRUE(loaded.accepted());
  const DictionaryDatabase& db = loaded.database;
  EXPECT_EQ(DatabaseSummary(db.header), u"ファイル情報：　レコード数 = " +
                                            FormatCount(static_cast<std::int64_t>(words.size())) +
                                            u"　最終更新日 = 2026年12月22日");
  ASSERT_EQ(static_cast<std::size_t>(db.size()), words.size());

  int deleted = 0;
  bool quoted = false;
  for (std::int32_t i = 0; i < db.size(); ++i) {
    const DictionaryRecord r = db[i];
    const samples::SampleWord& w = words[static_cast<std::size_t>(i)];
    SCOPED_TRACE(ToUtf8(w.japanese));
    EXPECT_EQ(TrimmedRight(r.Japanese()), w.japanese);
    EXPECT_EQ(TrimmedRight(r.English()), w.english);
    const std::vector<std::uint8_t> thai = testing::Tis620(w.thai);
    EXPECT_TRUE(std::equal(thai.begin(), thai.end(), r.Thai().begin()));
    EXPECT_EQ(r.deletionFlag(), w.deleted ? 0x2A : 0x20);
    deleted += w.deleted;
    const Text english = r.English();
    quoted = quoted || (english.find(u'"') != Text::npos && english.find(u'\'') != Text::npos &&
                        english.find(u'\\') != Text::npos);
  }
  EXPECT_EQ(deleted, 2);
  EXPECT_TRUE(quoted) << "one record carries an apostrophe, a double quote and a backslash";
}

TEST(SampleDatabaseTest, WordListFaultsNameTheirLine) {
  const std::string head = "thai\tjapanese\tenglish\thinshi\tdeleted\n";
  const struct {
    const char* label;
    std::string tsv;
    const char* message;
  } cases[] = {
      {"no header", "น้ำ\t水\twater\tนาม\n", "line 1: header line expected"},
      {"three columns", head + "น้ำ\t水\twater\n", "line 2: 4 or 5 columns expected, found 3"},
      {"Japanese too long", head + "น้ำ\t" + Repeat("水", 27) + "\twater\tนาม\n",
       "line 2: japanese: 54 bytes, the field holds 53"},
      {"Thai in the Japanese column", head + "น้ำ\tน้ำ\twater\tนาม\n", "line 2: japanese: not representable"},
      {"Latin in the Thai column", head + "nam\t水\twater\tนาม\n", "line 2: thai: not a Thai letter"},
      {"deleted mark", head + "น้ำ\t水\twater\tนาม\tx\n", "line 2: deleted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::istringstream in(c.tsv);
    try {
      samples::SampleDatabase(samples::ParseWords(in));
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace ranvelt
