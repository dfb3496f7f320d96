#include "text/unicode_tables.h"

#include "text/unicode_gen/unicode_from_icu.h"

#include <gtest/gtest.h>

namespace ranvelt {
namespace {

// The built-in tables are held to a derivation through the ICU that the
// tests run with: catches a faulty emitter, a stale generated file and a
// prebuilt generator of another ICU.
TEST(UnicodeTables, KanaFormsMatchIcusDecompositions) {
  const auto icu = DeriveKanaFormsFromIcu();
  for (std::size_t i = 0; i < kKanaCount; ++i) {
    EXPECT_EQ(kKanaForms[i].letter, icu[i].letter) << std::hex << kKanaFirst + i;
    EXPECT_EQ(kKanaForms[i].mark, icu[i].mark) << std::hex << kKanaFirst + i;
  }
  // A few forms known by heart, so that the derivation cannot drift either.
  EXPECT_EQ(kKanaForms[u'ア' - kKanaFirst].letter, u'ｱ');
  EXPECT_EQ(kKanaForms[u'ガ' - kKanaFirst].letter, u'ｶ');
  EXPECT_EQ(kKanaForms[u'ガ' - kKanaFirst].mark, u'ﾞ');
  EXPECT_EQ(kKanaForms[u'パ' - kKanaFirst].mark, u'ﾟ');
  EXPECT_EQ(kKanaForms[u'ヴ' - kKanaFirst].letter, u'ｳ');
  EXPECT_EQ(kKanaForms[u'ヷ' - kKanaFirst].mark, u'ﾞ');
  EXPECT_EQ(kKanaForms[u'ヰ' - kKanaFirst].letter, 0);  // no half-width form
  EXPECT_EQ(kKanaForms[u'あ' - kKanaFirst].letter, 0);
}

TEST(UnicodeTables, ColumnsOfEveryCodePointFollowIcu) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    ASSERT_EQ(ColumnsOf(c), IcuColumnsOf(c)) << std::hex << static_cast<unsigned>(c);
  }
  ASSERT_GT(kColumnRangeCount, 0u);
  for (std::size_t i = 0; i < kColumnRangeCount; ++i) {
    const ColumnRange& r = kColumnRanges[i];
    EXPECT_LE(r.first, r.last);
    if (i > 0) {
      EXPECT_GT(r.first, kColumnRanges[i - 1].last);
    }
  }
}

}  // namespace
}  // namespace ranvelt
