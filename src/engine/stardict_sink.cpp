#include "engine/stardict_sink.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>

#include "engine/option_state.h"
#include "output/encoders.h"
#include "output/parallel.h"
#include "platform/zlib_library.h"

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

// A record's bytes stay where they are for the run: their place is the
// tag of its piece.
std::uint64_t TagOf(const DictionaryRecord& record) { return reinterpret_cast<std::uintptr_t>(record.bytes()); }
DictionaryRecord RecordOfTag(std::uint64_t tag) {
  return DictionaryRecord(reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(tag)));
}

constexpr bool IsKatakanaWithHiragana(char16_t c) { return c >= u'\u30A1' && c <= u'\u30F6'; }

// Enough for every core to have work, few enough that a progress point
// waits no longer than a few milliseconds.
constexpr std::size_t kEntriesPerBatch = 16384;
constexpr std::size_t kLeastEntriesPerThread = 1024;

}  // namespace

StarDictSink::StarDictSink(const ConversionOptions& options, const OutputContext& context)
    : options_(options), info_(Describe(options, context)), threads_(ThreadCount(0)) {
  // Compression comes last: without zlib the run fails now, not after it.
  ZlibLibrary();
  waiting_.reserve(kEntriesPerBatch);
  // A Japanese-to-Thai piece is its record's alone, and the records stay in
  // memory: the pieces are made again while compressing rather than kept.
  if (options_.direction == DicType::JapaneseToThai) {
    builder_.SetPieceMakers([this] {
      const std::shared_ptr<Formatter> f = TakeSpareFormatter();
      return [this, f](std::uint64_t tag, std::string& out) {
        f->pieces.clear();
        AppendJapaneseThaiPiece(*f, RecordOfTag(tag));
        out += f->pieces;
      };
    });
  }
}

