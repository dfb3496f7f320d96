#include "engine/stardict_sink.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>

#include "engine/messages.h"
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

// Enough for a chunk to pay for its thread's start, few enough that the
// cores finish together and a progress point waits a few milliseconds;
// smaller where the run would not give every core a few.
constexpr std::size_t kMostRecordsPerChunk = 4096;
constexpr std::size_t kLeastRecordsPerChunk = 512;
constexpr std::size_t kChunksPerThread = 2;

}  // namespace

StarDictSink::StarDictSink(const ConversionOptions& options, const OutputContext& context)
    : options_(options), info_(Describe(options, context)), threads_(ThreadCount(0)) {
  // Compression comes last: without zlib the run fails now, not after it.
  ZlibLibrary();
  // A Japanese-to-Thai piece is its record's alone, and the records stay in
  // memory: the pieces are made again while compressing rather than kept.
  if (options_.direction == DicType::JapaneseToThai) {
    builder_.SetPieceMakers([this] {
      const std::shared_ptr<Formatter> f = TakeSpareFormatter();
      return [this, f](std::uint64_t tag, std::string& out) {
        f->piece.clear();
        AppendJapaneseThaiPiece(*f, RecordOfTag(tag));
        out += f->piece;
      };
    });
  }
}

StarDictSink::~StarDictSink() { StopMaking(); }

