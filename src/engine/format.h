// A format as a run sees it: how its entries are made from the run's items
// (the mapping, in a file of its own per format) and the writer they go to
// (in output/). The run makes them through one strategy for every format
// (engine/entry_feed.h); a mapping names no thread and a writer never
// learns where its entries were made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "database/dbf.h"
#include "engine/conversion_options.h"
#include "engine/record_tails.h"
#include "output/format_writer.h"
#include "platform/types.h"

namespace ranvelt {

class JapaneseIndex;

// What a run's entries are made from, in the order they reach the writer:
// the records in file order, or the entries of the Japanese index in its
// order (Japanese-to-Thai in a format that keeps the index's order).
enum class EntryWalk { Records, IndexEntries };

// The items of a run. Entry k of the walk is record k (of the live records,
// where deleted ones are left out), or index entry k.
struct RunItems {
  const DictionaryDatabase* db = nullptr;
  const JapaneseIndex* index = nullptr;  // for EntryWalk::IndexEntries
  // For EntryWalk::IndexEntries, maybe: the part of each record's entry
  // that its headword does not change, made once per record.
  RecordTails* tails = nullptr;
  std::size_t count = 0;
  // For EntryWalk::Records when deleted records are left out: the numbers
  // of the others, in file order.
  const std::vector<std::int32_t>* records = nullptr;

  // The record of item k of a Records walk, and its number.
  std::int32_t RecordNumber(std::size_t k) const {
    return records != nullptr ? (*records)[k] : static_cast<std::int32_t>(k);
  }
  DictionaryRecord Record(std::size_t k) const { return db->record(RecordNumber(k)); }
  // The records of a Records walk may still be landing (see
  // DictionaryDatabase::WaitForRecords). The feed waits for each chunk's
  // own; a maker that reads items past its chunk waits for them up to end.
  void WaitForItems(std::size_t end) const {
    if (index == nullptr && db != nullptr && end > 0) db->WaitForRecords(RecordNumber(end - 1) + 1);
  }
};

// What the formats that describe their source tell of it.
struct OutputContext {
  Text sourceName;  // the database's file name, without its folder
  DbfHeader source;
  // The first output file; empty for the standard output.
  std::filesystem::path target;
  // The records converted, and the deleted ones left out.
  std::int64_t records = 0;
  std::int64_t skippedDeleted = 0;
};

class Format {
 public:
  // Entries made from a range of items, on whichever worker made them.
  struct Batch {
    virtual ~Batch() = default;
    // As the run counts them for its message.
    std::int64_t entries = 0;
  };
  // What one worker needs to make batches: its tables and buffers.
  class Maker {
   public:
    virtual ~Maker() = default;
    // The entries of items [first, last) into out, which holds what it held
    // when it was last added.
    virtual void Make(const RunItems& items, std::size_t first, std::size_t last, Batch& out) = 0;
  };

  virtual ~Format() = default;

  // The files of the output at target, in the order they are written; the
  // first is target itself.
  virtual std::vector<std::filesystem::path> FilePaths(const std::filesystem::path& target) const { return {target}; }
  virtual EntryWalk Walk() const = 0;
  // Whether the writer keeps every entry until it finishes, rather than
  // writing them as they come: the feed may then cut larger chunks.
  virtual bool KeepsEntries() const { return false; }
  // Whether the writer holds what it makes in memory until it finishes, so
  // that its memory grows with the run, rather than writing it as it comes.
  virtual bool HoldsOutput() const { return KeepsEntries(); }
  // For EntryWalk::IndexEntries: what makes the tails a maker reads, or
  // nothing where the format has none.
  virtual RecordTails::Make TailMaker() const { return {}; }

  // Makes the writer, once the output files are begun. Throws FormatError,
  // LibraryUnavailable, std::bad_alloc; so do the writer's calls.
  virtual void Open(const OutputContext& context) = 0;
  virtual std::unique_ptr<Batch> NewBatch() const = 0;
  virtual std::unique_ptr<Maker> NewMaker() const = 0;
  // The writer's own calls (output/format_writer.h).
  virtual void Begin(OutputFile& first) = 0;
  virtual void Add(Batch& batch) = 0;
  virtual bool Finish(Finishing& finishing) = 0;
  virtual std::uint64_t Write(std::size_t i, OutputFile& file) = 0;
};

// A Format from a writer and a mapping. The mapping is a maker of the
// writer's entries, one for each worker:
//   std::int64_t Make(const RunItems& items, std::size_t first, std::size_t last, Writer::Entries& out);
// which returns the entries it made; the writer is made by open.
template <FormatWriter Writer, class Mapping>
class FormatOf final : public Format {
 public:
  struct Description {
    EntryWalk walk = EntryWalk::Records;
    bool keepsEntries = false;
    bool holdsOutput = false;  // besides keeping entries
    std::function<std::vector<std::filesystem::path>(const std::filesystem::path&)> filePaths;
    RecordTails::Make tails;
  };
  using OpenWriter = std::function<std::unique_ptr<Writer>(const OutputContext&)>;
  using NewMapping = std::function<Mapping()>;

  FormatOf(Description description, OpenWriter open, NewMapping newMapping)
      : description_(std::move(description)), open_(std::move(open)), newMapping_(std::move(newMapping)) {}

  std::vector<std::filesystem::path> FilePaths(const std::filesystem::path& target) const override {
    return description_.filePaths ? description_.filePaths(target) : Format::FilePaths(target);
  }
  EntryWalk Walk() const override { return description_.walk; }
  bool KeepsEntries() const override { return description_.keepsEntries; }
  bool HoldsOutput() const override { return description_.keepsEntries || description_.holdsOutput; }
  RecordTails::Make TailMaker() const override { return description_.tails; }
  void Open(const OutputContext& context) override { writer_ = open_(context); }
  std::unique_ptr<Batch> NewBatch() const override { return std::make_unique<TypedBatch>(); }
  std::unique_ptr<Maker> NewMaker() const override { return std::make_unique<TypedMaker>(newMapping_()); }
  void Begin(OutputFile& first) override { writer_->Begin(first); }
  void Add(Batch& batch) override { writer_->Add(static_cast<TypedBatch&>(batch).made); }
  bool Finish(Finishing& finishing) override { return writer_->Finish(finishing); }
  std::uint64_t Write(std::size_t i, OutputFile& file) override { return writer_->Write(i, file); }

  Writer& writer() { return *writer_; }

 private:
  struct TypedBatch final : Batch {
    typename Writer::Entries made{};
  };
  struct TypedMaker final : Maker {
    explicit TypedMaker(Mapping m) : mapping(std::move(m)) {}
    void Make(const RunItems& items, std::size_t first, std::size_t last, Batch& out) override {
      auto& batch = static_cast<TypedBatch&>(out);
      batch.entries = mapping.Make(items, first, last, batch.made);
    }
    Mapping mapping;
  };

  Description description_;
  OpenWriter open_;
  NewMapping newMapping_;
  std::unique_ptr<Writer> writer_;
};

}  // namespace ranvelt
