// The StarDict dictionary as a format: one HTML article per distinct
// headword (the Thai word, or each Japanese headword of a record's field),
// holding every record that has it in file order. Entries are made from
// the records in file order whatever the direction: the writer orders the
// headwords itself.
#include <algorithm>
#include <string>
#include <unordered_set>

#include "engine/formats.h"
#include "engine/japanese_index.h"
#include "engine/layouts.h"
#include "engine/messages.h"
#include "output/encoders.h"
#include "output/html_text.h"
#include "output/stardict.h"
#include "platform/zlib_library.h"

#ifndef RANVELT_VERSION
#define RANVELT_VERSION "1.0.0"
#endif

namespace ranvelt {
namespace {

StarDictInfo Describe(const ConversionOptions& options, const OutputContext& context) {
  StarDictInfo info;
  const Text title = !options.bookTitle.empty()                ? options.bookTitle
                     : context.target.empty()                  ? Text(u"Ranvelt")
                                                               : PathText(StarDictFilePaths(context.target).ifo.stem());
  info.bookname = ToUtf8(title);
  const bool japaneseThai = options.direction == DicType::JapaneseToThai;
  Text description = u"Velmar氏作成のタイ語辞書データ " + context.sourceName + u"（最終更新日 " +
                     LastUpdateText(context.source) + u"）から Ranvelt " + FromUtf8(RANVELT_VERSION) + u" で作成した" +
                     (japaneseThai ? u"日-タイ辞書です。" : u"タイ-日辞書です。");
  if (japaneseThai) description += Text(u"\r\n") + kJapaneseThaiCautionText;
  info.description = EscapeHtml(ToUtf8(description));
  info.date = LastUpdateDate(context.source, '.');
  return info;
}

constexpr bool IsKatakanaWithHiragana(char16_t c) { return c >= u'\u30A1' && c <= u'\u30F6'; }

void DropNuls(std::string& text) { text.erase(std::remove(text.begin(), text.end(), '\0'), text.end()); }

// The entries of a run of records, as one sorted part.
class StarDictEntries {
 public:
  explicit StarDictEntries(const ConversionOptions& options) : options_(options) {}

  std::int64_t Make(const RunItems& items, std::size_t first, std::size_t last, StarDictBuilder::Part& part) {
    std::int64_t entries = 0;
    const bool japaneseThai = options_.direction == DicType::JapaneseToThai;
    // Most records have a headword or two.
    part.Reserve((japaneseThai ? 2 : 1) * (last - first));
    for (std::size_t k = first; k < last; ++k) {
      const DictionaryRecord record = items.Record(k);
      if (japaneseThai) {
        entries += AddJapaneseThai(part, record);
      } else {
        AddThaiJapanese(part, record);
        ++entries;
      }
    }
    part.Sort();
    return entries;
  }

 private:
  void AddThaiJapanese(StarDictBuilder::Part& part, const DictionaryRecord& record) {
    headword_.clear();
    AppendThaiUtf8(headword_, record.Thai());
    // A record without a Thai word has nothing to be looked up under.
    if (headword_.empty()) return;
    translation_.clear();
    AppendHtml(translation_, texts_.CleanJapanese(record));
    MakePiece(record, DicType::ThaiToJapanese);
    part.Add(headword_, part.Keep(piece_));
  }

  // Every headword of the record, all with the record's one piece.
  std::int64_t AddJapaneseThai(StarDictBuilder::Part& part, const DictionaryRecord& record) {
    const std::span<const Text> headwords = splitter_.Split(record);
    StarDictBuilder::Part::Piece piece;
    bool made = false;
    for (const Text& headword : headwords) {
      headword_.clear();
      AppendUtf8(headword_, headword);
      DropNuls(headword_);
      if (headword_.empty()) continue;
      // Readers match kana exactly: a katakana headword is also found under
      // its hiragana.
      if (std::any_of(headword.begin(), headword.end(), IsKatakanaWithHiragana) &&
          synonymsGiven_.emplace(headword_).second) {
        Text hiragana(headword);
        for (char16_t& c : hiragana)
          if (IsKatakanaWithHiragana(c)) c = static_cast<char16_t>(c - 0x60);
        std::string synonym;
        AppendUtf8(synonym, hiragana);
        DropNuls(synonym);
        part.AddSynonym(synonym, headword_);
      }
      if (!made) {
        translation_.clear();
        work_.clear();
        AppendThaiUtf8(work_, record.Thai());
        AppendEscapedHtml(translation_, work_);
        MakePiece(record, DicType::JapaneseToThai);
        piece = part.Keep(piece_);
        made = true;
      }
      part.Add(headword_, piece);
    }
    return static_cast<std::int64_t>(headwords.size());
  }

  // One record's part of the article: "<p>", the part of speech, the
  // translation (HTML), the English, "</p>".
  void MakePiece(const DictionaryRecord& record, DicType direction) {
    std::string& piece = piece_;
    piece = "<p>";
    if (options_.includePartOfSpeech) {
      const bool names = WritesJapaneseNames(options_, direction);
      const RecordTexts::PartOfSpeech& pos = texts_.CleanPartOfSpeech(record, names);
      // As the two-line layout has it: the names run into the translation,
      // the abbreviations stand in parentheses.
      if (!pos.list.empty()) {
        if (names) {
          AppendHtml(piece, pos.japanese);
        } else {
          piece += '(';
          AppendHtml(piece, pos.english);
          piece += ") ";
        }
      }
    }
    piece += translation_;
    if (options_.includeEnglish && !texts_.CleanEnglish(record).empty()) {
      piece += "<br><i>";
      AppendHtml(piece, texts_.SpacedEnglish());
      piece += "</i>";
    }
    piece += "</p>";
  }

  ConversionOptions options_;
  RecordTexts texts_;
  HeadwordSplitter splitter_;
  std::string headword_, piece_, translation_, work_;
  // The headwords that have been given their hiragana already; the writer
  // drops what another worker gave too.
  std::unordered_set<std::string> synonymsGiven_;
};

}  // namespace

std::unique_ptr<Format> MakeStarDictFormat(const ConversionOptions& options) {
  using StarDictFormat = FormatOf<StarDictWriter, StarDictEntries>;
  StarDictFormat::Description description;
  description.walk = EntryWalk::Records;
  description.keepsEntries = true;
  const bool synonyms = options.direction == DicType::JapaneseToThai;
  description.filePaths = [synonyms](const std::filesystem::path& target) {
    const StarDictPaths files = StarDictFilePaths(target);
    std::vector<std::filesystem::path> paths = {files.ifo, files.idx, files.dict};
    // Always, so that no .syn of an earlier dictionary of the name stays.
    if (synonyms) paths.push_back(files.syn);
    return paths;
  };
  return std::make_unique<StarDictFormat>(
      std::move(description),
      [options](const OutputContext& context) {
        // Compression comes last: without zlib the run fails now, not after it.
        ZlibLibrary();
        return std::make_unique<StarDictWriter>(Describe(options, context));
      },
      [options] { return StarDictEntries(options); });
}

}  // namespace ranvelt
