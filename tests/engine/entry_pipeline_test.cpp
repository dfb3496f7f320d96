// Entries made ahead on other threads come out as the layouts write them
// one by one, whatever the chunks, the threads and the index's pages.
#include "engine/entry_pipeline.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/conversion_run.h"
#include "engine/layouts.h"
#include "engine/record_tails.h"
#include "output/encoders.h"
#include "output/fake_output_file.h"
#include "engine_test_support.h"

namespace ranvelt::testing {
namespace {

using F = OutputFormat;
using E = OutputEncoding;

// Fields of random pieces: Thai letters, the bytes that SQL escapes and Csv
// encloses, line breaks, fill inside a field, commas that split headwords,
// full-width forms, lone lead bytes, parts of speech in several forms.
DictionaryDatabase GeneratedDatabase(int count, unsigned seed) {
  const std::vector<std::vector<std::uint8_t>> pieces = {
      {0xA1}, {0xB9}, {0xE0}, {0xD2}, {'a'}, {'Z'}, {' '}, {0x00}, {','}, {'"'}, {'\''}, {'\\'}, {0x0D, 0x0A},
      {0x0D}, {0x81, 0x43}, {0x81, 0x40}, {0x82, 0xA0}, {0x93, 0xFA}, {0x83, 0x4B}, {0x82, 0x81}, {0xB6}, {0x81},
  };
  const std::vector<std::u16string_view> hinshi = {u"n.", u"vt, vi", u"adj.", u"prefix", u"auxiliary Verb",
                                                   u"ｎ．", u"", u"n., v.", u"?"};
  std::mt19937 random(seed);
  auto field = [&](std::size_t width) { return RandomField(random, pieces, width); };
  std::vector<RecordSpec> records;
  for (int i = 0; i < count; ++i) {
    RecordSpec r = Record(u"", u"", u"", hinshi[random() % hinshi.size()]);
    r.thai = field(kThaiSize);
    r.japanese = field(kJapaneseSize);
    r.english = field(kEnglishSize);
    if (random() % 5 == 0) r.hinshi = field(kHinshiSize);
    r.fill = i % 3 ? 0x20 : 0x00;
    records.push_back(r);
  }
  return MakeDatabase(records);
}

void Build(JapaneseIndex& index, const DictionaryDatabase& db) {
  ASSERT_EQ(index.BuildJapaneseIndex(db, db.size() - 1, {}), JapaneseIndex::BuildResult::Completed);
}

// The entries as the run's loop writes them without a pipeline.
std::vector<std::uint8_t> OneByOne(const ConversionOptions& o, const DictionaryDatabase& db, JapaneseIndex* index) {
  EntryLayouts layouts(o);
  return Produce(o.encoding, o.format, [&](OutputWriter& w) {
    if (!index) {
      for (std::int32_t k = 0; k < db.size(); ++k) layouts.WriteThaiJapaneseEntry(w, db.record(k));
      return;
    }
    index->ResetWalk();
    for (std::size_t k = 0; k < index->EntryCount(); ++k) {
      const IndexEntry e = index->NextIndexEntry();
      layouts.WriteJapaneseThaiEntry(w, e.headword, db.record(e.recordIndex));
    }
  });
}

// tails: the records' tails made once each, for an index.
std::vector<std::uint8_t> Piped(const ConversionOptions& o, const DictionaryDatabase& db, const JapaneseIndex* index,
                                EntryPipeline::Settings settings, RecordTails* tails = nullptr) {
  const std::size_t count = index ? index->EntryCount() : static_cast<std::size_t>(db.size());
  EntryPipeline pipeline(o, {&db, index, count, tails}, settings);
  return Produce(o.encoding, o.format, [&](OutputWriter& w) {
    for (std::size_t k = 0; k < count; ++k) pipeline.AppendNext(w);
  });
}

TEST(EntryPipeline, EveryFormatEncodingAndOptionSetAsTheLayoutsWriteThem) {
  const DictionaryDatabase db = GeneratedDatabase(400, 12);
  JapaneseIndex index;
  Build(index, db);
  ASSERT_GT(index.EntryCount(), 400u);
  struct OptionSet {
    bool english, pos, names, namesEnabled;
  };
  const OptionSet optionSets[] = {{true, true, true, true}, {true, true, true, false}, {true, true, false, true},
                                  {false, true, true, true}, {true, false, false, false}, {false, false, false, false}};
  const EntryPipeline::Settings settings[] = {{7, 0}, {64, 3}, {1, 2}};
  for (DicType direction : {DicType::ThaiToJapanese, DicType::JapaneseToThai}) {
    for (F format : {F::PdicText, F::Csv, F::Tsv, F::Sql}) {
      for (E encoding : {E::TisShiftJis, E::Utf8, E::Utf16, E::Utf16BigEndian, E::ThaiFont}) {
        for (const OptionSet& set : optionSets) {
          ConversionOptions o;
          o.direction = direction;
          o.format = format;
          o.encoding = encoding;
          o.includeEnglish = set.english;
          o.includePartOfSpeech = set.pos;
          o.partOfSpeechInJapanese = set.names;
          o.japanesePartOfSpeechEnabled = set.namesEnabled;
          JapaneseIndex* walked = direction == DicType::JapaneseToThai ? &index : nullptr;
          const auto expected = OneByOne(o, db, walked);
          for (const auto& s : settings) {
            SCOPED_TRACE(::testing::Message() << int(direction) << " " << int(format) << " " << int(encoding) << " "
                                              << set.english << set.pos << set.names << set.namesEnabled << " chunk "
                                              << s.entriesPerChunk << " threads " << s.threads);
            EXPECT_TRUE(Piped(o, db, walked, s) == expected);
            if (walked) {
              RecordTails tails(o, db, s.threads + 1);
              EXPECT_TRUE(Piped(o, db, walked, s, &tails) == expected) << "with tails";
            }
          }
        }
      }
    }
  }
}

// Chunks that start inside one index page and end in the next.
TEST(EntryPipeline, ChunksAcrossIndexPages) {
  std::vector<RecordSpec> records;
  for (int i = 0; i < 17000; ++i) {
    const std::u16string japanese = u"犬" + std::u16string(1, static_cast<char16_t>(u'ぁ' + i % 80)) + u",ねこ";
    records.push_back(Record(u"หมา", japanese, u"dog, hound", u"n."));
  }
  const DictionaryDatabase db = MakeDatabase(records);
  JapaneseIndex index;
  Build(index, db);
  ASSERT_EQ(index.pages().size(), 2u);
  ConversionOptions o;
  o.direction = DicType::JapaneseToThai;
  o.format = F::Csv;
  o.encoding = E::Utf8;
  EXPECT_TRUE(Piped(o, db, &index, {1000, 3}) == OneByOne(o, db, &index));
}

// A small run is cut into several chunks a thread, so that the threads end
// together; a large one keeps the chunk size tuned for it.
TEST(EntryPipeline, SettingsCutSmallRunsFiner) {
  for (std::size_t count : {std::size_t{6144}, std::size_t{28514}, std::size_t{1000000}}) {
    const EntryPipeline::Settings s = EntryPipeline::SettingsFor(count);
    if (s.threads == 0) continue;
    SCOPED_TRACE(::testing::Message() << count << " chunk " << s.entriesPerChunk << " threads " << s.threads);
    EXPECT_GE(s.entriesPerChunk, 512u);
    EXPECT_LE(s.entriesPerChunk, EntryPipeline::kLargestChunk);
    const std::size_t chunks = (count + s.entriesPerChunk - 1) / s.entriesPerChunk;
    if (s.entriesPerChunk > 512) {
      EXPECT_GE(chunks, 4 * s.threads - 1);
    }
    if (count >= 1000000) {
      EXPECT_EQ(s.entriesPerChunk, EntryPipeline::kLargestChunk);
    }
  }
}

// A run that stops early leaves the chunks unused; the threads end.
TEST(EntryPipeline, StoppedBeforeTheLastEntry) {
  const DictionaryDatabase db = GeneratedDatabase(3000, 3);
  ConversionOptions o;
  o.format = F::Tsv;
  EntryPipeline pipeline(o, {&db, nullptr, 3000}, {10, 4});
  OutputWriter w;
  MemoryFile file;
  w.AttachFile(&file);
  for (int k = 0; k < 25; ++k) pipeline.AppendNext(w);
  EXPECT_GT(w.fillCount(), 0);
}

// Through the run, with as many records as make the pipeline worth it: the
// bytes of the run without it, and a stop in the writing loop still leaves
// no file.
TEST(EntryPipeline, RunOfManyRecords) {
  const DictionaryDatabase db = GeneratedDatabase(20000, 8);
  if (std::thread::hardware_concurrency() > 1) {
    ASSERT_GT(EntryPipeline::SettingsFor(20000).threads, 0u);
  }
  for (DicType direction : {DicType::ThaiToJapanese, DicType::JapaneseToThai}) {
    ConversionOptions o;
    o.direction = direction;
    o.format = F::Sql;
    o.encoding = E::Utf8;
    o.writeBom = false;
    ScratchDir dir;
    RecordingObserver ui;
    ConversionRun run(ui);
    ASSERT_EQ(run.RunConversion(db, o, u"THAIDIC.dbf", PathText(dir / "out.sql")),
              ConversionRun::Outcome::Completed);
    JapaneseIndex index;
    if (direction == DicType::JapaneseToThai) Build(index, db);
    const auto header = Produce(o.encoding, o.format, [&](OutputWriter& w) {
      WriteAsciiText(w, BuildSqlReadingHeader(o.encoding) + BuildTableDefinition(o));
    });
    auto expected = OneByOne(o, db, direction == DicType::JapaneseToThai ? &index : nullptr);
    expected.insert(expected.begin(), header.begin(), header.end());
    EXPECT_TRUE(ReadBytes(dir / "out.sql") == expected) << int(direction);

    RecordingObserver stopping;
    ConversionRun stopped(stopping);
    stopping.onPoint = [&] {
      const RecordedProgress& last = stopping.progress.back();
      if (last.phase != RunPhase::Indexing && last.percent >= 50) stopped.cancelRequested = true;
    };
    EXPECT_EQ(stopped.RunConversion(db, o, u"THAIDIC.dbf", PathText(dir / "stopped.sql")),
              ConversionRun::Outcome::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(dir / "stopped.sql"));

    // Stopped while indexing: what is made beside the index is given up.
    RecordingObserver early;
    ConversionRun stoppedEarly(early);
    early.onPoint = [&] { stoppedEarly.cancelRequested = true; };
    EXPECT_EQ(stoppedEarly.RunConversion(db, o, u"THAIDIC.dbf", PathText(dir / "early.sql")),
              ConversionRun::Outcome::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(dir / "early.sql"));
  }
}

}  // namespace
}  // namespace ranvelt::testing
