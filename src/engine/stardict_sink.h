// The StarDict dictionary of a run: one HTML article per distinct headword
// (the Thai word, or each Japanese headword of the index), holding every
// record that has it in file order.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/layouts.h"
#include "engine/output_sink.h"
#include "output/stardict.h"

namespace ranvelt {

class StarDictSink final : public OutputSink {
 public:
  StarDictSink(const ConversionOptions& options, const OutputContext& context);

  void Plan(const PlannedEntries& entries) override;
  void AddThaiJapanese(const DictionaryRecord& record) override;
  void AddJapaneseThai(TextView headword, const DictionaryRecord& record) override;
  void Complete() override;
  std::uint64_t Write(std::size_t i, OutputFile& file) override;

  // The book's name and description as the .ifo file gives them.
  const StarDictInfo& info() const { return info_; }

 private:
  // An entry waiting for its piece: the record, and for Japanese-to-Thai
  // where its headword ends in headwords_.
  struct Waiting {
    DictionaryRecord record;
    std::size_t headwordEnd;
  };
  // The pieces of a share of the waiting entries, made on a thread of its
  // own. Thai-to-Japanese also makes the headwords.
  struct Formatter {
    struct Made {
      std::size_t headwordEnd, pieceStart, pieceEnd;
    };
    RecordTexts texts;
    std::string headwords, pieces, translation, work;
    std::vector<Made> made;
  };

  // Pieces are made on every core, a batch of entries at a time, then
  // added in the order the entries came.
  void AddWaiting();
  void Format(Formatter& f, std::size_t first, std::size_t last) const;
  // One record's part of the article: "<p>", the part of speech, the
  // translation (HTML), the English, "</p>".
  void AppendPiece(Formatter& f, const DictionaryRecord& record, DicType direction) const;
  // A formatter for one compressing thread, given back when let go: their
  // caches of parts of speech stay warm from one call to the next.
  std::shared_ptr<Formatter> TakeSpareFormatter();
  // The whole piece of a Japanese-to-Thai record, the same each time.
  void AppendJapaneseThaiPiece(Formatter& f, const DictionaryRecord& record) const;
  // Readers match kana exactly: a katakana headword is also found under
  // its hiragana.
  void AddHiraganaSynonym(TextView headword, std::string_view utf8);

  ConversionOptions options_;
  StarDictInfo info_;
  StarDictBuilder builder_;
  unsigned threads_ = 1;
  std::vector<Waiting> waiting_;
  std::string headwords_;
  std::vector<Formatter> formatters_;
  std::unordered_set<std::string> synonymsGiven_;
  std::mutex spareLock_;
  std::vector<std::unique_ptr<Formatter>> spare_;
};

}  // namespace ranvelt
