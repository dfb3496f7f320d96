#include "output/stardict.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>
#include <stdexcept>

#include "output/byte_arena.h"
#include "platform/heap.h"
#include "platform/parallel_merge.h"
#include "platform/work_tuning.h"
#include "platform/prefetch.h"

namespace ranvelt {
namespace {

constexpr unsigned char FoldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// Ordered by the first 16 folded bytes of its headword as two numbers that
// order as the bytes do (a shorter word has zeros there, as its end sorts
// before every byte), then by the whole headword. Between two headwords of
// at most 16 bytes, the places of their capitals decide what the numbers
// leave open (a capital sorts before its small letter), so that they are
// never read; nor kept: such a headword is its key, and its entry has no
// head. Only the merge makes its bytes again, once for each word.
struct Entry {
  static constexpr std::size_t kKeyBytes = 16;
  std::uint64_t high, low;
  const char* head;
  const char* piece;
  std::uint32_t pieceSize;
  // A bit per key byte from the first on: 0 for a capital.
  std::uint16_t smallLetters;
  std::uint8_t headSize;
  bool KeyHoldsHead() const { return headSize <= kKeyBytes; }
  // Only for a headword longer than the key.
  std::string_view headword() const { return {head, headSize}; }
  bool operator<(const Entry& other) const {
    if (high != other.high) return high < other.high;
    if (low != other.low) return low < other.low;
    if (KeyHoldsHead() && other.KeyHoldsHead()) return smallLetters < other.smallLetters;
    // The same first 16 bytes, folded: the shorter word first.
    if (KeyHoldsHead() != other.KeyHoldsHead()) return KeyHoldsHead();
    return CompareStarDictWords(headword(), other.headword()) < 0;
  }
  bool SameHeadword(const Entry& other) const {
    if (high != other.high || low != other.low || smallLetters != other.smallLetters || headSize != other.headSize)
      return false;
    return KeyHoldsHead() || headword() == other.headword();
  }
  // The headword's bytes made again from the key, for one that it holds.
  void HeadFromKey(char* out) const {
    for (std::size_t i = 0; i < headSize; ++i) {
      const std::uint64_t half = i < 8 ? high : low;
      auto c = static_cast<unsigned char>(half >> (8 * (7 - i % 8)));
      if ((smallLetters >> (kKeyBytes - 1 - i) & 1) == 0) c = static_cast<unsigned char>(c - 32);
      out[i] = static_cast<char>(c);
    }
  }
};
constexpr auto kEntryOrder = [](const Entry& a, const Entry& b) { return a < b; };

void SetKey(Entry& e, std::string_view headword) {
  e.high = e.low = 0;
  e.smallLetters = 0;
  for (std::size_t i = 0; i < Entry::kKeyBytes; ++i) {
    const auto c = i < headword.size() ? static_cast<unsigned char>(headword[i]) : 0;
    std::uint64_t& half = i < 8 ? e.high : e.low;
    half = (half << 8) | FoldAscii(c);
    e.smallLetters = static_cast<std::uint16_t>((e.smallLetters << 1) | (c >= 'A' && c <= 'Z' ? 0 : 1));
  }
}

struct Synonym {
  std::string_view word;
  std::string_view target;
};

// The headwords in the index's order. Filled on several workers at once,
// so not a vector, which would write every element before they do.
struct WordList {
  std::unique_ptr<StarDictWord[]> items;
  std::size_t count = 0;
  std::span<const StarDictWord> all() const { return {items.get(), count}; }
};

// A piece is kept with its size in the 4 bytes before it, so that the
// list of pieces in the file's order, one for every entry, holds only
// where each lies.
constexpr std::size_t kPieceSizeBytes = 4;
// What a piece never kept stands for.
constexpr char kNoPiece[kPieceSizeBytes] = {};
std::uint32_t PieceSize(const char* piece) {
  std::uint32_t size;
  std::memcpy(&size, piece - kPieceSizeBytes, kPieceSizeBytes);
  return size;
}

// Where a chunk of the dictionary file's input starts: in which piece of
// the list, and how far into it.
struct ChunkStart {
  std::size_t piece;
  std::uint32_t offset;
};

struct LengthCheck {
  const char* failure = nullptr;
  void Fail(const char* what) {
    if (failure == nullptr) failure = what;
  }
};

struct Merged {
  std::unique_ptr<const char*[]> placed;
  std::size_t placedCount = 0;
  std::vector<ChunkStart> chunkStarts;
  // Each range's words, joined by JoinWords once the entries are gone.
  std::vector<std::vector<StarDictWord>> rangeWords;
  // The bytes of the words whose entries had them only in their keys, a
  // list a range.
  std::vector<ByteArena> heads;
  std::uint64_t total = 0;
};

// Sorted runs of entries merged into the dictionary file's order: each
// piece with its start there, and each headword with its article. A range
// of headwords a worker; the earlier run wins a tie, so a headword's pieces
// keep the order of the runs. progress(done, total) after each range;
// false when it said stop.
bool MergeRuns(WorkPool& pool, const std::vector<std::span<const Entry>>& runs, std::uint32_t chunkLength,
               Merged& merged, const std::function<bool(std::uint64_t, std::uint64_t)>& progress) {
  std::size_t n = 0;
  for (const std::span<const Entry> run : runs) n += run.size();
  const auto cut = CutSortedRuns(runs, pool.WorkersFor(n, tuning::kLeastEntriesPerMergeRange), kEntryOrder);
  const std::size_t ranges = cut.size();

  // Where each range's pieces go, in the list and in the file.
  std::vector<std::size_t> placedAt(ranges + 1);
  std::vector<std::uint64_t> bytesAt(ranges + 1);
  pool.ForEach(ranges, [&](std::size_t r) {
    std::uint64_t bytes = 0;
    std::size_t count = 0;
    for (const std::span<const Entry> slice : cut[r]) {
      count += slice.size();
      for (const Entry& e : slice) bytes += e.pieceSize;
    }
    placedAt[r + 1] = count;
    bytesAt[r + 1] = bytes;
  });
  for (std::size_t r = 0; r < ranges; ++r) {
    placedAt[r + 1] += placedAt[r];
    bytesAt[r + 1] += bytesAt[r];
  }

  merged.placed = std::make_unique_for_overwrite<const char*[]>(n);
  merged.placedCount = n;
  merged.total = bytesAt[ranges];
  merged.chunkStarts.resize(static_cast<std::size_t>((merged.total + chunkLength - 1) / chunkLength));
  std::vector<std::vector<StarDictWord>>& words = merged.rangeWords;
  words.assign(ranges, {});
  for (std::size_t r = 0; r < ranges; ++r) merged.heads.emplace_back(std::size_t{1} << 16);
  std::vector<LengthCheck> checks(ranges);
  const bool going = pool.ForEach(
      ranges,
      [&](std::size_t r) {
        RunMerger merger(cut[r], kEntryOrder);
        std::vector<StarDictWord>& own = words[r];
        ByteArena& heads = merged.heads[r];
        LengthCheck& check = checks[r];
        const char** out = merged.placed.get() + placedAt[r];
        std::size_t placedIndex = placedAt[r];
        // The next chunk start at or past the range's first byte.
        std::uint64_t nextChunk = (bytesAt[r] + chunkLength - 1) / chunkLength * chunkLength;
        std::uint64_t total = bytesAt[r];
        std::uint64_t wordStart = total;
        const Entry* previous = nullptr;
        // Room for a word per entry, of which the untouched part costs nothing.
        own.reserve(placedAt[r + 1] - placedAt[r]);
        while (!merger.empty()) {
          const Entry& e = merger.Take();
          if (previous == nullptr || !e.SameHeadword(*previous)) {
            if (total > std::numeric_limits<std::uint32_t>::max())
              check.Fail("the StarDict articles outgrow 32-bit offsets");
            const char* head = e.head;
            if (e.KeyHoldsHead()) {
              char bytes[Entry::kKeyBytes];
              e.HeadFromKey(bytes);
              head = heads.Add({bytes, e.headSize});
            }
            own.push_back({head, static_cast<std::uint32_t>(total), 0, e.headSize});
            wordStart = total;
          }
          *out++ = e.piece;
          for (; nextChunk < total + e.pieceSize; nextChunk += chunkLength)
            merged.chunkStarts[static_cast<std::size_t>(nextChunk / chunkLength)] = {
                placedIndex, static_cast<std::uint32_t>(nextChunk - total)};
          ++placedIndex;
          total += e.pieceSize;
          const std::uint64_t size = total - wordStart;
          if (size > std::numeric_limits<std::uint32_t>::max()) check.Fail("a StarDict article outgrew 4 GiB");
          own.back().size = static_cast<std::uint32_t>(size);
          previous = &e;
        }
      },
      [&](std::size_t done) { return progress(done, ranges); });
  if (!going) return false;
  for (const LengthCheck& check : checks)
    if (check.failure != nullptr) throw std::length_error(check.failure);
  return true;
}

// The ranges' words in one list, each range's let go once copied.
WordList JoinWords(WorkPool& pool, std::vector<std::vector<StarDictWord>>& words) {
  const std::size_t ranges = words.size();
  std::vector<std::size_t> wordsAt(ranges + 1);
  for (std::size_t r = 0; r < ranges; ++r) wordsAt[r + 1] = wordsAt[r] + words[r].size();
  WordList joined;
  joined.items = std::make_unique_for_overwrite<StarDictWord[]>(wordsAt[ranges]);
  joined.count = wordsAt[ranges];
  pool.ForEach(ranges, [&](std::size_t r) {
    std::copy(words[r].begin(), words[r].end(), joined.items.get() + wordsAt[r]);
    std::vector<StarDictWord>().swap(words[r]);
  });
  return joined;
}

}  // namespace

// A part's headwords and pieces live in its own blocks, which go with it to
// the builder, so that a part made on another worker is never copied.
struct StarDictBuilder::Part::Data {
  static constexpr std::size_t kBlockSize = std::size_t{1} << 18;
  ByteArena heads{kBlockSize};
  ByteArena pieces{kBlockSize};
  std::vector<Entry> entries;
  std::vector<Synonym> synonyms;
  bool sorted = false;

