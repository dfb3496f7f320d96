#include "output/yomitan.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "output/fake_output_file.h"
#include "support/unzip.h"

namespace ranvelt {
namespace {

using testing::SequentialFile;
using testing::Unzip;
using testing::ZipMember;

TEST(Yomitan, JsonStringsEscapeWhatJsonMustAndNothingElse) {
  const struct {
    std::string text, json;
  } cases[] = {
      {"", R"("")"},
      {"ข้าว ご飯", "\"ข้าว ご飯\""},
      {R"(say "no")", R"("say \"no\"")"},
      {R"(C:\time\)", R"("C:\\time\\")"},
      {"a\nb\rc\td", R"("a\nb\rc\td")"},
      {std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      // HTML means nothing to a plain glossary, nor does a slash.
      {"<b>&amp;</b> /", R"("<b>&amp;</b> /")"},
      {"\x7f", "\"\x7f\""},
  };
  for (const auto& c : cases) {
    std::string out = "x";
    AppendJsonString(out, c.text);
    EXPECT_EQ(out, "x" + c.json) << c.json;
  }
}

TEST(Yomitan, ZipDatesTheDaysAZipCanHold) {
  EXPECT_EQ(ZipDate(1980, 1, 1), kFirstZipDate);
  EXPECT_EQ(ZipDate(2024, 5, 1), (44 << 9) | (5 << 5) | 1);
  EXPECT_EQ(ZipDate(2107, 12, 31), (127 << 9) | (12 << 5) | 31);
  for (const auto& [y, m, d] : {std::tuple{1979, 12, 31}, {2108, 1, 1}, {2024, 0, 1}, {2024, 13, 1}, {2024, 1, 0}})
    EXPECT_EQ(ZipDate(y, m, d), kFirstZipDate) << y << "-" << m << "-" << d;
}

YomitanInfo Info() {
  YomitanInfo info;
  info.title = "タイ日 \"辞書\"";
  info.revision = "2024.05.01 (Ranvelt 1.0.0)";
  info.author = "Velmar";
  info.description = "一行目\n二行目";
  info.sourceLanguage = "th";
  info.targetLanguage = "ja";
  info.sequenced = true;
  info.tags = {{"名", "partOfSpeech", 0, "名詞 (noun)", 0}, {"他動", "partOfSpeech", 2, "他動詞", 0}};
  info.date = ZipDate(2024, 5, 1);
  return info;
}

TEST(Yomitan, IndexAndTagBankText) {
  EXPECT_EQ(YomitanIndexJson(Info()),
            "{\n"
            "  \"title\": \"タイ日 \\\"辞書\\\"\",\n"
            "  \"revision\": \"2024.05.01 (Ranvelt 1.0.0)\",\n"
            "  \"format\": 3,\n"
            "  \"sequenced\": true,\n"
            "  \"author\": \"Velmar\",\n"
            "  \"description\": \"一行目\\n二行目\",\n"
            "  \"sourceLanguage\": \"th\",\n"
            "  \"targetLanguage\": \"ja\"\n"
            "}\n");
  EXPECT_EQ(YomitanTagBankJson(Info().tags),
            "[\n[\"名\",\"partOfSpeech\",0,\"名詞 (noun)\",0],\n[\"他動\",\"partOfSpeech\",2,\"他動詞\",0]\n]\n");
  EXPECT_EQ(YomitanTagBankJson({}), "[]\n");
}

// The JSON of term n of the tests' units.
std::string TermJson(int n) {
  return "[\"t" + std::to_string(n) + "\",\"\",\"名\",\"\",0,[\"g\",\"h\\\"\"]," + std::to_string(n) + ",\"\"]";
}

// Units of the given sizes, their terms numbered on from 1.
std::vector<YomitanUnit> Units(const std::vector<int>& sizes) {
  YomitanUnitMaker maker;
  const std::vector<std::string> glossary = {"g", "h\""};
  std::vector<YomitanUnit> units;
  int n = 0;
  for (const int size : sizes) {
    for (int k = 0; k < size; ++k) {
      const std::string expression = "t" + std::to_string(++n);
      YomitanTerm term;
      term.expression = expression;
      term.definitionTags = "名";
      term.glossary = glossary;
      term.sequence = n;
      maker.Add(term);
    }
    units.emplace_back();
    maker.Seal(units.back());
  }
  return units;
}

std::vector<std::uint8_t> Archive(std::vector<std::vector<YomitanUnit>> batches) {
  YomitanWriter writer(Info());
  SequentialFile file;
  writer.Begin(file);
  for (auto& batch : batches) {
    writer.Add(batch);
    EXPECT_TRUE(batch.empty());
  }
  WorkPool pool(1);
  Finishing finishing{pool, {}};
  EXPECT_TRUE(writer.Finish(finishing));
  const std::uint64_t length = writer.Write(0, file);
  EXPECT_EQ(length, file.bytes.size());
  return file.bytes;
}

// Banks of whole units, no more than 10,000 terms unless one unit has more;
// units without terms leave no trace; how the units came makes no
// difference to the bytes.
TEST(Yomitan, BanksHoldWholeUnitsUpToTheBound) {
  const std::vector<int> sizes = {3000, 4000, 0, 4000, 12000, 500, 9500, 1};
  const std::vector<std::uint8_t> zip = Archive({Units(sizes)});
  std::vector<std::vector<YomitanUnit>> oneByOne;
  for (YomitanUnit& unit : Units(sizes)) oneByOne.emplace_back().push_back(std::move(unit));
  EXPECT_TRUE(Archive(std::move(oneByOne)) == zip);

  const std::vector<ZipMember> members = Unzip(zip);
  ASSERT_EQ(members.size(), 7u);
  EXPECT_EQ(members[0].name, "index.json");
  EXPECT_EQ(members[0].text, YomitanIndexJson(Info()));
  EXPECT_EQ(members[1].name, "tag_bank_1.json");
  EXPECT_EQ(members[1].text, YomitanTagBankJson(Info().tags));
  const int banks[] = {7000, 4000, 12000, 10000, 1};
  int n = 0;
  for (std::size_t b = 0; b < std::size(banks); ++b) {
    const ZipMember& m = members[2 + b];
    EXPECT_EQ(m.name, "term_bank_" + std::to_string(b + 1) + ".json");
    std::string expected = "[";
    for (int k = 0; k < banks[b]; ++k) expected += (k ? "," : "") + TermJson(++n);
    EXPECT_TRUE(m.text == expected + "]") << m.name << " begins " << m.text.substr(0, 80);
  }
  for (const ZipMember& m : members) {
    EXPECT_EQ(m.date, ZipDate(2024, 5, 1)) << m.name;
    EXPECT_EQ(m.time, 0) << m.name;
  }
}

TEST(Yomitan, DictionaryWithoutTermsHasOneEmptyBank) {
  const std::vector<ZipMember> members = Unzip(Archive({Units({0}), {}}));
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[2].name, "term_bank_1.json");
  EXPECT_EQ(members[2].text, "[]");
}

TEST(Yomitan, StopWhileFinishing) {
  YomitanWriter writer(Info());
  std::vector<YomitanUnit> units = Units({10, 10000, 10});
  writer.Add(units);
  WorkPool pool(1);
  int points = 0;
  Finishing finishing{pool, [&](std::uint64_t done, std::uint64_t total) {
                        EXPECT_LE(done, total);
                        return ++points < 2;
                      }};
  EXPECT_FALSE(writer.Finish(finishing));
  EXPECT_EQ(points, 2);
}

}  // namespace
}  // namespace ranvelt
