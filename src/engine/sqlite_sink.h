// The SQLite database of a run: the table thaidic with the columns of the
// SQL layout, its rows in the SQL layout's order and with the values the
// Tsv layout writes, and ranvelt_meta about the source and the options.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/layouts.h"
#include "engine/output_sink.h"
#include "output/sqlite_database.h"

namespace ranvelt {

class SqliteSink final : public OutputSink {
 public:
  SqliteSink(const ConversionOptions& options, const OutputContext& context);
  ~SqliteSink() override;
  SqliteSink(const SqliteSink&) = delete;
  SqliteSink& operator=(const SqliteSink&) = delete;

  void AddThaiJapanese(const DictionaryRecord& record) override;
  void AddJapaneseThai(TextView headword, const DictionaryRecord& record) override;
  void Complete() override;
  std::uint64_t Write(std::size_t i, OutputFile& file) override;

 private:
  // Rows one after another: every value's bytes, and where each ends.
  struct RowBatch {
    std::string bytes;
    std::vector<std::size_t> ends;
    std::vector<std::string_view> values;  // of bytes, while inserted
    void clear() {
      bytes.clear();
      ends.clear();
    }
  };

  // The English and part-of-speech values after the first two; the row
  // then goes into the batch.
  void AddRow(const DictionaryRecord& record, DicType direction);
  // Hands the full batch to the inserting thread, once it has inserted the
  // one before.
  void HandOver();
  void InsertRows(RowBatch& batch);
  void InsertingThread();
  // Waits for the inserting thread to finish and takes over its failure.
  void StopInserting();

  ConversionOptions options_;
  OutputContext context_;
  std::unique_ptr<SqliteDatabaseWriter> db_;
  std::size_t columns_ = 0;
  RecordTexts texts_;
  std::string work_;

  // The rows are formatted here while a thread of their own inserts those
  // of the batch before: SQLite takes as long as all the formatting.
  RowBatch filling_;
  RowBatch inserting_;
  std::thread inserter_;
  std::mutex lock_;
  std::condition_variable changed_;
  bool batchHandedOver_ = false;
  bool stop_ = false;
  std::exception_ptr failure_;
};

}  // namespace ranvelt
