#include "engine/stardict_sink.h"

#include <algorithm>
#include <stdexcept>

#include "engine/option_state.h"
#include "output/encoders.h"

#ifndef RANVELT_VERSION
#define RANVELT_VERSION "1.0.0"
#endif

namespace ranvelt {
namespace {

// The text as HTML in UTF-8, without the NULs that readers take for its end.
void AppendHtml(std::string& out, TextView text) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c != u'\0' && c != u'&' && c != u'<' && c != u'>' && c != u'"') continue;
    AppendUtf8(out, text.substr(from, i - from));
    const char ascii = static_cast<char>(c);
    if (c != u'\0') AppendEscapedHtml(out, std::string_view(&ascii, 1));
    from = i + 1;
  }
  AppendUtf8(out, text.substr(from));
}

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

}  // namespace

StarDictSink::StarDictSink(const ConversionOptions& options, const OutputContext& context)
    : options_(options), info_(Describe(options, context)) {}

void StarDictSink::BuildPiece(const DictionaryRecord& record, DicType direction, const std::string& translation) {
  piece_.assign("<p>");
  if (options_.includePartOfSpeech) {
    const bool names = WritesJapaneseNames(options_, direction);
    const RecordTexts::PartOfSpeech& pos = texts_.CleanPartOfSpeech(record, names);
    // As the two-line layout has it: the names run into the translation,
    // the abbreviations stand in parentheses.
    if (!pos.list.empty()) {
      if (names) {
        AppendHtml(piece_, pos.japanese);
      } else {
        piece_ += '(';
        AppendHtml(piece_, pos.english);
        piece_ += ") ";
      }
    }
  }
  piece_ += translation;
  if (options_.includeEnglish && !texts_.CleanEnglish(record).empty()) {
    piece_ += "<br><i>";
    AppendHtml(piece_, texts_.SpacedEnglish());
    piece_ += "</i>";
  }
  piece_ += "</p>";
}

void StarDictSink::AddThaiJapanese(const DictionaryRecord& record) {
  headword_.clear();
  AppendThaiUtf8(headword_, record.Thai());
  // A record without a Thai word has nothing to be looked up under.
  if (headword_.empty()) return;
  translation_.clear();
  AppendHtml(translation_, texts_.CleanJapanese(record));
  BuildPiece(record, DicType::ThaiToJapanese, translation_);
  builder_.Add(headword_, piece_);
}

void StarDictSink::AddJapaneseThai(TextView headword, const DictionaryRecord& record) {
  headword_.clear();
  AppendUtf8(headword_, headword);
  headword_.erase(std::remove(headword_.begin(), headword_.end(), '\0'), headword_.end());
  if (headword_.empty()) return;
  // A record's headwords come one after another and share its piece.
  if (record.Thai().data() != pieceRecord_) {
    scratch_.clear();
    AppendThaiUtf8(scratch_, record.Thai());
    translation_.clear();
    AppendEscapedHtml(translation_, scratch_);
    BuildPiece(record, DicType::JapaneseToThai, translation_);
    pieceRecord_ = record.Thai().data();
  }
  builder_.Add(headword_, piece_);
  AddHiraganaSynonym(headword);
}

void StarDictSink::AddHiraganaSynonym(TextView headword) {
  if (std::none_of(headword.begin(), headword.end(), IsKatakanaWithHiragana)) return;
  if (!synonymsGiven_.insert(headword_).second) return;
  hiragana_.assign(headword);
  for (char16_t& c : hiragana_)
    if (IsKatakanaWithHiragana(c)) c = static_cast<char16_t>(c - 0x60);
  std::string synonym;
  AppendUtf8(synonym, hiragana_);
  synonym.erase(std::remove(synonym.begin(), synonym.end(), '\0'), synonym.end());
  builder_.AddSynonym(synonym, headword_);
}

void StarDictSink::Complete() {
  try {
    builder_.Prepare();
  } catch (const std::length_error& e) {
    throw SinkError(e.what());
  }
  synonymsGiven_ = {};
}

std::uint64_t StarDictSink::Write(std::size_t i, OutputFile& file) {
  switch (i) {
    case 0: return builder_.WriteIfo(file, info_);
    case 1: return builder_.WriteIndex(file);
    case 2: return builder_.WriteDictionary(file);
    default: return builder_.WriteSynonyms(file);
  }
}

}  // namespace ranvelt