  void CheckOpen() const {
    if (sorted) throw std::logic_error("the StarDict part is already sorted");
  }
};

StarDictBuilder::Part::Part() : data_(std::make_unique<Data>()) {}
StarDictBuilder::Part::~Part() = default;
StarDictBuilder::Part::Part(Part&&) noexcept = default;
StarDictBuilder::Part& StarDictBuilder::Part::operator=(Part&&) noexcept = default;

StarDictBuilder::Part::Piece StarDictBuilder::Part::Keep(std::string_view piece) {
  if (!data_) data_ = std::make_unique<Data>();
  if (piece.size() > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("a StarDict article holds less than 4 GiB");
  const auto size = static_cast<std::uint32_t>(piece.size());
  char* at = data_->pieces.Room(kPieceSizeBytes + piece.size());
  std::memcpy(at, &size, kPieceSizeBytes);
  if (!piece.empty()) std::memcpy(at + kPieceSizeBytes, piece.data(), piece.size());
  return {at + kPieceSizeBytes, size};
}

void StarDictBuilder::Part::Add(std::string_view headword, Piece piece) {
  if (!data_) data_ = std::make_unique<Data>();
  Data& d = *data_;
  d.CheckOpen();
  CheckStarDictWord(headword);
  if (d.entries.size() == std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too many StarDict entries");
  if (piece.bytes == nullptr) piece = {kNoPiece + kPieceSizeBytes, 0};
  Entry e{0, 0, nullptr, piece.bytes, piece.size, 0, static_cast<std::uint8_t>(headword.size())};
  SetKey(e, headword);
  if (!e.KeyHoldsHead()) e.head = d.heads.Add(headword);
  d.entries.push_back(e);
}

void StarDictBuilder::Part::AddSynonym(std::string_view synonym, std::string_view headword) {
  if (!data_) data_ = std::make_unique<Data>();
  Data& d = *data_;
  d.CheckOpen();
  CheckStarDictWord(synonym);
  CheckStarDictWord(headword);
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

std::size_t StarDictBuilder::Part::size() const { return data_ ? data_->entries.size() : 0; }

struct StarDictBuilder::State {
  // In the order of their entries; the last takes the builder's own Add
  // calls while ownOpen.
  std::vector<Part> parts;
  bool ownOpen = false;
  bool prepared = false;
  // Prepare has given the entries up (and stopped or failed).
  bool spent = false;
  WordList words;
  // Where the words that are not in the parts lie.
  std::vector<ByteArena> wordHeads;
  std::vector<StarDictSynonym> synonyms;
  DictzipImage dict;

  void CheckOpen() const {
    if (prepared || spent) throw std::logic_error("the StarDict files are already prepared");
  }
  void CheckPrepared() const {
    if (!prepared) throw std::logic_error("the StarDict files are not prepared");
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
  state_->CheckOpen();
  state_->Own().Add(headword, piece);
}

void StarDictBuilder::AddSynonym(std::string_view synonym, std::string_view headword) {
  state_->CheckOpen();
  state_->Own().AddSynonym(synonym, headword);
}

void StarDictBuilder::AddPart(Part part) {
  State& s = *state_;
  s.CheckOpen();
  if (!part.data_) return;
  s.ownOpen = false;
  s.parts.push_back(std::move(part));
}

bool StarDictBuilder::Prepare(WorkPool& pool, const DictzipSettings& settings, const CompressionProgress& progress) {
  State& s = *state_;
  s.CheckOpen();
  // The merge finds where the chunks start.
  if (settings.chunkLength == 0 || settings.chunkLength > kMaxDictzipChunkLength)
    throw std::invalid_argument("a dictzip chunk holds 1 to 58,315 bytes");
  s.ownOpen = false;
  // Whatever comes of it, the entries are gone by its end: no second Prepare.
  s.spent = true;
  // The progress of the whole, in thousandths: merging is about a tenth.
  constexpr std::uint64_t kMerging = 100, kWhole = 1000;
  const auto report = [&](std::uint64_t done) { return !progress || progress(done, kWhole); };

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
    ParallelStableSort(pool, unsorted.front()->entries, kEntryOrder);
  } else {
    pool.ForEach(unsorted.size(), [&](std::size_t i) {
      std::stable_sort(unsorted[i]->entries.begin(), unsorted[i]->entries.end());
    });
  }
  for (Part::Data* d : unsorted) d->sorted = true;

  // The pieces in the dictionary file's order and where each chunk starts
  // among them: all that compressing needs of the entries, which go before
  // it does.
  Merged merged;
  if (!MergeRuns(pool, runs, settings.chunkLength, merged, [&](std::uint64_t done, std::uint64_t total) {
        return report(kMerging * done / std::max<std::uint64_t>(total, 1));
      }))
    return false;
  // The entries are done with: the joined words come in their room, not on
  // top of them. Assigning {} would keep it.
  for (Part& part : s.parts) std::vector<Entry>().swap(part.data_->entries);
  ReturnFreedMemory();
  WordList joinedWords = JoinWords(pool, merged.rangeWords);
  const std::span<const StarDictWord> words = joinedWords.all();
  const std::span<const char* const> placed(merged.placed.get(), merged.placedCount);
  const std::uint64_t total = merged.total;

  std::vector<StarDictSynonym> synonyms;
  for (const Part& part : s.parts) {
    for (const Synonym& syn : part.data_->synonyms) {
      const auto found = std::lower_bound(words.begin(), words.end(), syn.target,
                                          [](const StarDictWord& w, std::string_view t) {
                                            return CompareStarDictWords(w.headword(), t) < 0;
                                          });
      if (found == words.end() || found->headword() != syn.target)
        throw std::invalid_argument("a StarDict synonym names a headword without an article");
      if (syn.word == syn.target) continue;
      synonyms.push_back({syn.word, static_cast<std::uint32_t>(found - words.begin())});
    }
  }
  std::sort(synonyms.begin(), synonyms.end(), [](const StarDictSynonym& a, const StarDictSynonym& b) {
    const int c = CompareStarDictWords(a.word, b.word);
    return c != 0 ? c < 0 : a.target < b.target;
  });
  synonyms.erase(std::unique(synonyms.begin(), synonyms.end(),
                             [](const StarDictSynonym& a, const StarDictSynonym& b) {
                               return a.word == b.word && a.target == b.target;
                             }),
                 synonyms.end());

  // No dictzip file holds 4 GiB.
  if (total > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too much data for one dictzip file");
  const auto source = [&](std::uint64_t offset, std::span<std::uint8_t> out) {
    const auto chunk = static_cast<std::size_t>(offset / settings.chunkLength);
    std::size_t k = merged.chunkStarts[chunk].piece;
    // Bytes to pass over from the start of piece k.
    std::uint64_t skip = merged.chunkStarts[chunk].offset + (offset - std::uint64_t{chunk} * settings.chunkLength);
    std::size_t done = 0;
    // The pieces lie in the order they were added: asked for a few ahead,
    // they are in the cache when their turn comes.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = k; i < std::min(placed.size(), k + kAhead); ++i) Prefetch(placed[i] - kPieceSizeBytes);
    while (done < out.size()) {
      if (k + kAhead < placed.size()) Prefetch(placed[k + kAhead] - kPieceSizeBytes);
      const char* piece = placed[k++];
      const std::uint32_t size = PieceSize(piece);
      if (skip >= size) {
        skip -= size;
        continue;
      }
      const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(size - skip, out.size() - done));
      std::memcpy(out.data() + done, piece + skip, take);
      done += take;
      skip = 0;
    }
  };
  for (Part& part : s.parts) std::vector<Synonym>().swap(part.data_->synonyms);
  if (!s.dict.Compress(pool, total, source, settings, [&](std::uint64_t done, std::uint64_t all) {
        return report(kMerging + (kWhole - kMerging) * done / std::max<std::uint64_t>(all, 1));
      }))
    return false;

  s.words = std::move(joinedWords);
  s.wordHeads = std::move(merged.heads);
  s.synonyms = std::move(synonyms);
  // The compressed articles replace the pieces.
  for (Part& part : s.parts) part.data_->pieces.Clear();
  s.prepared = true;
  return true;
}

std::uint64_t StarDictBuilder::wordCount() const { return state_->words.count; }
std::uint64_t StarDictBuilder::synonymCount() const { return state_->synonyms.size(); }
std::uint64_t StarDictBuilder::indexSize() const { return StarDictIndexSize(state_->words.all()); }

std::string StarDictBuilder::IfoText(const StarDictInfo& info) const {
  state_->CheckPrepared();
  return StarDictIfoText(info, wordCount(), synonymCount(), indexSize());
}

std::uint64_t StarDictBuilder::WriteIfo(OutputFile& file, const StarDictInfo& info) const {
  return WriteStarDictIfo(file, IfoText(info));
}

std::uint64_t StarDictBuilder::WriteIndex(OutputFile& file, WorkPool& pool) const {
  state_->CheckPrepared();
  return WriteStarDictIndex(file, state_->words.all(), pool);
}

std::uint64_t StarDictBuilder::WriteDictionary(OutputFile& file) const {
  state_->CheckPrepared();
  return state_->dict.WriteTo(file);
}

std::uint64_t StarDictBuilder::WriteSynonyms(OutputFile& file) const {
  state_->CheckPrepared();
  return WriteStarDictSynonyms(file, state_->synonyms);
}

bool StarDictWriter::Finish(Finishing& finishing) {
  pool_ = &finishing.pool;
  try {
    return builder_.Prepare(finishing.pool, {},
                            [&](std::uint64_t done, std::uint64_t total) { return finishing.Progress(done, total); });
  } catch (const std::length_error& e) {
    throw FormatError(e.what());
  }
}

std::uint64_t StarDictWriter::Write(std::size_t i, OutputFile& file) {
  switch (i) {
    case 0: return builder_.WriteIfo(file, info_);
    case 1: return builder_.WriteIndex(file, *pool_);
    case 2: return builder_.WriteDictionary(file);
    default: return builder_.WriteSynonyms(file);
  }
}

}  // namespace ranvelt
