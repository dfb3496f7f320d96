// The StarDict file format: NAME.ifo (what the book is), NAME.idx (the
// headwords in the readers' order, each with the place of its article in
// NAME.dict.dz) and NAME.syn (further words that lead to a headword). All
// text is UTF-8. How the articles are gathered and compressed is the
// builder's (output/stardict.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/work_pool.h"

namespace ranvelt {

// A longer headword overflows the readers' buffers.
inline constexpr std::size_t kMaxStarDictWordBytes = 255;

// Throws std::invalid_argument for a word no reader can hold: empty,
// holding a NUL byte, or longer than kMaxStarDictWordBytes.
void CheckStarDictWord(std::string_view word);

// The readers' order of headwords, which their binary search relies on:
// bytes compared with ASCII letters folded to lower case, ties broken by
// the plain bytes. Negative, zero or positive.
int CompareStarDictWords(std::string_view a, std::string_view b);

struct StarDictInfo {
  std::string bookname;
  // Some readers show it as HTML: escape what comes from outside.
  std::string description;
  // "2024.05.01"
  std::string date;
};

// The files of the dictionary whose NAME.ifo is given (".ifo" is added
// when the path has another extension).
struct StarDictPaths {
  std::filesystem::path ifo, idx, dict, syn;
};
StarDictPaths StarDictFilePaths(const std::filesystem::path& ifo);

// A headword of the .idx and the place of its article.
struct StarDictWord {
  const char* head;
  std::uint32_t offset;
  std::uint32_t size;
  std::uint8_t headSize;
  std::string_view headword() const { return {head, headSize}; }
};

// A word of the .syn and the number of the headword it leads to.
struct StarDictSynonym {
  std::string_view word;
  std::uint32_t target;
};

std::string StarDictIfoText(const StarDictInfo& info, std::uint64_t wordCount, std::uint64_t synonymCount,
                            std::uint64_t indexSize);
std::uint64_t StarDictIndexSize(std::span<const StarDictWord> words);
// Each writes its whole file from offset 0 and returns its length; throw
// FileError.
std::uint64_t WriteStarDictIfo(OutputFile& file, const std::string& text);
std::uint64_t WriteStarDictIndex(OutputFile& file, std::span<const StarDictWord> words, WorkPool& pool);
std::uint64_t WriteStarDictSynonyms(OutputFile& file, std::span<const StarDictSynonym> synonyms);

}  // namespace ranvelt
