#include "output/stardict.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>

#include "output/parallel.h"

namespace ranvelt {
namespace {

constexpr unsigned char FoldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// The headwords and the articles are copied into blocks that never move,
// so nothing is copied twice while they grow.
class ByteArena {
 public:
  const char* Add(std::string_view bytes) {
    if (bytes.empty()) return nullptr;
    if (bytes.size() > free_) {
      const std::size_t size = std::max(kBlockSize, bytes.size());
      blocks_.emplace_back(new char[size]);
      next_ = blocks_.back().get();
      free_ = size;
    }
    char* at = next_;
    std::memcpy(at, bytes.data(), bytes.size());
    next_ += bytes.size();
    free_ -= bytes.size();
    return at;
  }
  void Clear() {
    blocks_ = std::vector<std::unique_ptr<char[]>>();
    next_ = nullptr;
    free_ = 0;
  }

 private:
  static constexpr std::size_t kBlockSize = std::size_t{1} << 20;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  std::size_t free_ = 0;
};

// Ordered by the first 16 folded bytes of its headword as two numbers that
// order as the bytes do (a shorter word has zeros there, as its end sorts
// before every byte), then by the whole headword. Between two headwords of
// at most 16 bytes, the places of their capitals decide what the numbers
// leave open (a capital sorts before its small letter), so that they are
// never read.
struct Entry {
  static constexpr std::size_t kKeyBytes = 16;
  std::uint64_t high, low;
  const char* head;
  // Where the kept piece is, or the tag of a made one.
  std::uint64_t piece;
  std::uint32_t pieceSize;
  // A bit per key byte from the first on: 0 for a capital.
  std::uint16_t smallLetters;
  std::uint8_t headSize;
  std::string_view headword() const { return {head, headSize}; }
  bool operator<(const Entry& other) const {
    if (high != other.high) return high < other.high;
    if (low != other.low) return low < other.low;
    if (headSize <= kKeyBytes && other.headSize <= kKeyBytes) return smallLetters < other.smallLetters;
    return CompareStarDictWords(headword(), other.headword()) < 0;
  }
  bool SameHeadword(const Entry& other) const {
    if (high != other.high || low != other.low || smallLetters != other.smallLetters) return false;
    return (headSize <= kKeyBytes && other.headSize <= kKeyBytes) || headword() == other.headword();
  }
};

struct Synonym {
  std::string_view word;
  std::string_view target;
};

struct Word {
  const char* head;
  std::uint32_t offset;
  std::uint32_t size;
  std::uint8_t headSize;
  std::string_view headword() const { return {head, headSize}; }
};

struct Placed {
  std::uint64_t piece;
  std::uint32_t start;
  std::uint32_t size;
};

struct SynonymEntry {
  std::string_view word;
  std::uint32_t target;
};

void SetKey(Entry& e) {
  e.high = e.low = 0;
  e.smallLetters = 0;
  for (std::size_t i = 0; i < Entry::kKeyBytes; ++i) {
    const auto c = i < e.headSize ? static_cast<unsigned char>(e.head[i]) : 0;
    std::uint64_t& half = i < 8 ? e.high : e.low;
    half = (half << 8) | FoldAscii(c);
    e.smallLetters = static_cast<std::uint16_t>((e.smallLetters << 1) | (c >= 'A' && c <= 'Z' ? 0 : 1));
  }
}

// Merges the sorted runs [lo, mid) and [mid, hi) in place, stably, through
// room for the left run: the output never overtakes the right run's reads.
void MergeRuns(Entry* lo, Entry* mid, Entry* hi, Entry* room) {
  Entry* const roomEnd = std::copy(lo, mid, room);
  Entry* a = room;
  Entry* b = mid;
  Entry* out = lo;
  while (a != roomEnd && b != hi) *out++ = *b < *a ? *b++ : *a++;
  std::copy(a, roomEnd, out);
}

// A stable sort on every core: parts sorted at once, then merged by pairs,
// with room for half the entries rather than a second copy of them all.
void SortEntries(std::vector<Entry>& entries, unsigned threads) {
  constexpr std::size_t kLeastPart = 1 << 14;
  const std::size_t n = entries.size();
  std::size_t parts = 1;
  while (parts * 2 <= threads && n / (parts * 2) >= kLeastPart) parts *= 2;
  std::vector<std::size_t> bounds(parts + 1);
  for (std::size_t p = 0; p <= parts; ++p) bounds[p] = n * p / parts;
  RunInParallel(parts, [&](std::size_t p) {
    std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(bounds[p]),
                     entries.begin() + static_cast<std::ptrdiff_t>(bounds[p + 1]));
  });
  if (parts == 1) return;
  // Each merge of a pass has the room of its left run, after those before it.
  std::vector<std::size_t> roomAt(parts / 2 + 1);
  const auto placeRooms = [&](std::size_t width) {
    const std::size_t merges = parts / (2 * width);
    for (std::size_t m = 0; m < merges; ++m)
      roomAt[m + 1] = roomAt[m] + bounds[2 * width * m + width] - bounds[2 * width * m];
    return merges;
  };
  std::size_t roomSize = 0;
  for (std::size_t width = 1; width < parts; width *= 2) roomSize = std::max(roomSize, roomAt[placeRooms(width)]);
  const auto room = std::make_unique_for_overwrite<Entry[]>(roomSize);
  Entry* const e = entries.data();
  for (std::size_t width = 1; width < parts; width *= 2) {
    RunInParallel(placeRooms(width), [&](std::size_t m) {
      MergeRuns(e + bounds[2 * width * m], e + bounds[2 * width * m + width], e + bounds[2 * width * (m + 1)],
                room.get() + roomAt[m]);
    });
  }
}

void CheckWord(std::string_view word) {
  if (word.empty()) throw std::invalid_argument("a StarDict headword cannot be empty");
  if (word.size() > StarDictBuilder::kMaxHeadwordBytes)
    throw std::invalid_argument("a StarDict headword holds at most 255 bytes");
  if (word.find('\0') != std::string_view::npos) throw std::invalid_argument("a StarDict headword cannot hold NUL");
}

// A value on one line of the .ifo file: a line break would start a key.
std::string IfoValue(std::string_view value, std::string_view lineBreak) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
      out += lineBreak;
    } else if (c != '\0') {
      out += c;
    }
  }
  return out;
}

