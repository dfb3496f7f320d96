// The hot paths of a conversion, one by one, on generated records: decoding
// the fields, the writers of each encoding into a writer whose file throws
// the bytes away, the text functions, UTF-8, the part-of-speech parser, the index of
// one full page, and whole entries of both directions.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bench_records.h"
#include "database/dbf.h"
#include "engine/japanese_index.h"
#include "engine/layouts.h"
#include "output/encoders.h"
#include "output/output_writer.h"
#include "text/cp932.h"
#include "support/dbf_builder.h"
#include "text/hinshi.h"
#include "text/normalize.h"

namespace ranvelt::bench {
namespace {

constexpr std::int32_t kRecords = 4096;

class NullFile : public OutputFile {
 public:
  void WriteAt(std::uint64_t, std::span<const std::uint8_t>) override {}
  void Truncate(std::uint64_t) override {}
  void Close() override {}
};

DictionaryDatabase MakeDatabase(std::int32_t count, bool oneHeadword = false) {
  RecordGenerator generator(7);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(count) * kRecordSize);
  for (std::int32_t i = 0; i < count; ++i) {
    RawRecord r = generator.Next();
    if (oneHeadword) {
      const std::string japanese = EncodeCp932(generator.Headword());
      r.japanese.assign(japanese.begin(), japanese.end());
    }
    testing::AppendRecord(bytes, {r.thai, r.japanese, r.english, r.hinshi});
  }
  DictionaryDatabase db;
  db.SetRecords(std::move(bytes));
  return db;
}

const DictionaryDatabase& Database() {
  static const DictionaryDatabase db = MakeDatabase(kRecords);
  return db;
}

// The cleaned texts of every record, as the layouts hand them to the writers.
struct CleanTexts {
  std::vector<Text> japanese, english, hinshi;
};

const CleanTexts& Cleaned() {
  static const CleanTexts texts = [] {
    CleanTexts t;
    const DictionaryDatabase& db = Database();
    for (std::int32_t i = 0; i < db.size(); ++i) {
      t.japanese.push_back(WidenCommas(RemoveLineBreaks(TrimField(db[i].Japanese()))));
      t.english.push_back(SpaceAfterCommas(NarrowWidth(RemoveLineBreaks(TrimField(db[i].English())))));
      t.hinshi.push_back(RemoveLineBreaks(TrimField(db[i].Hinshi())));
    }
    return t;
  }();
  return texts;
}

struct Sink {
  NullFile file;
  OutputWriter writer;
  Sink(OutputEncoding encoding, OutputFormat format) {
    writer.encoding = encoding;
    writer.format = format;
    writer.AttachFile(&file);
    writer.ResetWriter();
  }
};

void EncodingArgs(benchmark::internal::Benchmark* b) {
  b->ArgName("encoding");
  for (int e = 0; e <= 4; ++e) b->Arg(e);
}

void BM_DecodeRecordFields(benchmark::State& state) {
  const DictionaryDatabase& db = Database();
  Text japanese, english, hinshi;
  for (auto _ : state) {
    for (std::int32_t i = 0; i < db.size(); ++i) {
      const DictionaryRecord r = db[i];
      DecodeCp932Into(r.JapaneseBytes(), japanese);
      DecodeCp932Into(r.EnglishBytes(), english);
      DecodeCp932Into(r.HinshiBytes(), hinshi);
      benchmark::DoNotOptimize(japanese.data());
      benchmark::DoNotOptimize(english.data());
      benchmark::DoNotOptimize(hinshi.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * db.size());
}
BENCHMARK(BM_DecodeRecordFields);

void BM_WriteThaiField(benchmark::State& state) {
  const DictionaryDatabase& db = Database();
  Sink sink(static_cast<OutputEncoding>(state.range(0)),
            state.range(1) ? OutputFormat::Sql : OutputFormat::Csv);
  for (auto _ : state)
    for (std::int32_t i = 0; i < db.size(); ++i) WriteThaiField(sink.writer, db[i].Thai());
  benchmark::DoNotOptimize(sink.writer.nextPosition());
  state.SetItemsProcessed(state.iterations() * db.size());
}
BENCHMARK(BM_WriteThaiField)->ArgNames({"encoding", "sql"})->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}});

void BM_WriteUnicodeText(benchmark::State& state) {
  const CleanTexts& texts = Cleaned();
  Sink sink(static_cast<OutputEncoding>(state.range(0)), OutputFormat::Csv);
  for (auto _ : state)
    for (const Text& t : texts.japanese) WriteUnicodeText(sink.writer, t);
  benchmark::DoNotOptimize(sink.writer.nextPosition());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.japanese.size()));
}
BENCHMARK(BM_WriteUnicodeText)->Apply(EncodingArgs);

void BM_WriteAsciiText(benchmark::State& state) {
  const CleanTexts& texts = Cleaned();
  Sink sink(static_cast<OutputEncoding>(state.range(0)), OutputFormat::Csv);
  for (auto _ : state)
    for (const Text& t : texts.english) WriteAsciiText(sink.writer, t);
  benchmark::DoNotOptimize(sink.writer.nextPosition());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.english.size()));
}
BENCHMARK(BM_WriteAsciiText)->Apply(EncodingArgs);

// The Japanese and English fields of every record, decoded as loaded.
const std::pair<std::vector<Text>, std::vector<Text>>& DecodedTexts() {
  static const auto texts = [] {
    std::pair<std::vector<Text>, std::vector<Text>> t;
    const DictionaryDatabase& db = Database();
    for (std::int32_t i = 0; i < db.size(); ++i) {
      t.first.push_back(db[i].Japanese());
      t.second.push_back(db[i].English());
    }
    return t;
  }();
  return texts;
}