void StarDictSink::AppendPiece(Formatter& f, const DictionaryRecord& record, DicType direction) const {
  std::string& piece = f.piece;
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

template <class Entries>
void StarDictSink::AddThaiJapaneseTo(Entries& to, Formatter& f, const DictionaryRecord& record) const {
  f.headword.clear();
  AppendThaiUtf8(f.headword, record.Thai());
  // A record without a Thai word has nothing to be looked up under.
  if (f.headword.empty()) return;
  f.translation.clear();
  AppendHtml(f.translation, f.texts.CleanJapanese(record));
  f.piece.clear();
  AppendPiece(f, record, DicType::ThaiToJapanese);
  to.Add(f.headword, f.piece);
}

template <class Entries>
void StarDictSink::AddJapaneseThaiTo(Entries& to, Formatter& f, TextView headword, const DictionaryRecord& record,
                                     std::uint32_t& pieceSize) const {
  std::string& utf8 = f.headword;
  utf8.clear();
  AppendUtf8(utf8, headword);
  utf8.erase(std::remove(utf8.begin(), utf8.end(), '\0'), utf8.end());
  if (utf8.empty()) return;
  // Readers match kana exactly: a katakana headword is also found under
  // its hiragana.
  if (std::any_of(headword.begin(), headword.end(), IsKatakanaWithHiragana) && f.synonymsGiven.emplace(utf8).second) {
    Text hiragana(headword);
    for (char16_t& c : hiragana)
      if (IsKatakanaWithHiragana(c)) c = static_cast<char16_t>(c - 0x60);
    std::string synonym;
    AppendUtf8(synonym, hiragana);
    synonym.erase(std::remove(synonym.begin(), synonym.end(), '\0'), synonym.end());
    to.AddSynonym(synonym, utf8);
  }
  // Only its size is kept: the piece is made again while compressing.
  if (pieceSize == 0) {
    f.piece.clear();
    AppendJapaneseThaiPiece(f, record);
    pieceSize = static_cast<std::uint32_t>(f.piece.size());
  }
  to.AddMade(utf8, TagOf(record), pieceSize);
}

void StarDictSink::AddThaiJapanese(const DictionaryRecord& record) { AddThaiJapaneseTo(builder_, own_, record); }

void StarDictSink::AddJapaneseThai(TextView headword, const DictionaryRecord& record) {
  std::uint32_t pieceSize = 0;
  AddJapaneseThaiTo(builder_, own_, headword, record, pieceSize);
}

void StarDictSink::Plan(const PlannedEntries& entries) {
  if (entries.db == nullptr || entries.index != nullptr) return;
  db_ = entries.db;
  records_ = entries.count;
  perChunk_ = std::clamp(records_ / (kChunksPerThread * threads_), kLeastRecordsPerChunk, kMostRecordsPerChunk);
  const std::size_t chunks = (records_ + perChunk_ - 1) / perChunk_;
  chunks_.reserve(chunks);
  for (std::size_t c = 0; c < chunks; ++c) chunks_.push_back(std::make_unique<Chunk>());
  // The run's thread makes chunks too, whenever it would wait.
  const std::size_t helpers = std::min<std::size_t>(threads_, chunks) - (chunks != 0);
  for (std::size_t i = 0; i < helpers; ++i) {
    try {
      makers_.emplace_back([this] {
        std::shared_ptr<Formatter> f;
        try {
          f = TakeSpareFormatter();
        } catch (const std::bad_alloc&) {
          return;  // the other threads make its chunks
        }
        while (MakeNextChunk(*f)) {
        }
      });
    } catch (const std::system_error&) {
      break;
    }
  }
}

bool StarDictSink::MakeNextChunk(Formatter& f) {
  if (stop_.load(std::memory_order_relaxed)) return false;
  const std::size_t c = nextChunk_.fetch_add(1);
  if (c >= chunks_.size()) return false;
  Chunk& chunk = *chunks_[c];
  try {
    MakeChunk(f, c);
    chunk.part.Sort();
  } catch (...) {
    chunk.failure = std::current_exception();
  }
  {
    const std::lock_guard lock(doneMutex_);
    chunk.done.store(true, std::memory_order_release);
  }
  chunkDone_.notify_all();
  return true;
}

void StarDictSink::MakeChunk(Formatter& f, std::size_t c) {
  Chunk& chunk = *chunks_[c];
  const std::size_t first = c * perChunk_;
  const std::size_t last = std::min(records_, first + perChunk_);
  if (options_.direction == DicType::JapaneseToThai) {
    // Most records have a headword or two.
    chunk.part.Reserve(2 * (last - first));
    for (std::size_t k = first; k < last; ++k) {
      const DictionaryRecord record = db_->record(static_cast<std::int32_t>(k));
      std::uint32_t pieceSize = 0;
      for (const Text& headword : f.splitter.Split(record)) {
        ++chunk.entries;
        AddJapaneseThaiTo(chunk.part, f, headword, record, pieceSize);
      }
    }
  } else {
    chunk.part.Reserve(last - first);
    for (std::size_t k = first; k < last; ++k) AddThaiJapaneseTo(chunk.part, f, db_->record(static_cast<std::int32_t>(k)));
    chunk.entries = static_cast<std::int64_t>(last - first);
  }
}

void StarDictSink::AddRecord(std::int32_t k) {
  const auto record = static_cast<std::size_t>(k);
  if (record % perChunk_ != 0) return;
  Chunk& chunk = *chunks_.at(record / perChunk_);
  while (!chunk.done.load(std::memory_order_acquire)) {
    if (!MakeNextChunk(own_)) {
      std::unique_lock lock(doneMutex_);
      chunkDone_.wait(lock, [&chunk] { return chunk.done.load(std::memory_order_acquire); });
    }
  }
  if (chunk.failure) {
    StopMaking();
    std::rethrow_exception(chunk.failure);
  }
  entryCount_ += chunk.entries;
}

void StarDictSink::StopMaking() {
  stop_ = true;
  for (std::thread& t : makers_) t.join();
  makers_.clear();
}

void StarDictSink::Complete() {
  // What no AddRecord waited for is made here.
  while (MakeNextChunk(own_)) {
  }
  StopMaking();
  for (std::unique_ptr<Chunk>& chunk : chunks_) {
    if (chunk->failure) std::rethrow_exception(chunk->failure);
    builder_.AddPart(std::move(chunk->part));
  }
  std::vector<std::unique_ptr<Chunk>>().swap(chunks_);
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
