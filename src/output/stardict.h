// A StarDict dictionary: NAME.ifo (what the book is), NAME.idx (the
// headwords in the readers' order, each with the place of its article),
// NAME.dict.dz (the HTML articles, dictzip-compressed) and, when synonyms
// were given, NAME.syn. All text is UTF-8.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "output/dictzip.h"
#include "platform/file.h"

namespace ranvelt {

// The text with &, <, > and " written as HTML entities.
std::string EscapeHtml(std::string_view text);
void AppendEscapedHtml(std::string& out, std::string_view text);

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

// Collects headwords with pieces of their articles, then writes the files.
// Use: Add (and AddSynonym) for every entry, or AddPart for a share of
// them at a time, Prepare once, then the Write calls, each into its own file
// from offset 0, front to back.
class StarDictBuilder {
 public:
  // A longer headword overflows the readers' buffers.
  static constexpr std::size_t kMaxHeadwordBytes = 255;

  // A share of the entries, made on a thread of its own and handed over
  // whole: Add, AddMade and AddSynonym check and keep what the builder's
  // would. Sorting it on its thread leaves Prepare only merging.
  class Part {
   public:
    Part();
    ~Part();
    Part(Part&&) noexcept;
    Part& operator=(Part&&) noexcept;
    void Add(std::string_view headword, std::string_view piece);
    void AddMade(std::string_view headword, std::uint64_t tag, std::uint32_t size);
    void AddSynonym(std::string_view synonym, std::string_view headword);
    void Reserve(std::size_t entries);
    // Orders the entries, equal headwords in the order added. Adding after
    // it throws std::logic_error.
    void Sort();

   private:
    friend class StarDictBuilder;
    struct Data;
    std::unique_ptr<Data> data_;
  };

  StarDictBuilder();
  ~StarDictBuilder();
  StarDictBuilder(const StarDictBuilder&) = delete;
  StarDictBuilder& operator=(const StarDictBuilder&) = delete;

  // One piece of the headword's article (HTML); a headword's pieces make up
  // its one article in the order they were added. Throws
  // std::invalid_argument for an empty headword, one holding a NUL byte or
  // longer than kMaxHeadwordBytes; std::logic_error after Prepare.
  void Add(std::string_view headword, std::string_view piece);
  // A further word under which readers find the headword's article. The
  // headword must have been added by the time of Prepare.
  void AddSynonym(std::string_view synonym, std::string_view headword);
  // For pieces that the caller can make again from what it keeps anyway:
  // not copied, but made once more, byte for byte, while the articles are
  // compressed. A maker appends the piece added under tag to out; each
  // call of makers gives one for a thread of its own. Set before the first
  // AddMade; AddMade and Add are not mixed (std::logic_error).
  using PieceMaker = std::function<void(std::uint64_t tag, std::string& out)>;
  void SetPieceMakers(std::function<PieceMaker()> makers);
  void AddMade(std::string_view headword, std::uint64_t tag, std::uint32_t size);
  // The part's entries after those added before, its pieces kept or made
  // as the builder's are (std::logic_error otherwise, or after Prepare).
  void AddPart(Part part);

  // Orders the headwords and compresses the articles; false when progress
  // said stop. Throws std::invalid_argument for a synonym of a headword that
  // has no article, std::length_error when the articles outgrow the format,
  // std::bad_alloc.
  bool Prepare(const DictzipSettings& settings = {}, const CompressionProgress& progress = {});

  // After Prepare:
  std::uint64_t wordCount() const;
  std::uint64_t synonymCount() const;
  std::uint64_t indexSize() const;
  std::string IfoText(const StarDictInfo& info) const;
  // Each writes its whole file and returns its length; throw FileError.
  std::uint64_t WriteIfo(OutputFile& file, const StarDictInfo& info) const;
  std::uint64_t WriteIndex(OutputFile& file) const;
  std::uint64_t WriteDictionary(OutputFile& file) const;
  std::uint64_t WriteSynonyms(OutputFile& file) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace ranvelt
