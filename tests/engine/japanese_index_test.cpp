// How Japanese fields become headwords, how pages fill and are ordered, and
// the walk over them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

#include "engine/japanese_index.h"
#include "engine_test_support.h"

namespace ranvelt::testing {
namespace {

// Several workers, so that splitting and sorting run aside as in a run.
WorkPool& TestPool() {
  static WorkPool pool(4);
  return pool;
}

using Entries = std::vector<std::pair<Text, std::int32_t>>;

Entries Walk(JapaneseIndex& index) {
  Entries out;
  index.ResetWalk();
  for (std::size_t i = 0, n = index.EntryCount(); i < n; ++i) {
    const IndexEntry e = index.NextIndexEntry();
    out.emplace_back(Text(e.headword), e.recordIndex);
  }
  return out;
}

Entries Build(const std::vector<RecordSpec>& records) {
  const auto db = MakeDatabase(records);
  JapaneseIndex index(TestPool());
  EXPECT_EQ(index.BuildJapaneseIndex(db, db.size() - 1, nullptr), JapaneseIndex::BuildResult::Completed);
  return Walk(index);
}

RecordSpec WithJapaneseBytes(std::vector<std::uint8_t> bytes) {
  RecordSpec r = Record(u"หมา", u"");
  r.japanese = std::move(bytes);
  return r;
}

struct SplitCase {
  const char* name;
  std::u16string_view japanese;
  std::vector<Text> headwords;  // in their order in the page
};
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

const SplitCase kSplitCases[] = {
    {"WideComma", u"あ，い", {u"あ", u"い"}},
    {"AsciiComma", u"あ,い", {u"あ", u"い"}},
    {"LeadingTrailingDoubled", u",あ,,，い，", {u"あ", u"い"}},
    {"BlankPieces", u"　, ,あ　", {u"あ"}},
    {"Empty", u"", {}},
    {"InnerBlanksStay", u"あ　い, う え", {u"あ　い", u"う え"}},
    {"OtherPunctuationDoesNotSplit", u"あ。い、う・え", {u"あ。い、う・え"}},
    // The line break goes before the split: the text around it runs together.
    {"LineBreakJoins", u"あ\r\nい,う", {u"あい", u"う"}},
    // The whole field is at least 3 characters wide, so even a lone pair goes.
    {"LoneLineBreak", u"\r\n", {}},
    {"LoneCrStays", u"あ\rい", {u"あ\rい"}},
};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, Headwords) {
  const SplitCase& c = GetParam();
  Entries expected;
  for (const Text& h : c.headwords) expected.emplace_back(h, 0);
  EXPECT_EQ(Build({Record(u"หมา", c.japanese)}), expected);
}

INSTANTIATE_TEST_SUITE_P(Fields, Split, ::testing::ValuesIn(kSplitCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(JapaneseIndex, NulFillAndNulPiecesGiveNoEntries) {
  RecordSpec r = WithJapaneseBytes({0x00, 0x2C, 0x82, 0xA0, 0x2C, 0x00, 0x00});  // NUL , あ , NUL NUL
  r.fill = 0x00;
  EXPECT_EQ(Build({r}), (Entries{{u"あ", 0}}));
}

TEST(JapaneseIndex, OrderIsJapaneseCaseInsensitiveAndStable) {
  // Kana before kanji, kana in their own order; letter case is ignored and
  // equal headwords keep the order of their records.
  EXPECT_EQ(Build({Record(u"ก", u"犬,ねこ"), Record(u"ข", u"いぬ"), Record(u"ค", u"b,A"), Record(u"ง", u"a,B"),
                   Record(u"จ", u"いぬ")}),
            (Entries{{u"A", 2}, {u"a", 3}, {u"b", 2}, {u"B", 3}, {u"いぬ", 1}, {u"いぬ", 4}, {u"ねこ", 0}, {u"犬", 0}}));
}

// 32,761 headwords produced in descending order, the last one sorting first.
TEST(JapaneseIndex, PagesAreOrderedOnTheirOwn) {
  constexpr int kCount = 32761;
  std::vector<RecordSpec> records;
  records.reserve(kCount);
  auto word = [](int n) {
    const std::string digits = std::to_string(100000 + n).substr(1);
    Text t(u"語");
    t.append(digits.begin(), digits.end());
    return t;
  };
  for (int i = 0; i < kCount - 1; ++i) records.push_back(Record(u"หมา", word(kCount - 1 - i)));
  records.push_back(Record(u"หมา", word(0)));
  const auto db = MakeDatabase(records);

  JapaneseIndex index(TestPool());
  std::vector<std::int32_t> points;
  ASSERT_EQ(index.BuildJapaneseIndex(db, kCount - 1,
                                     [&](std::int32_t i) {
                                       points.push_back(i);
                                       return false;
                                     }),
            JapaneseIndex::BuildResult::Completed);
  ASSERT_EQ(points.size(), 328u);
  EXPECT_EQ(points.back(), 32700);

  ASSERT_EQ(index.pages().size(), 2u);
  EXPECT_EQ(index.pages()[0].size(), 32760u);
  EXPECT_EQ(index.pages()[1].size(), 1u);
  EXPECT_EQ(index.EntryCount(), 32761u);
  const Entries walk = Walk(index);
  for (int k = 0; k < kCount - 1; ++k) {
    ASSERT_EQ(walk[static_cast<std::size_t>(k)].first, word(k + 1)) << k;
    ASSERT_EQ(walk[static_cast<std::size_t>(k)].second, kCount - 2 - k) << k;
  }
  EXPECT_EQ(walk.back(), (std::pair<Text, std::int32_t>{word(0), kCount - 1}));
  EXPECT_THROW(index.NextIndexEntry(), std::out_of_range);

  // The next build discards both pages.
  const auto small = MakeDatabase({Record(u"หมา", u"いぬ")});
  ASSERT_EQ(index.BuildJapaneseIndex(small, 0, nullptr), JapaneseIndex::BuildResult::Completed);
  EXPECT_EQ(index.pages().size(), 1u);
  EXPECT_EQ(Walk(index), (Entries{{u"いぬ", 0}}));
}

// Split and given their sort keys on other threads: headwords equal but for
// case keep the order they were added in, within each page, also where a
// page ends in the middle of a record.
TEST(JapaneseIndex, EqualKeysKeepTheirOrderAcrossChunksAndPages) {
  std::vector<RecordSpec> records{Record(u"หมา", u"a")};
  records.resize(9000, Record(u"หมา", u"b,A,a,B"));
  const auto db = MakeDatabase(records);
  Entries added;
  for (std::int32_t r = 0; r < db.size(); ++r)
    for (const Text& h : r == 0 ? std::vector<Text>{u"a"} : std::vector<Text>{u"b", u"A", u"a", u"B"})
      added.emplace_back(h, r);
  Entries expected;
  for (std::size_t first = 0; first < added.size(); first += JapaneseIndex::kPageCapacity) {
    const std::size_t last = std::min(added.size(), first + JapaneseIndex::kPageCapacity);
    for (const char16_t letter : {u'a', u'b'}) {
      for (std::size_t k = first; k < last; ++k)
        if ((added[k].first[0] | 0x20) == letter) expected.push_back(added[k]);
    }
  }
  const Entries walk = Build(records);
  ASSERT_EQ(walk.size(), expected.size());
  EXPECT_TRUE(walk == expected);
}

// Also when the records are split ahead on other threads (the larger one).
TEST(JapaneseIndex, StoppedBuildIsDiscardedByTheNext) {
  for (const auto& [count, stop] : {std::pair{250, 200}, std::pair{10000, 7000}}) {
    const auto db = MakeDatabase(std::vector<RecordSpec>(static_cast<std::size_t>(count), Record(u"หมา", u"あ,い")));
    JapaneseIndex index(TestPool());
    EXPECT_EQ(index.BuildJapaneseIndex(db, count - 1, [stop = stop](std::int32_t i) { return i == stop; }),
              JapaneseIndex::BuildResult::Cancelled);
    EXPECT_EQ(index.EntryCount(), 2u * static_cast<std::size_t>(stop));
    ASSERT_EQ(index.BuildJapaneseIndex(db, 0, nullptr), JapaneseIndex::BuildResult::Completed);
    EXPECT_EQ(Walk(index), (Entries{{u"あ", 0}, {u"い", 0}}));
  }
}

TEST(JapaneseIndex, EmptyIndexHasPageZero) {
  JapaneseIndex index(TestPool());
  ASSERT_EQ(index.pages().size(), 1u);
  const auto db = MakeDatabase({Record(u"หมา", u" , ")});
  ASSERT_EQ(index.BuildJapaneseIndex(db, 0, nullptr), JapaneseIndex::BuildResult::Completed);
  EXPECT_EQ(index.pages().size(), 1u);
  EXPECT_EQ(index.EntryCount(), 0u);
  index.ResetWalk();
  EXPECT_THROW(index.NextIndexEntry(), std::out_of_range);
}

}  // namespace
}  // namespace ranvelt::testing
