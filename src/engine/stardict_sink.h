// The StarDict dictionary of a run: one HTML article per distinct headword
// (the Thai word, or each Japanese headword of the index), holding every
// record that has it in file order.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/japanese_index.h"
#include "engine/layouts.h"
#include "engine/output_sink.h"
#include "output/stardict.h"

namespace ranvelt {

class StarDictSink final : public OutputSink {
 public:
  StarDictSink(const ConversionOptions& options, const OutputContext& context);
  ~StarDictSink() override;

  void Plan(const PlannedEntries& entries) override;
  // An entry at a time, on the caller's thread.
  void AddThaiJapanese(const DictionaryRecord& record) override;
  void AddJapaneseThai(TextView headword, const DictionaryRecord& record) override;
  // A run's records, made a chunk at a time on every core.
  bool TakesRecords() const override { return true; }
  void AddRecord(std::int32_t k) override;
  std::int64_t EntryCount() const override { return entryCount_; }
  void Complete() override;
  std::uint64_t Write(std::size_t i, OutputFile& file) override;

  // The book's name and description as the .ifo file gives them.
  const StarDictInfo& info() const { return info_; }

 private:
  // What making pieces needs, one for each thread.
  struct Formatter {
    RecordTexts texts;
    HeadwordSplitter splitter;
    std::string headword, piece, translation, work;
    // The headwords that have been given their hiragana already.
    std::unordered_set<std::string> synonymsGiven;
  };
  // A run of records' entries, sorted on the thread that made them.
  struct Chunk {
    StarDictBuilder::Part part;
    std::int64_t entries = 0;
    std::exception_ptr failure;
    std::atomic<bool> done{false};
  };

  // Takes the next chunk nobody has taken and makes it; false when none is
  // left or the run stops.
  bool MakeNextChunk(Formatter& f);
  void MakeChunk(Formatter& f, std::size_t c);
  void StopMaking();
  template <class Entries>
  void AddThaiJapaneseTo(Entries& to, Formatter& f, const DictionaryRecord& record) const;
  // One headword of a record; pieceSize is the record's piece's, 0 until
  // made.
  template <class Entries>
  void AddJapaneseThaiTo(Entries& to, Formatter& f, TextView headword, const DictionaryRecord& record,
                         std::uint32_t& pieceSize) const;
  // One record's part of the article: "<p>", the part of speech, the
  // translation (HTML), the English, "</p>".
  void AppendPiece(Formatter& f, const DictionaryRecord& record, DicType direction) const;
  // A formatter for one compressing thread, given back when let go: their
  // caches of parts of speech stay warm from one call to the next.
  std::shared_ptr<Formatter> TakeSpareFormatter();
  // The whole piece of a Japanese-to-Thai record, the same each time.
  void AppendJapaneseThaiPiece(Formatter& f, const DictionaryRecord& record) const;

  ConversionOptions options_;
  StarDictInfo info_;
  StarDictBuilder builder_;
  unsigned threads_ = 1;
  // The entries added one at a time.
  Formatter own_;
  // A run's records: chunks made in order of their first record, each on
  // whichever thread took it.
  const DictionaryDatabase* db_ = nullptr;
  std::size_t records_ = 0;
  std::size_t perChunk_ = 1;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::atomic<std::size_t> nextChunk_{0};
  std::atomic<bool> stop_{false};
  // A chunk made, for the run's thread waiting on it. Not the atomics' own
  // wait: where the system has no futex (Windows) GCC 12's loses wake-ups.
  std::mutex doneMutex_;
  std::condition_variable chunkDone_;
  std::vector<std::thread> makers_;
  std::int64_t entryCount_ = 0;
  std::mutex spareLock_;
  std::vector<std::unique_ptr<Formatter>> spare_;
};

}  // namespace ranvelt
