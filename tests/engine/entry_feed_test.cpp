// The feed against its plain twin: entries made in chunks on several
// workers, with or without the records' tails, come out as the layouts
// write them one by one, whatever the chunks, the workers and the index's
// pages; a chunk that fails, or workers that cannot start, are not lost.
#include "engine/entry_feed.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <system_error>

#include "engine/conversion_run.h"
#include "engine/formats.h"
#include "engine/layouts.h"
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

// The whole file as the layouts write it, entry by entry on one thread.
std::vector<std::uint8_t> OneByOne(const ConversionOptions& o, const DictionaryDatabase& db, JapaneseIndex* index) {
  EntryLayouts layouts(o);
  return Produce(o.encoding, o.format, [&](OutputWriter& w) {
    w.WriteByteOrderMark(o.writeBom);
    if (o.format == F::Sql) WriteAsciiText(w, BuildSqlReadingHeader(o.encoding) + BuildTableDefinition(o));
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

// The same file through the format and the feed.
std::vector<std::uint8_t> Fed(const ConversionOptions& o, const DictionaryDatabase& db, const JapaneseIndex* index,
                              WorkPool& pool, EntryFeed::Cut cut, bool withTails = false) {
  OutputWriter writer;
  const std::unique_ptr<Format> format = MakeTextFormat(o, writer);
  std::unique_ptr<RecordTails> tails;
  if (withTails) {
    tails = std::make_unique<RecordTails>(pool, db, format->TailMaker());
    tails->Wait();
  }
  MemoryFile file;
  format->Open({});
  format->Begin(file);
  const std::size_t count = index ? index->EntryCount() : static_cast<std::size_t>(db.size());
  std::int64_t entries = 0;
  EXPECT_TRUE(EntryFeed::Run(pool, *format, {&db, index, tails.get(), count}, [](std::int32_t) { return false; },
                             entries, cut));
  EXPECT_EQ(entries, static_cast<std::int64_t>(count));
  file.Truncate(format->Write(0, file));
  return file.bytes;
}

TEST(EntryFeed, EveryFormatEncodingAndOptionSetAsTheLayoutsWriteThem) {
  const DictionaryDatabase db = GeneratedDatabase(400, 12);
  WorkPool one(1), three(3);
  JapaneseIndex index(one);
  Build(index, db);
  ASSERT_GT(index.EntryCount(), 400u);
  struct OptionSet {
    bool bom, english, pos, names, namesEnabled;
  };
  const OptionSet optionSets[] = {{true, true, true, true, true},    {false, true, true, true, false},
                                  {true, true, true, false, true},   {false, false, true, true, true},
                                  {false, true, false, false, false}, {true, false, false, false, false}};
  const struct {
    WorkPool& pool;
    EntryFeed::Cut cut;
  } feeds[] = {{one, {7, 0}}, {three, {64, 2}}, {three, {1, 2}}};
  for (DicType direction : {DicType::ThaiToJapanese, DicType::JapaneseToThai}) {
    for (F format : {F::PdicText, F::Csv, F::Tsv, F::Sql}) {
      for (E encoding : {E::TisShiftJis, E::Utf8, E::Utf16, E::Utf16BigEndian, E::ThaiFont}) {
        for (const OptionSet& set : optionSets) {
          ConversionOptions o;
          o.direction = direction;
          o.format = format;
          o.encoding = encoding;
          o.writeBom = set.bom;
          o.includeEnglish = set.english;
          o.includePartOfSpeech = set.pos;
          o.partOfSpeechInJapanese = set.names;
          o.japanesePartOfSpeechEnabled = set.namesEnabled;
          JapaneseIndex* walked = direction == DicType::JapaneseToThai ? &index : nullptr;
          const auto expected = OneByOne(o, db, walked);
          for (const auto& feed : feeds) {
            SCOPED_TRACE(::testing::Message() << int(direction) << " " << int(format) << " " << int(encoding) << " "
                                              << set.bom << set.english << set.pos << set.names << set.namesEnabled
                                              << " chunk " << feed.cut.perChunk << " helpers " << feed.cut.helpers);
            EXPECT_TRUE(Fed(o, db, walked, feed.pool, feed.cut) == expected);
            if (walked) {
              EXPECT_TRUE(Fed(o, db, walked, feed.pool, feed.cut, true) == expected) << "with tails";
            }
          }
        }
      }
    }
  }
}

// Chunks that start inside one index page and end in the next.
TEST(EntryFeed, ChunksAcrossIndexPages) {
  std::vector<RecordSpec> records;
  for (int i = 0; i < 17000; ++i) {
    const std::u16string japanese = u"犬" + std::u16string(1, static_cast<char16_t>(u'ぁ' + i % 80)) + u",ねこ";
    records.push_back(Record(u"หมา", japanese, u"dog, hound", u"n."));
  }
  const DictionaryDatabase db = MakeDatabase(records);
  WorkPool pool(4);
  JapaneseIndex index(pool);
  Build(index, db);
  ASSERT_EQ(index.pages().size(), 2u);
  ConversionOptions o;
  o.direction = DicType::JapaneseToThai;
  o.format = F::Csv;
  o.encoding = E::Utf8;
  EXPECT_TRUE(Fed(o, db, &index, pool, {1000, 3}) == OneByOne(o, db, &index));
}

// A small run is cut into several chunks a worker, so that the workers end
// together; a large one keeps the largest chunks; a few items, or one CPU,
// start no thread.
TEST(EntryFeed, CutsFollowTheItemsAndThePool) {
  WorkPool one(1), many(15);
  EXPECT_EQ(EntryFeed::CutFor(one, 1000000).helpers, 0u);
  EXPECT_EQ(EntryFeed::CutFor(many, 3000).helpers, 0u);
  for (std::size_t count : {std::size_t{6144}, std::size_t{28514}, std::size_t{1000000}}) {
    const EntryFeed::Cut cut = EntryFeed::CutFor(many, count);
    SCOPED_TRACE(::testing::Message() << count << " chunk " << cut.perChunk << " helpers " << cut.helpers);
    ASSERT_GT(cut.helpers, 0u);
    EXPECT_LE(cut.helpers, 14u);
    EXPECT_GE(cut.perChunk, 512u);
    EXPECT_LE(cut.perChunk, 1024u);
    if (cut.perChunk > 512) {
      EXPECT_GE((count + cut.perChunk - 1) / cut.perChunk, 4 * (cut.helpers + 1) - 1);
    }
  }
  EXPECT_EQ(EntryFeed::CutFor(many, 1000000).perChunk, 1024u);
  // Entries written as they come are bound by the writing thread; a format
  // that keeps them takes every worker and larger chunks.
  EXPECT_EQ(EntryFeed::CutFor(many, 1000000).helpers, 7u);
  EXPECT_EQ(EntryFeed::CutFor(many, 1000000, true).helpers, 14u);
  EXPECT_EQ(EntryFeed::CutFor(many, 1000000, true).perChunk, 4096u);
}

// A format whose maker fails at one chunk: the failure reaches the run's
// thread there, on any number of workers, and nothing after it is added.
class FailingFormat final : public Format {
 public:
  explicit FailingFormat(std::size_t failAt) : failAt_(failAt) {}
  EntryWalk Walk() const override { return EntryWalk::Records; }
  void Open(const OutputContext&) override {}
  std::unique_ptr<Batch> NewBatch() const override { return std::make_unique<Batch>(); }
  std::unique_ptr<Maker> NewMaker() const override { return std::make_unique<Failing>(failAt_); }
  void Begin(OutputFile&) override {}
  void Add(Batch& batch) override {
    ++added;
    addedEntries += batch.entries;
  }
  bool Finish(Finishing&) override { return true; }
  std::uint64_t Write(std::size_t, OutputFile&) override { return 0; }
  int added = 0;
  std::int64_t addedEntries = 0;

 private:
  struct Failing final : Maker {
    explicit Failing(std::size_t at) : failAt(at) {}
    void Make(const RunItems&, std::size_t first, std::size_t last, Batch& out) override {
      if (first <= failAt && failAt < last) throw std::bad_alloc();
      out.entries = static_cast<std::int64_t>(last - first);
    }
    std::size_t failAt;
  };
  std::size_t failAt_;
};

TEST(EntryFeed, ChunkThatFailsReachesTheRunsThread) {
  const DictionaryDatabase db = GeneratedDatabase(50, 1);
  for (const unsigned workers : {1u, 2u, 4u}) {
    SCOPED_TRACE(workers);
    WorkPool pool(workers);
    FailingFormat format(5000);
    std::int64_t entries = 0;
    const RunItems items{&db, nullptr, nullptr, 20000};
    EXPECT_THROW(EntryFeed::Run(pool, format, items, [](std::int32_t) { return false; }, entries,
                                {512, workers - 1}),
                 std::bad_alloc);
    // Chunks 0 to 8 hold items 0 to 4,607; chunk 9 fails.
    EXPECT_EQ(format.added, 9);
    EXPECT_EQ(format.addedEntries, 9 * 512);
  }
}

TEST(EntryFeed, WorkersThatCannotStartLeaveTheEntriesToTheRunsThread) {
  const DictionaryDatabase db = GeneratedDatabase(3000, 5);
  ConversionOptions o;
  o.format = F::Csv;
  o.encoding = E::Utf8;
  WorkPool pool(4, [](std::function<void()>) -> std::thread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  });
  EXPECT_TRUE(Fed(o, db, nullptr, pool, {100, 3}) == OneByOne(o, db, nullptr));
  EXPECT_EQ(pool.started(), 0u);
}

// A tail that cannot be made fails the wait for the tails, on any number
// of workers, rather than leaving a part of them empty.
TEST(EntryFeed, TailThatFailsReachesTheWait) {
  const DictionaryDatabase db = GeneratedDatabase(9000, 2);
  struct Failing final : RecordTails::Writer {
    std::size_t Append(const DictionaryRecord& record) override {
      if (record.bytes()[0] != ' ' || ++made == 3000) throw std::bad_alloc();
      return made;
    }
    void Flush() override {}
    std::size_t made = 0;
  };
  for (const unsigned workers : {1u, 3u}) {
    WorkPool pool(workers);
    RecordTails tails(pool, db, [](std::vector<std::uint8_t>&) { return std::make_unique<Failing>(); });
    EXPECT_THROW(tails.Wait(), std::bad_alloc) << workers;
  }
}

// Points before every hundredth item, in order; a stop at one of them ends
// the feed with the chunks being made dropped.
TEST(EntryFeed, PointsAndStops) {
  const DictionaryDatabase db = GeneratedDatabase(3000, 3);
  ConversionOptions o;
  o.format = F::Tsv;
  WorkPool pool(4);
  OutputWriter writer;
  const std::unique_ptr<Format> format = MakeTextFormat(o, writer);
  MemoryFile file;
  format->Open({});
  format->Begin(file);
  std::vector<std::int32_t> points;
  std::int64_t entries = 0;
  EXPECT_FALSE(EntryFeed::Run(pool, *format, {&db, nullptr, nullptr, 3000},
                              [&](std::int32_t k) {
                                points.push_back(k);
                                return k == 1200;
                              },
                              entries, {250, 3}));
  EXPECT_EQ(points, (std::vector<std::int32_t>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200}));
  EXPECT_EQ(entries, 1000);
}

// A Yomitan archive compresses its terms where they are made, in units of
// records of its own: its bytes are the same however the feed cuts the
// records and spreads them over workers.
TEST(EntryFeed, YomitanArchiveIsTheSameWhateverTheCut) {
  const DictionaryDatabase db = GeneratedDatabase(3000, 11);
  WorkPool pool(4);
  for (DicType direction : {DicType::ThaiToJapanese, DicType::JapaneseToThai}) {
    ConversionOptions o;
    o.direction = direction;
    o.format = F::Yomitan;
    o.encoding = E::Utf8;
    o.writeBom = false;
    std::vector<std::uint8_t> first;
    for (const EntryFeed::Cut cut : {EntryFeed::Cut{3000, 0}, EntryFeed::Cut{1, 3}, EntryFeed::Cut{511, 3},
                                     EntryFeed::Cut{513, 2}, EntryFeed::Cut{1024, 0}, EntryFeed::Cut{700, 3},
                                     EntryFeed::Cut{4096, 3}}) {
      SCOPED_TRACE(::testing::Message() << int(direction) << ": " << cut.perChunk << " a chunk, " << cut.helpers);
      const std::unique_ptr<Format> format = MakeFormat(o, *std::make_unique<OutputWriter>());
      MemoryFile file;
      format->Open({u"in.dbf", db.header, {}});
      format->Begin(file);
      std::int64_t entries = 0;
      ASSERT_TRUE(EntryFeed::Run(pool, *format, {&db, nullptr, nullptr, static_cast<std::size_t>(db.size())},
                                 [](std::int32_t) { return false; }, entries, cut));
      Finishing finishing{pool, {}};
      ASSERT_TRUE(format->Finish(finishing));
      file.Truncate(format->Write(0, file));
      if (first.empty()) first = file.bytes;
      EXPECT_TRUE(file.bytes == first);
    }
  }
}

// Through the run, with as many records as make workers worth it: the bytes
// of a run on one worker, and a stop in the writing or indexing phase still
// leaves no file.
TEST(EntryFeed, RunsOnOneWorkerAndOnManyWriteTheSameFile) {
  const DictionaryDatabase db = GeneratedDatabase(20000, 8);
  for (DicType direction : {DicType::ThaiToJapanese, DicType::JapaneseToThai}) {
    ConversionOptions o;
    o.direction = direction;
    o.format = F::Sql;
    o.encoding = E::Utf8;
    o.writeBom = false;
    ScratchDir dir;
    for (const unsigned workers : {1u, 6u}) {
      RecordingObserver ui;
      ConversionRun run(ui, DefaultFileSystem(), workers);
      ASSERT_EQ(run.RunConversion(db, o, u"THAIDIC.dbf", PathText(dir / ("out" + std::to_string(workers)))),
                ConversionRun::Outcome::Completed);
      EXPECT_LE(run.pool().started(), workers - 1);
    }
    EXPECT_TRUE(ReadBytes(dir / "out1") == ReadBytes(dir / "out6")) << int(direction);

    RecordingObserver stopping;
    ConversionRun stopped(stopping, DefaultFileSystem(), 6);
    stopping.onPoint = [&] {
      const RecordedProgress& last = stopping.progress.back();
      if (last.phase != RunPhase::Indexing && last.percent >= 50) stopped.cancelRequested = true;
    };
    EXPECT_EQ(stopped.RunConversion(db, o, u"THAIDIC.dbf", PathText(dir / "stopped.sql")),
              ConversionRun::Outcome::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(dir / "stopped.sql"));

    // Stopped while indexing: what is made beside the index is given up.
    RecordingObserver early;
    ConversionRun stoppedEarly(early, DefaultFileSystem(), 6);
    early.onPoint = [&] { stoppedEarly.cancelRequested = true; };
    EXPECT_EQ(stoppedEarly.RunConversion(db, o, u"THAIDIC.dbf", PathText(dir / "early.sql")),
              ConversionRun::Outcome::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(dir / "early.sql"));
  }
}

}  // namespace
}  // namespace ranvelt::testing
