// The SQLite database of a run: the table thaidic with the columns of the
// SQL layout, its rows in the SQL layout's order and with the values the
// Tsv layout writes, and ranvelt_meta about the source and the options.
#pragma once

#include <memory>
#include <string>

#include "engine/layouts.h"
#include "engine/output_sink.h"
#include "output/sqlite_database.h"

namespace ranvelt {

class SqliteSink final : public OutputSink {
 public:
  SqliteSink(const ConversionOptions& options, const OutputContext& context);

  void AddThaiJapanese(const DictionaryRecord& record) override;
  void AddJapaneseThai(TextView headword, const DictionaryRecord& record) override;
  void Complete() override;
  std::uint64_t Write(std::size_t i, OutputFile& file) override;

 private:
  // The English and part-of-speech values after the first two, then the row.
  void AddRow(const DictionaryRecord& record, DicType direction);

  ConversionOptions options_;
  OutputContext context_;
  std::unique_ptr<SqliteDatabaseWriter> db_;
  RecordTexts texts_;
  std::string values_[4];
};

}  // namespace ranvelt
