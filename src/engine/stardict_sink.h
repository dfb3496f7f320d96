// The StarDict dictionary of a run: one HTML article per distinct headword
// (the Thai word, or each Japanese headword of the index), holding every
// record that has it in file order.
#pragma once

#include <string>
#include <unordered_set>

#include "engine/layouts.h"
#include "engine/output_sink.h"
#include "output/stardict.h"

namespace ranvelt {

class StarDictSink final : public OutputSink {
 public:
  StarDictSink(const ConversionOptions& options, const OutputContext& context);

  void AddThaiJapanese(const DictionaryRecord& record) override;
  void AddJapaneseThai(TextView headword, const DictionaryRecord& record) override;
  void Complete() override;
  std::uint64_t Write(std::size_t i, OutputFile& file) override;

  // The book's name and description as the .ifo file gives them.
  const StarDictInfo& info() const { return info_; }

 private:
  // One record's part of the article: "<p>", the part of speech, the
  // translation (HTML), the English, "</p>".
  void BuildPiece(const DictionaryRecord& record, DicType direction, const std::string& translation);
  // Readers match kana exactly: a katakana headword is also found under
  // its hiragana.
  void AddHiraganaSynonym(TextView headword);

  ConversionOptions options_;
  StarDictInfo info_;
  StarDictBuilder builder_;
  RecordTexts texts_;
  std::string headword_;
  std::string translation_;
  std::string piece_;
  const std::uint8_t* pieceRecord_ = nullptr;  // the record piece_ was built for
  std::string scratch_;
  Text hiragana_;
  std::unordered_set<std::string> synonymsGiven_;
};

}  // namespace ranvelt