void PutBe32(std::string& out, std::uint32_t v) {
  out += static_cast<char>((v >> 24) & 0xFF);
  out += static_cast<char>((v >> 16) & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
  out += static_cast<char>(v & 0xFF);
}

// Writes front to back in pieces of about a megabyte.
class SequentialWriter {
 public:
  explicit SequentialWriter(OutputFile& file) : file_(file) {}
  std::string& buffer() { return buffer_; }
  void FlushIfFull() {
    if (buffer_.size() >= kPiece) Flush();
  }
  std::uint64_t Finish() {
    Flush();
    return at_;
  }

 private:
  static constexpr std::size_t kPiece = std::size_t{1} << 20;
  void Flush() {
    if (buffer_.empty()) return;
    file_.WriteAt(at_, std::span(reinterpret_cast<const std::uint8_t*>(buffer_.data()), buffer_.size()));
    at_ += buffer_.size();
    buffer_.clear();
  }
  OutputFile& file_;
  std::string buffer_;
  std::uint64_t at_ = 0;
};

}  // namespace

std::string EscapeHtml(std::string_view text) {
  std::string out;
  AppendEscapedHtml(out, text);
  return out;
}

void AppendEscapedHtml(std::string& out, std::string_view text) {
  // Runs without a special character go in whole: most texts are one run.
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view entity;
    switch (text[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '"': entity = "&quot;"; break;
      default: continue;
    }
    out.append(text, from, i - from);
    out += entity;
    from = i + 1;
  }
  out.append(text, from);
}

int CompareStarDictWords(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = FoldAscii(static_cast<unsigned char>(a[i]));
    const unsigned char y = FoldAscii(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int bytes = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  return bytes < 0 ? -1 : bytes > 0 ? 1 : 0;
}

StarDictPaths StarDictFilePaths(const std::filesystem::path& ifo) {
  std::filesystem::path base = ifo;
  std::u8string extension = ifo.extension().u8string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char8_t c) { return static_cast<char8_t>(FoldAscii(static_cast<unsigned char>(c))); });
  if (extension == u8".ifo") base.replace_extension();
  const auto with = [&](const char* ending) {
    std::filesystem::path p = base;
    p += ending;
    return p;
  };
  return {with(".ifo"), with(".idx"), with(".dict.dz"), with(".syn")};
}

struct StarDictBuilder::State {
  ByteArena heads;
  ByteArena pieces;
  // Set: every piece is made again from its tag rather than kept.
  std::function<StarDictBuilder::PieceMaker()> makers;
  std::vector<Entry> entries;
  std::vector<Synonym> synonyms;
  bool prepared = false;
  // Prepare has given the entries up (and stopped or failed).
  bool spent = false;
  std::vector<Word> words;
  std::vector<SynonymEntry> synonymEntries;
  DictzipImage dict;