void StarDictSink::AppendPiece(Formatter& f, const DictionaryRecord& record, DicType direction) const {
  std::string& piece = f.pieces;
  piece += "<p>";
  if (options_.includePartOfSpeech) {
    const bool names = WritesJapaneseNames(options_, direction);
    const RecordTexts::PartOfSpeech& pos = f.texts.CleanPartOfSpeech(record, names);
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
  piece += f.translation;
  if (options_.includeEnglish && !f.texts.CleanEnglish(record).empty()) {
    piece += "<br><i>";
    AppendHtml(piece, f.texts.SpacedEnglish());
    piece += "</i>";
  }
  piece += "</p>";
}

std::shared_ptr<StarDictSink::Formatter> StarDictSink::TakeSpareFormatter() {
  std::unique_ptr<Formatter> f;
  {
    const std::lock_guard lock(spareLock_);
    if (!spare_.empty()) {
      f = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  if (!f) f = std::make_unique<Formatter>();
  return std::shared_ptr<Formatter>(f.release(), [this](Formatter* given) {
    try {
      const std::lock_guard lock(spareLock_);
      spare_.emplace_back(given);
    } catch (...) {
      delete given;
    }
  });
}

void StarDictSink::AppendJapaneseThaiPiece(Formatter& f, const DictionaryRecord& record) const {
  f.work.clear();
  AppendThaiUtf8(f.work, record.Thai());
  f.translation.clear();
  AppendEscapedHtml(f.translation, f.work);
  AppendPiece(f, record, DicType::JapaneseToThai);
}

void StarDictSink::Format(Formatter& f, std::size_t first, std::size_t last) const {
  f.headwords.clear();
  f.pieces.clear();
  f.made.clear();
  const bool japaneseThai = options_.direction == DicType::JapaneseToThai;
  const std::uint8_t* pieceRecord = nullptr;
  for (std::size_t i = first; i < last; ++i) {
    const DictionaryRecord& record = waiting_[i].record;
    if (japaneseThai) {
      // A record's headwords come one after another and share its piece.
      if (record.Thai().data() != pieceRecord || f.made.empty()) {
        const std::size_t start = f.pieces.size();
        AppendJapaneseThaiPiece(f, record);
        f.made.push_back({0, start, f.pieces.size()});
        pieceRecord = record.Thai().data();
      } else {
        f.made.push_back(f.made.back());
      }
      continue;
    }
    AppendThaiUtf8(f.headwords, record.Thai());
    const std::size_t start = f.pieces.size();
    // A record without a Thai word has nothing to be looked up under.
    if (f.headwords.size() != (f.made.empty() ? 0 : f.made.back().headwordEnd)) {
      f.translation.clear();
      AppendHtml(f.translation, f.texts.CleanJapanese(record));
      AppendPiece(f, record, DicType::ThaiToJapanese);
    }
    f.made.push_back({f.headwords.size(), start, f.pieces.size()});
  }
}

void StarDictSink::AddWaiting() {
  const std::size_t n = waiting_.size();
  const std::size_t parts = std::clamp<std::size_t>(n / kLeastEntriesPerThread, 1, threads_);
  if (formatters_.size() < parts) formatters_.resize(parts);
  std::vector<std::exception_ptr> failures(parts);
  RunInParallel(parts, [&](std::size_t p) {
    try {
      Format(formatters_[p], n * p / parts, n * (p + 1) / parts);
    } catch (...) {
      failures[p] = std::current_exception();
    }
  });
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);

  const bool japaneseThai = options_.direction == DicType::JapaneseToThai;
  std::size_t entry = 0;
  std::size_t headwordStart = 0;
  for (std::size_t p = 0; p < parts; ++p) {
    const Formatter& f = formatters_[p];
    std::size_t ownStart = 0;
    for (const Formatter::Made& made : f.made) {
      const std::string_view piece = std::string_view(f.pieces).substr(made.pieceStart, made.pieceEnd - made.pieceStart);
      std::string_view headword;
      if (japaneseThai) {
        const std::size_t end = waiting_[entry].headwordEnd;
        headword = std::string_view(headwords_).substr(headwordStart, end - headwordStart);
        headwordStart = end;
      } else {
        headword = std::string_view(f.headwords).substr(ownStart, made.headwordEnd - ownStart);
        ownStart = made.headwordEnd;
      }
      if (!headword.empty()) {
        if (japaneseThai) {
          builder_.AddMade(headword, TagOf(waiting_[entry].record), static_cast<std::uint32_t>(piece.size()));
        } else {
          builder_.Add(headword, piece);
        }
      }
      ++entry;
    }
  }
  waiting_.clear();
  headwords_.clear();
}

void StarDictSink::Plan(const PlannedEntries& entries) { builder_.Reserve(entries.count); }

void StarDictSink::AddThaiJapanese(const DictionaryRecord& record) {
  waiting_.push_back({record, 0});
  if (waiting_.size() == kEntriesPerBatch) AddWaiting();
}

void StarDictSink::AddJapaneseThai(TextView headword, const DictionaryRecord& record) {
  const std::size_t start = headwords_.size();
  AppendUtf8(headwords_, headword);
  headwords_.erase(std::remove(headwords_.begin() + static_cast<std::ptrdiff_t>(start), headwords_.end(), '\0'),
                   headwords_.end());
  if (headwords_.size() == start) return;
  AddHiraganaSynonym(headword, std::string_view(headwords_).substr(start));
  waiting_.push_back({record, headwords_.size()});
  if (waiting_.size() == kEntriesPerBatch) AddWaiting();
}

void StarDictSink::AddHiraganaSynonym(TextView headword, std::string_view utf8) {
  if (std::none_of(headword.begin(), headword.end(), IsKatakanaWithHiragana)) return;
  if (!synonymsGiven_.emplace(utf8).second) return;
  Text hiragana(headword);
  for (char16_t& c : hiragana)
    if (IsKatakanaWithHiragana(c)) c = static_cast<char16_t>(c - 0x60);
  std::string synonym;
  AppendUtf8(synonym, hiragana);
  synonym.erase(std::remove(synonym.begin(), synonym.end(), '\0'), synonym.end());
  builder_.AddSynonym(synonym, utf8);
}

void StarDictSink::Complete() {
  if (!waiting_.empty()) AddWaiting();
  formatters_ = {};
  synonymsGiven_ = {};
  try {
    builder_.Prepare();
  } catch (const std::length_error& e) {
    throw SinkError(e.what());
  }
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