// The chains of the layouts on the decoded fields: Japanese and English as
// every format cleans them, then the escaping of the Sql format.
void BM_TextChain(benchmark::State& state) {
  const DictionaryDatabase& db = Database();
  const auto& [japanese, english] = DecodedTexts();
  for (auto _ : state) {
    for (std::size_t i = 0; i < japanese.size(); ++i) {
      Text j = EscapeSql(WidenCommas(RemoveLineBreaks(TrimField(japanese[i]))));
      Text e = EscapeSql(SpaceAfterCommas(NarrowWidth(RemoveLineBreaks(TrimField(english[i])))));
      benchmark::DoNotOptimize(j.data());
      benchmark::DoNotOptimize(e.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * db.size());
}
BENCHMARK(BM_TextChain);

// The same chains through the in-place forms, into texts that keep their
// room from one record to the next, as the layouts run them.
void BM_TextChainInPlace(benchmark::State& state) {
  const DictionaryDatabase& db = Database();
  const auto& [japanese, english] = DecodedTexts();
  Text j, e;
  for (auto _ : state) {
    for (std::size_t i = 0; i < japanese.size(); ++i) {
      j = japanese[i];
      TrimFieldIn(j);
      RemoveLineBreaksIn(j);
      WidenCommasIn(j);
      EscapeSqlIn(j);
      e = english[i];
      TrimFieldIn(e);
      RemoveLineBreaksIn(e);
      NarrowWidthIn(e);
      SpaceAfterCommasIn(e);
      EscapeSqlIn(e);
      benchmark::DoNotOptimize(j.data());
      benchmark::DoNotOptimize(e.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * db.size());
}
BENCHMARK(BM_TextChainInPlace);

// UTF-8 to UTF-16 and back on the decoded English (nearly all ASCII) and
// Japanese fields, as a UTF-8 database or message passes through them.
void BM_Utf8RoundTrip(benchmark::State& state) {
  const DictionaryDatabase& db = Database();
  const auto& [japanese, english] = DecodedTexts();
  const auto& texts = state.range(0) == 0 ? english : japanese;
  std::vector<std::string> utf8;
  std::int64_t bytes = 0;
  for (const Text& t : texts) {
    utf8.push_back(ToUtf8(t));
    bytes += static_cast<std::int64_t>(utf8.back().size());
  }
  for (auto _ : state) {
    for (const std::string& u : utf8) {
      const Text t = FromUtf8(u);
      const std::string back = ToUtf8(t);
      benchmark::DoNotOptimize(back.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * db.size());
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_Utf8RoundTrip)->ArgName("japanese")->Arg(0)->Arg(1);

void BM_ParseHinshi(benchmark::State& state) {
  const CleanTexts& texts = Cleaned();
  for (auto _ : state) {
    for (const Text& h : texts.hinshi) {
      Text list = ParseHinshi(h);
      Text names = HinshiToJapanese(list);
      benchmark::DoNotOptimize(list.data());
      benchmark::DoNotOptimize(names.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.hinshi.size()));
}
BENCHMARK(BM_ParseHinshi);

// One full page: 32,760 records of one headword each, split and sorted.
void BM_JapaneseIndexPage(benchmark::State& state) {
  const DictionaryDatabase db = MakeDatabase(static_cast<std::int32_t>(JapaneseIndex::kPageCapacity), true);
  WorkPool pool;
  JapaneseIndex index(pool);
  for (auto _ : state) {
    index.BuildJapaneseIndex(db, db.size() - 1, nullptr);
    benchmark::DoNotOptimize(index.EntryCount());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(index.EntryCount()));
}
BENCHMARK(BM_JapaneseIndexPage)->Unit(benchmark::kMillisecond);

ConversionOptions EntryOptions(const benchmark::State& state, DicType direction) {
  ConversionOptions o;
  o.direction = direction;
  o.format = static_cast<OutputFormat>(state.range(0));
  o.encoding = static_cast<OutputEncoding>(state.range(1));
  return o;
}

void BM_ThaiJapaneseEntry(benchmark::State& state) {
  const DictionaryDatabase& db = Database();
  const ConversionOptions o = EntryOptions(state, DicType::ThaiToJapanese);
  Sink sink(o.encoding, o.format);
  EntryLayouts layouts(o);
  for (auto _ : state)
    for (std::int32_t i = 0; i < db.size(); ++i) layouts.WriteThaiJapaneseEntry(sink.writer, db[i]);
  benchmark::DoNotOptimize(sink.writer.nextPosition());
  state.SetItemsProcessed(state.iterations() * db.size());
}
BENCHMARK(BM_ThaiJapaneseEntry)->ArgNames({"format", "encoding"})->ArgsProduct({{0, 1, 2, 3}, {0, 1}});

void BM_JapaneseThaiEntry(benchmark::State& state) {
  const DictionaryDatabase& db = Database();
  const ConversionOptions o = EntryOptions(state, DicType::JapaneseToThai);
  Sink sink(o.encoding, o.format);
  EntryLayouts layouts(o);
  WorkPool pool;
  JapaneseIndex index(pool);
  index.BuildJapaneseIndex(db, db.size() - 1, nullptr);
  const std::size_t count = index.EntryCount();
  for (auto _ : state) {
    index.ResetWalk();
    for (std::size_t k = 0; k < count; ++k) {
      const IndexEntry e = index.NextIndexEntry();
      layouts.WriteJapaneseThaiEntry(sink.writer, e.headword, db[e.recordIndex]);
    }
  }
  benchmark::DoNotOptimize(sink.writer.nextPosition());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_JapaneseThaiEntry)->ArgNames({"format", "encoding"})->ArgsProduct({{0, 1, 2, 3}, {0, 1}});

}  // namespace
}  // namespace ranvelt::bench

BENCHMARK_MAIN();
