// Where a run's entries go: one of the four text layouts as a byte stream,
// a StarDict dictionary of several files, or an SQLite database. The run
// owns the phases, the progress points, cancelling and the outputs; a sink
// takes the entries and writes its files when asked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/dbf.h"
#include "engine/conversion_options.h"
#include "output/output_writer.h"
#include "platform/file.h"
#include "platform/types.h"

namespace ranvelt {

class JapaneseIndex;
class RecordTails;

// The entries a run adds, in the order it adds them: entry k is record k,
// or with an index entry k of its walk.
struct PlannedEntries {
  const DictionaryDatabase* db = nullptr;
  const JapaneseIndex* index = nullptr;
  std::size_t count = 0;
  // With an index of a text layout, maybe: the tails of its records, being
  // made for the run's options.
  RecordTails* tails = nullptr;
};

// A sink that cannot build its output: the database engine refused, the
// articles outgrew the format. what(): the reason (UTF-8).
class SinkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The files of an output at the path, in the order the sink writes them;
// the first is the path itself (for StarDict: NAME.ifo).
std::vector<std::filesystem::path> OutputFilePaths(const ConversionOptions& options, const std::filesystem::path& path);

// Whether Japanese-to-Thai entries reach the sink in the index's order. A
// sink that orders its headwords itself takes them record by record
// instead, each record's in the order of its field, and no index is sorted.
bool TakesIndexOrder(OutputFormat format);

class OutputSink {
 public:
  virtual ~OutputSink() = default;
  // Before the first entry, with the first file, which a sink that writes
  // as it goes writes from here on.
  virtual void Begin(OutputFile& /*first*/) {}
  // Before the first entry: the entries that will be added, in order, so
  // that a sink may make them ahead. The database and the index stay as
  // they are until the sink is destroyed.
  virtual void Plan(const PlannedEntries& /*entries*/) {}
  virtual void AddThaiJapanese(const DictionaryRecord& record) = 0;
  virtual void AddJapaneseThai(TextView headword, const DictionaryRecord& record) = 0;
  // True for a sink that makes the entries of the records itself, ahead on
  // threads of its own: the run then gives it the database through Plan
  // (count: the records) and each record in file order through AddRecord,
  // and asks it afterwards how many entries they made.
  virtual bool TakesRecords() const { return false; }
  // Returns once record k's entries are made. Throws what making them threw.
  virtual void AddRecord(std::int32_t /*k*/) {}
  virtual std::int64_t EntryCount() const { return 0; }
  // After the last entry, what must be done before a file is written.
  virtual void Complete() {}
  // Writes file i of OutputFilePaths (what is left of it) front to back;
  // returns its whole length.
  virtual std::uint64_t Write(std::size_t i, OutputFile& file) = 0;
};

// What the sinks that describe their source tell of it.
struct OutputContext {
  Text sourceName;  // the database's file name, without its folder
  DbfHeader source;
  // The first output file; empty for the standard output.
  std::filesystem::path target;
};

// The sink of the options' format; any format without an entry layout
// gets a byte stream that writes no entries. writer: the byte stream's.
// Throws SinkError, std::bad_alloc.
std::unique_ptr<OutputSink> MakeOutputSink(const ConversionOptions& options, OutputWriter& writer,
                                           const OutputContext& context);

}  // namespace ranvelt