  void Push(std::string_view headword, std::uint64_t piece, std::uint32_t size) {
    if (entries.size() == std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too many StarDict entries");
    Entry e{0, 0, heads.Add(headword), piece, size, 0, static_cast<std::uint8_t>(headword.size())};
    SetKey(e);
    entries.push_back(e);
  }
};

StarDictBuilder::StarDictBuilder() : state_(std::make_unique<State>()) {}
StarDictBuilder::~StarDictBuilder() = default;

void StarDictBuilder::Add(std::string_view headword, std::string_view piece) {
  State& s = *state_;
  if (s.prepared) throw std::logic_error("the StarDict files are already prepared");
  if (s.makers) throw std::logic_error("the StarDict pieces are made, not kept");
  CheckWord(headword);
  if (piece.size() > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("a StarDict article holds less than 4 GiB");
  // A piece equal to the one before (one record under its next headword)
  // is kept once.
  const Entry* last = s.entries.empty() ? nullptr : &s.entries.back();
  const bool again = last != nullptr && !piece.empty() && last->pieceSize == piece.size() &&
                     std::memcmp(reinterpret_cast<const char*>(last->piece), piece.data(), piece.size()) == 0;
  const char* const kept = again ? reinterpret_cast<const char*>(last->piece) : s.pieces.Add(piece);
  s.Push(headword, reinterpret_cast<std::uintptr_t>(kept), static_cast<std::uint32_t>(piece.size()));
}

void StarDictBuilder::SetPieceMakers(std::function<PieceMaker()> makers) {
  State& s = *state_;
  if (!s.entries.empty() && !s.makers) throw std::logic_error("the StarDict pieces are kept, not made");
  s.makers = std::move(makers);
}

void StarDictBuilder::AddMade(std::string_view headword, std::uint64_t tag, std::uint32_t size) {
  State& s = *state_;
  if (s.prepared) throw std::logic_error("the StarDict files are already prepared");
  if (!s.makers) throw std::logic_error("no maker for StarDict pieces");
  CheckWord(headword);
  s.Push(headword, tag, size);
}

void StarDictBuilder::Reserve(std::size_t entries) { state_->entries.reserve(entries); }

void StarDictBuilder::AddSynonym(std::string_view synonym, std::string_view headword) {
  State& s = *state_;
  if (s.prepared) throw std::logic_error("the StarDict files are already prepared");
  CheckWord(synonym);
  CheckWord(headword);
  s.synonyms.push_back({{s.heads.Add(synonym), synonym.size()}, {s.heads.Add(headword), headword.size()}});
}

bool StarDictBuilder::Prepare(const DictzipSettings& settings, const CompressionProgress& progress) {
  State& s = *state_;
  if (s.prepared || s.spent) throw std::logic_error("the StarDict files are already prepared");
  // Equal headwords end up side by side, their pieces in the order added.
  std::vector<Entry>& entries = s.entries;
  SortEntries(entries, ThreadCount(settings.threads));
  const std::size_t n = entries.size();

  // The pieces in the dictionary file's order, each with its start there:
  // all that compressing needs of the entries, which go before it does.
  std::vector<Placed> placed;
  placed.reserve(n);
  std::vector<Word> words;
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Entry& e = entries[i];
    if (i == 0 || !e.SameHeadword(entries[i - 1])) {
      if (total > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("the StarDict articles outgrow 32-bit offsets");
      words.push_back({e.head, static_cast<std::uint32_t>(total), 0, e.headSize});
    }
    // Past 4 GiB the starts are cut, but then the dictionary is refused below.
    placed.push_back({e.piece, static_cast<std::uint32_t>(total), e.pieceSize});
    total += e.pieceSize;
    const std::uint64_t size = total - words.back().offset;
    if (size > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("a StarDict article outgrew 4 GiB");
    words.back().size = static_cast<std::uint32_t>(size);
  }

  std::vector<SynonymEntry> synonymEntries;
  for (const Synonym& syn : s.synonyms) {
    const auto found = std::lower_bound(words.begin(), words.end(), syn.target, [](const Word& w, std::string_view t) {
      return CompareStarDictWords(w.headword(), t) < 0;
    });
    if (found == words.end() || found->headword() != syn.target)
      throw std::invalid_argument("a StarDict synonym names a headword without an article");
    if (syn.word == syn.target) continue;
    synonymEntries.push_back({syn.word, static_cast<std::uint32_t>(found - words.begin())});
  }
  std::sort(synonymEntries.begin(), synonymEntries.end(), [](const SynonymEntry& a, const SynonymEntry& b) {
    const int c = CompareStarDictWords(a.word, b.word);
    return c != 0 ? c < 0 : a.target < b.target;
  });
  synonymEntries.erase(std::unique(synonymEntries.begin(), synonymEntries.end(),
                                   [](const SynonymEntry& a, const SynonymEntry& b) {
                                     return a.word == b.word && a.target == b.target;
                                   }),
                       synonymEntries.end());

  // No dictzip file holds 4 GiB.
  if (total > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too much data for one dictzip file");
  const auto source = [&](std::uint64_t offset, std::span<std::uint8_t> out) {
    std::size_t k = static_cast<std::size_t>(
        std::upper_bound(placed.begin(), placed.end(), offset,
                         [](std::uint64_t at, const Placed& p) { return at < p.start; }) -
        placed.begin() - 1);
    const PieceMaker make = s.makers ? s.makers() : PieceMaker();
    std::string made;
    std::size_t done = 0;
    while (done < out.size()) {
      const Placed& p = placed[k];
      const std::uint64_t from = offset + done - p.start;
      const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(p.size - from, out.size() - done));
      const char* bytes = reinterpret_cast<const char*>(p.piece);
      if (take != 0 && make) {
        made.clear();
        make(p.piece, made);
        if (made.size() != p.size) throw std::logic_error("a StarDict piece was made again at another length");
        bytes = made.data();
      }
      if (take != 0) std::memcpy(out.data() + done, bytes + from, take);
      done += take;
      ++k;
    }
  };
  // Assigning {} would keep their room.
  std::vector<Entry>().swap(s.entries);
  std::vector<Synonym>().swap(s.synonyms);
  // Whatever comes of it, the entries are gone: no second Prepare.
  s.spent = true;
  if (!s.dict.Compress(total, source, settings, progress)) return false;

  s.words = std::move(words);
  s.synonymEntries = std::move(synonymEntries);
  // The compressed articles replace the pieces.
  s.pieces.Clear();
  s.prepared = true;
  return true;
}

std::uint64_t StarDictBuilder::wordCount() const { return state_->words.size(); }
std::uint64_t StarDictBuilder::synonymCount() const { return state_->synonymEntries.size(); }

std::uint64_t StarDictBuilder::indexSize() const {
  std::uint64_t n = 0;
  for (const Word& w : state_->words) n += w.headSize + 9u;
  return n;
}

std::string StarDictBuilder::IfoText(const StarDictInfo& info) const {
  if (!state_->prepared) throw std::logic_error("the StarDict files are not prepared");
  // 2.4.2: 32-bit offsets, which every reader takes.
  std::string t = "StarDict's dict ifo file\nversion=2.4.2\n";
  t += "wordcount=" + std::to_string(wordCount()) + "\n";
  if (synonymCount() != 0) t += "synwordcount=" + std::to_string(synonymCount()) + "\n";
  t += "idxfilesize=" + std::to_string(indexSize()) + "\n";
  t += "bookname=" + IfoValue(info.bookname, " ") + "\n";
  t += "description=" + IfoValue(info.description, "<br>") + "\n";
  t += "date=" + IfoValue(info.date, " ") + "\n";
  t += "sametypesequence=h\n";
  return t;
}

std::uint64_t StarDictBuilder::WriteIfo(OutputFile& file, const StarDictInfo& info) const {
  SequentialWriter out(file);
  out.buffer() = IfoText(info);
  return out.Finish();
}

std::uint64_t StarDictBuilder::WriteIndex(OutputFile& file) const {
  if (!state_->prepared) throw std::logic_error("the StarDict files are not prepared");
  SequentialWriter out(file);
  for (const Word& w : state_->words) {
    std::string& b = out.buffer();
    b.append(w.head, w.headSize);
    b += '\0';
    PutBe32(b, w.offset);
    PutBe32(b, w.size);
    out.FlushIfFull();
  }
  return out.Finish();
}

std::uint64_t StarDictBuilder::WriteDictionary(OutputFile& file) const {
  if (!state_->prepared) throw std::logic_error("the StarDict files are not prepared");
  return state_->dict.WriteTo(file);
}

std::uint64_t StarDictBuilder::WriteSynonyms(OutputFile& file) const {
  if (!state_->prepared) throw std::logic_error("the StarDict files are not prepared");
  SequentialWriter out(file);
  for (const SynonymEntry& e : state_->synonymEntries) {
    std::string& b = out.buffer();
    b += e.word;
    b += '\0';
    PutBe32(b, e.target);
    out.FlushIfFull();
  }
  return out.Finish();
}

}  // namespace ranvelt
