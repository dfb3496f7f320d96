#include "output/stardict_files.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/work_tuning.h"
#include "platform/prefetch.h"

namespace ranvelt {
namespace {

constexpr unsigned char FoldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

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

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

void CheckStarDictWord(std::string_view word) {
  if (word.empty()) throw std::invalid_argument("a StarDict headword cannot be empty");
  if (word.size() > kMaxStarDictWordBytes) throw std::invalid_argument("a StarDict headword holds at most 255 bytes");
  if (word.find('\0') != std::string_view::npos) throw std::invalid_argument("a StarDict headword cannot hold NUL");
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

std::string StarDictIfoText(const StarDictInfo& info, std::uint64_t wordCount, std::uint64_t synonymCount,
                            std::uint64_t indexSize) {
  // 2.4.2: 32-bit offsets, which every reader takes.
  std::string t = "StarDict's dict ifo file\nversion=2.4.2\n";
  t += "wordcount=" + std::to_string(wordCount) + "\n";
  if (synonymCount != 0) t += "synwordcount=" + std::to_string(synonymCount) + "\n";
  t += "idxfilesize=" + std::to_string(indexSize) + "\n";
  t += "bookname=" + IfoValue(info.bookname, " ") + "\n";
  t += "description=" + IfoValue(info.description, "<br>") + "\n";
  t += "date=" + IfoValue(info.date, " ") + "\n";
  t += "sametypesequence=h\n";
  return t;
}

std::uint64_t StarDictIndexSize(std::span<const StarDictWord> words) {
  std::uint64_t n = 0;
  for (const StarDictWord& w : words) n += w.headSize + 9u;
  return n;
}

std::uint64_t WriteStarDictIfo(OutputFile& file, const std::string& text) {
  if (!text.empty()) file.WriteAt(0, Bytes(text));
  return text.size();
}

std::uint64_t WriteStarDictIndex(OutputFile& file, std::span<const StarDictWord> words, WorkPool& pool) {
  // Blocks made on every worker, a round at a time, then written in order:
  // the headwords lie in the order they were added, not in this one, and
  // fetching them is most of the work.
  const std::size_t wordsPerBlock = std::max(tuning::kLeastWordsPerIndexBlock,
                                             words.size() / (tuning::kIndexBlocksPerWorker * pool.workers()) + 1);
  const std::size_t blocks = (words.size() + wordsPerBlock - 1) / wordsPerBlock;
  const std::size_t perRound = std::min<std::size_t>(blocks, pool.workers());
  std::vector<std::string> made(perRound);
  std::uint64_t at = 0;
  for (std::size_t first = 0; first < blocks; first += perRound) {
    const std::size_t count = std::min(perRound, blocks - first);
    pool.ForEach(count, [&](std::size_t j) {
      const std::size_t from = (first + j) * wordsPerBlock;
      const std::size_t to = std::min(words.size(), from + wordsPerBlock);
      std::string& b = made[j];
      b.resize(StarDictIndexSize(words.subspan(from, to - from)));
      char* out = b.data();
      // The headwords lie in the order they were added: asked for a few
      // words ahead, they are in the cache when their turn comes.
      constexpr std::size_t kAhead = 16;
      for (std::size_t i = from; i < std::min(to, from + kAhead); ++i) Prefetch(words[i].head);
      for (std::size_t i = from; i < to; ++i) {
        if (i + kAhead < to) Prefetch(words[i + kAhead].head);
        const StarDictWord& w = words[i];
        std::memcpy(out, w.head, w.headSize);
        out += w.headSize;
        *out++ = '\0';
        PutBe32(out, w.offset);
        PutBe32(out + 4, w.size);
        out += 8;
      }
    });
    for (std::size_t j = 0; j < count; ++j) {
      file.WriteAt(at, Bytes(made[j]));
      at += made[j].size();
    }
  }
  return at;
}

std::uint64_t WriteStarDictSynonyms(OutputFile& file, std::span<const StarDictSynonym> synonyms) {
  // Front to back in pieces of about a megabyte.
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  std::string buffer;
  std::uint64_t at = 0;
  const auto flush = [&] {
    if (buffer.empty()) return;
    file.WriteAt(at, Bytes(buffer));
    at += buffer.size();
    buffer.clear();
  };
  for (const StarDictSynonym& s : synonyms) {
    buffer += s.word;
    buffer += '\0';
    char target[4];
    PutBe32(target, s.target);
    buffer.append(target, 4);
    if (buffer.size() >= kPiece) flush();
  }
  flush();
  return at;
}

}  // namespace ranvelt
