#include "output/stardict.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>

#include "output/parallel.h"
#include "platform/heap.h"

namespace ranvelt {
namespace {

constexpr unsigned char FoldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// The headwords and the articles are copied into blocks that never move,
// so nothing is copied twice while they grow.
class ByteArena {
 public:
  explicit ByteArena(std::size_t blockSize) : blockSize_(blockSize) {}
  const char* Add(std::string_view bytes) {
    if (bytes.empty()) return nullptr;
    if (bytes.size() > free_) {
      const std::size_t size = std::max(blockSize_, bytes.size());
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
  std::size_t blockSize_;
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

// The headwords in the index's order. Filled on several threads at once,
// so not a vector, which would write every element before they do.
struct WordList {
  std::unique_ptr<Word[]> items;
  std::size_t count = 0;
  std::span<const Word> all() const { return {items.get(), count}; }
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

void PutBe32(char* out, std::uint32_t v) {
  out[0] = static_cast<char>((v >> 24) & 0xFF);
  out[1] = static_cast<char>((v >> 16) & 0xFF);
  out[2] = static_cast<char>((v >> 8) & 0xFF);
  out[3] = static_cast<char>(v & 0xFF);
}

void PutBe32(std::string& out, std::uint32_t v) {
  char bytes[4];
  PutBe32(bytes, v);
  out.append(bytes, 4);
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

// A part's headwords and pieces live in its own blocks, which go with it to
// the builder, so that a part made on another thread is never copied.
struct StarDictBuilder::Part::Data {
  static constexpr std::size_t kBlockSize = std::size_t{1} << 18;
  ByteArena heads{kBlockSize};
  ByteArena pieces{kBlockSize};
  std::vector<Entry> entries;
  std::vector<Synonym> synonyms;
  bool kept = false;
  bool made = false;
  bool sorted = false;

  void CheckOpen() const {
    if (sorted) throw std::logic_error("the StarDict part is already sorted");
  }
  void Push(std::string_view headword, std::uint64_t piece, std::uint32_t size) {
    if (entries.size() == std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too many StarDict entries");
    Entry e{0, 0, heads.Add(headword), piece, size, 0, static_cast<std::uint8_t>(headword.size())};
    SetKey(e);
    entries.push_back(e);
  }
};

StarDictBuilder::Part::Part() : data_(std::make_unique<Data>()) {}
StarDictBuilder::Part::~Part() = default;
StarDictBuilder::Part::Part(Part&&) noexcept = default;
StarDictBuilder::Part& StarDictBuilder::Part::operator=(Part&&) noexcept = default;

void StarDictBuilder::Part::Add(std::string_view headword, std::string_view piece) {
  if (!data_) data_ = std::make_unique<Data>();
  Data& d = *data_;
  d.CheckOpen();
  if (d.made) throw std::logic_error("the StarDict pieces are made, not kept");
  CheckWord(headword);
  if (piece.size() > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("a StarDict article holds less than 4 GiB");
  // A piece equal to the one before (one record under its next headword)
  // is kept once.
  const Entry* last = d.entries.empty() ? nullptr : &d.entries.back();
  const bool again = last != nullptr && !piece.empty() && last->pieceSize == piece.size() &&
                     std::memcmp(reinterpret_cast<const char*>(last->piece), piece.data(), piece.size()) == 0;
  const char* const kept = again ? reinterpret_cast<const char*>(last->piece) : d.pieces.Add(piece);
  d.Push(headword, reinterpret_cast<std::uintptr_t>(kept), static_cast<std::uint32_t>(piece.size()));
  d.kept = true;
}

void StarDictBuilder::Part::AddMade(std::string_view headword, std::uint64_t tag, std::uint32_t size) {
  if (!data_) data_ = std::make_unique<Data>();
  Data& d = *data_;
  d.CheckOpen();
  if (d.kept) throw std::logic_error("the StarDict pieces are kept, not made");
  CheckWord(headword);
  d.Push(headword, tag, size);
  d.made = true;
}

void StarDictBuilder::Part::AddSynonym(std::string_view synonym, std::string_view headword) {
  if (!data_) data_ = std::make_unique<Data>();
  Data& d = *data_;
  d.CheckOpen();
  CheckWord(synonym);
  CheckWord(headword);
  d.synonyms.push_back({{d.heads.Add(synonym), synonym.size()}, {d.heads.Add(headword), headword.size()}});
}

void StarDictBuilder::Part::Reserve(std::size_t entries) {
  if (!data_) data_ = std::make_unique<Data>();
  data_->entries.reserve(entries);
}

void StarDictBuilder::Part::Sort() {
  if (!data_) data_ = std::make_unique<Data>();
  std::stable_sort(data_->entries.begin(), data_->entries.end());
  data_->sorted = true;
}


namespace {

struct LengthCheck {
  const char* failure = nullptr;
  void Fail(const char* what) {
    if (failure == nullptr) failure = what;
  }
};

// Sorted runs of entries merged into the dictionary file's order: each
// piece with its start there, and each headword with its article. The
// entries are cut into ranges of headwords, one range a thread, where the
// runs' own entries, sampled, cut them; equal headwords compare equal, so
// they never straddle two ranges, and the runs' order breaks their ties.
// The least entry of several sorted runs, again and again, the earliest
// run's on a tie: a tree that keeps the loser of each match, so that taking
// one costs a match a level.
class RunMerger {
 public:
  struct Run {
    const Entry* at;
    const Entry* end;
  };
  explicit RunMerger(std::vector<Run> runs) : runs_(std::move(runs)) {
    while (size_ < runs_.size()) size_ *= 2;
    runs_.resize(size_, {nullptr, nullptr});
    losers_.resize(size_);
    std::vector<std::size_t> winners(2 * size_);
    for (std::size_t i = 0; i < size_; ++i) winners[size_ + i] = i;
    for (std::size_t node = size_ - 1; node >= 1; --node) {
      const std::size_t a = winners[2 * node], b = winners[2 * node + 1];
      const bool aFirst = Before(a, b);
      winners[node] = aFirst ? a : b;
      losers_[node] = aFirst ? b : a;
    }
    top_ = winners[1];
  }
  bool empty() const { return runs_[top_].at == runs_[top_].end; }
  const Entry& Take() {
    const Entry& e = *runs_[top_].at++;
    std::size_t winner = top_;
    for (std::size_t node = (size_ + winner) / 2; node >= 1; node /= 2)
      if (Before(losers_[node], winner)) std::swap(losers_[node], winner);
    top_ = winner;
    return e;
  }

 private:
  // A run that is used up goes last.
  bool Before(std::size_t a, std::size_t b) const {
    const Run& x = runs_[a];
    const Run& y = runs_[b];
    if (x.at == x.end) return false;
    if (y.at == y.end) return true;
    if (*x.at < *y.at) return true;
    return !(*y.at < *x.at) && a < b;
  }
  std::vector<Run> runs_;
  std::vector<std::size_t> losers_;
  std::size_t size_ = 1;
  std::size_t top_ = 0;
};

struct Merged {
  std::unique_ptr<Placed[]> placed;
  std::size_t placedCount = 0;
  WordList words;
  std::uint64_t total = 0;
};

Merged MergeRuns(const std::vector<std::span<const Entry>>& runs, unsigned threads) {
  constexpr std::size_t kLeastPerRange = 1 << 12;
  constexpr std::size_t kSamplesPerRange = 4;
  const std::size_t k = runs.size();
  std::size_t n = 0;
  for (const std::span<const Entry> run : runs) n += run.size();
  const std::size_t ranges = std::clamp<std::size_t>(n / kLeastPerRange, 1, threads);

  std::vector<Entry> splitters;
  if (ranges > 1) {
    std::vector<Entry> samples;
    const std::size_t perRun = kSamplesPerRange * ranges;
    for (const std::span<const Entry> run : runs)
      for (std::size_t i = 1; i <= perRun; ++i) samples.push_back(run[run.size() * i / (perRun + 1)]);
    std::sort(samples.begin(), samples.end());
    for (std::size_t r = 1; r < ranges; ++r) splitters.push_back(samples[samples.size() * r / ranges]);
  }
  // cuts[r * k + i]: where range r begins in run i.
  std::vector<std::size_t> cuts((ranges + 1) * k);
  for (std::size_t i = 0; i < k; ++i) {
    cuts[i] = 0;
    cuts[ranges * k + i] = runs[i].size();
    for (std::size_t r = 1; r < ranges; ++r)
      cuts[r * k + i] =
          static_cast<std::size_t>(std::lower_bound(runs[i].begin(), runs[i].end(), splitters[r - 1]) - runs[i].begin());
  }

  // Where each range's pieces go, in the list and in the file.
  std::vector<std::size_t> placedAt(ranges + 1);
  std::vector<std::uint64_t> bytesAt(ranges + 1);
  RunInParallel(ranges, [&](std::size_t r) {
    std::uint64_t bytes = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < k; ++i) {
      count += cuts[(r + 1) * k + i] - cuts[r * k + i];
      for (std::size_t e = cuts[r * k + i]; e < cuts[(r + 1) * k + i]; ++e) bytes += runs[i][e].pieceSize;
    }
    placedAt[r + 1] = count;
    bytesAt[r + 1] = bytes;
  });
  for (std::size_t r = 0; r < ranges; ++r) {
    placedAt[r + 1] += placedAt[r];
    bytesAt[r + 1] += bytesAt[r];
  }

  Merged merged;
  merged.placed = std::make_unique_for_overwrite<Placed[]>(n);
  merged.placedCount = n;
  merged.total = bytesAt[ranges];
  std::vector<std::vector<Word>> words(ranges);
  std::vector<LengthCheck> checks(ranges);
  RunInParallel(ranges, [&](std::size_t r) {
    std::vector<RunMerger::Run> slices;
    std::size_t count = 0;
    for (std::size_t i = 0; i < k; ++i) {
      const std::size_t from = cuts[r * k + i], to = cuts[(r + 1) * k + i];
      if (from != to) slices.push_back({runs[i].data() + from, runs[i].data() + to});
      count += to - from;
    }
    RunMerger merger(std::move(slices));
    std::vector<Word>& own = words[r];
    LengthCheck& check = checks[r];
    Placed* out = merged.placed.get() + placedAt[r];
    std::uint64_t total = bytesAt[r];
    std::uint64_t wordStart = total;
    const Entry* previous = nullptr;
    // Room for a word per entry, of which the untouched part costs nothing.
    own.reserve(count);
    while (!merger.empty()) {
      const Entry& e = merger.Take();
      if (previous == nullptr || !e.SameHeadword(*previous)) {
        if (total > std::numeric_limits<std::uint32_t>::max()) check.Fail("the StarDict articles outgrow 32-bit offsets");
        own.push_back({e.head, static_cast<std::uint32_t>(total), 0, e.headSize});
        wordStart = total;
      }
      // Past 4 GiB the starts are cut, but then the dictionary is refused.
      *out++ = {e.piece, static_cast<std::uint32_t>(total), e.pieceSize};
      total += e.pieceSize;
      const std::uint64_t size = total - wordStart;
      if (size > std::numeric_limits<std::uint32_t>::max()) check.Fail("a StarDict article outgrew 4 GiB");
      own.back().size = static_cast<std::uint32_t>(size);
      previous = &e;
    }
  });
  for (const LengthCheck& check : checks)
    if (check.failure != nullptr) throw std::length_error(check.failure);
  std::vector<std::size_t> wordsAt(ranges + 1);
  for (std::size_t r = 0; r < ranges; ++r) wordsAt[r + 1] = wordsAt[r] + words[r].size();
  merged.words.items = std::make_unique_for_overwrite<Word[]>(wordsAt[ranges]);
  merged.words.count = wordsAt[ranges];
  RunInParallel(ranges, [&](std::size_t r) {
    std::copy(words[r].begin(), words[r].end(), merged.words.items.get() + wordsAt[r]);
    std::vector<Word>().swap(words[r]);
  });
  return merged;
}

}  // namespace

struct StarDictBuilder::State {
  // Set: every piece is made again from its tag rather than kept.
  std::function<StarDictBuilder::PieceMaker()> makers;
  // In the order of their entries; the last takes the builder's own Add
  // calls while ownOpen.
  std::vector<Part> parts;
  bool ownOpen = false;
  bool kept = false;
  bool prepared = false;
  // Prepare has given the entries up (and stopped or failed).
  bool spent = false;
  WordList words;
  std::vector<SynonymEntry> synonymEntries;
  DictzipImage dict;

  void CheckOpen() const {
    if (prepared || spent) throw std::logic_error("the StarDict files are already prepared");
  }
  Part& Own() {
    if (!ownOpen) {
      parts.emplace_back();
      ownOpen = true;
    }
    return parts.back();
  }
};

StarDictBuilder::StarDictBuilder() : state_(std::make_unique<State>()) {}
StarDictBuilder::~StarDictBuilder() = default;

void StarDictBuilder::Add(std::string_view headword, std::string_view piece) {
  State& s = *state_;
  s.CheckOpen();
  if (s.makers) throw std::logic_error("the StarDict pieces are made, not kept");
  s.Own().Add(headword, piece);
  s.kept = true;
}

void StarDictBuilder::SetPieceMakers(std::function<PieceMaker()> makers) {
  State& s = *state_;
  if (s.kept) throw std::logic_error("the StarDict pieces are kept, not made");
  s.makers = std::move(makers);
}

void StarDictBuilder::AddMade(std::string_view headword, std::uint64_t tag, std::uint32_t size) {
  State& s = *state_;
  s.CheckOpen();
  if (!s.makers) throw std::logic_error("no maker for StarDict pieces");
  s.Own().AddMade(headword, tag, size);
}

void StarDictBuilder::AddPart(Part part) {
  State& s = *state_;
  s.CheckOpen();
  if (!part.data_) return;
  if (part.data_->kept && s.makers) throw std::logic_error("the StarDict pieces are made, not kept");
  if (part.data_->made && !s.makers) throw std::logic_error("no maker for StarDict pieces");
  s.kept = s.kept || part.data_->kept;
  s.ownOpen = false;
  s.parts.push_back(std::move(part));
}


void StarDictBuilder::AddSynonym(std::string_view synonym, std::string_view headword) {
  State& s = *state_;
  s.CheckOpen();
  s.Own().AddSynonym(synonym, headword);
}

bool StarDictBuilder::Prepare(const DictzipSettings& settings, const CompressionProgress& progress) {
  State& s = *state_;
  s.CheckOpen();
  s.ownOpen = false;
  const unsigned threads = ThreadCount(settings.threads);
  // Equal headwords end up side by side, their pieces in the order added.
  std::vector<Part::Data*> unsorted;
  std::vector<std::span<const Entry>> runs;
  std::uint64_t entryCount = 0;
  for (Part& part : s.parts) {
    Part::Data& d = *part.data_;
    if (d.entries.empty()) continue;
    if (!d.sorted) unsorted.push_back(&d);
    runs.emplace_back(d.entries);
    entryCount += d.entries.size();
  }
  // The words and synonyms count in 32 bits.
  if (entryCount > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too many StarDict entries");
  if (unsorted.size() == 1) {
    SortEntries(unsorted.front()->entries, threads);
  } else {
    std::atomic<std::size_t> next{0};
    RunInParallel(std::min<std::size_t>(unsorted.size(), threads), [&](std::size_t) {
      for (std::size_t i; (i = next.fetch_add(1)) < unsorted.size();)
        std::stable_sort(unsorted[i]->entries.begin(), unsorted[i]->entries.end());
    });
  }
  for (Part::Data* d : unsorted) d->sorted = true;

  // The pieces in the dictionary file's order, each with its start there:
  // all that compressing needs of the entries, which go before it does.
  Merged merged = MergeRuns(runs, threads);
  const std::span<const Word> words = merged.words.all();
  const std::span<const Placed> placed(merged.placed.get(), merged.placedCount);
  const std::uint64_t total = merged.total;

  std::vector<SynonymEntry> synonymEntries;
  for (const Part& part : s.parts) {
    for (const Synonym& syn : part.data_->synonyms) {
      const auto found = std::lower_bound(words.begin(), words.end(), syn.target, [](const Word& w, std::string_view t) {
        return CompareStarDictWords(w.headword(), t) < 0;
      });
      if (found == words.end() || found->headword() != syn.target)
        throw std::invalid_argument("a StarDict synonym names a headword without an article");
      if (syn.word == syn.target) continue;
      synonymEntries.push_back({syn.word, static_cast<std::uint32_t>(found - words.begin())});
    }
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
  for (Part& part : s.parts) {
    std::vector<Entry>().swap(part.data_->entries);
    std::vector<Synonym>().swap(part.data_->synonyms);
  }
  // Held in the heap, they would come on top of the compressed articles.
  ReturnFreedMemory();
  // Whatever comes of it, the entries are gone: no second Prepare.
  s.spent = true;
  if (!s.dict.Compress(total, source, settings, progress)) return false;

  s.words = std::move(merged.words);
  s.synonymEntries = std::move(synonymEntries);
  // The compressed articles replace the pieces.
  for (Part& part : s.parts) part.data_->pieces.Clear();
  s.prepared = true;
  return true;
}

std::uint64_t StarDictBuilder::wordCount() const { return state_->words.count; }
std::uint64_t StarDictBuilder::synonymCount() const { return state_->synonymEntries.size(); }

std::uint64_t StarDictBuilder::indexSize() const {
  std::uint64_t n = 0;
  for (const Word& w : state_->words.all()) n += w.headSize + 9u;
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
  // Blocks made on every core, a round at a time, then written in order:
  // the headwords lie in the order they were added, not in this one, and
  // fetching them is most of the work.
  // A few rounds: each starts its threads anew.
  constexpr std::size_t kRounds = 4;
  constexpr std::size_t kLeastWordsPerBlock = std::size_t{1} << 12;
  const std::span<const Word> words = state_->words.all();
  const unsigned threads = ThreadCount(0);
  const std::size_t wordsPerBlock = std::max(kLeastWordsPerBlock, words.size() / (kRounds * threads) + 1);
  const std::size_t blocks = (words.size() + wordsPerBlock - 1) / wordsPerBlock;
  const std::size_t perRound = std::min<std::size_t>(blocks, threads);
  std::vector<std::string> made(perRound);
  std::uint64_t at = 0;
  for (std::size_t first = 0; first < blocks; first += perRound) {
    const std::size_t count = std::min(perRound, blocks - first);
    RunInParallel(count, [&](std::size_t j) {
      const std::size_t from = (first + j) * wordsPerBlock;
      const std::size_t to = std::min(words.size(), from + wordsPerBlock);
      std::size_t size = 0;
      for (std::size_t i = from; i < to; ++i) size += words[i].headSize + 9u;
      std::string& b = made[j];
      b.resize(size);
      char* out = b.data();
      for (std::size_t i = from; i < to; ++i) {
        const Word& w = words[i];
        std::memcpy(out, w.head, w.headSize);
        out += w.headSize;
        *out++ = '\0';
        PutBe32(out, w.offset);
        PutBe32(out + 4, w.size);
        out += 8;
      }
    });
    for (std::size_t j = 0; j < count; ++j) {
      file.WriteAt(at, std::span(reinterpret_cast<const std::uint8_t*>(made[j].data()), made[j].size()));
      at += made[j].size();
    }
  }
  return at;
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
