// A StarDict dictionary gathered from its entries: each headword with its
// pieces of HTML article, in parts that may be made and sorted on several
// workers, merged into the readers' order and compressed when all are in;
// and the writer a run hands its entries to. The files themselves are
// output/stardict_files.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "output/dictzip.h"
#include "output/format_writer.h"
#include "output/stardict_files.h"
#include "platform/file.h"
#include "platform/work_pool.h"

namespace ranvelt {

// Use: entries added a Part at a time (or to the builder's own part),
// Prepare once, then the Write calls, each into its own file from offset 0,
// front to back.
class StarDictBuilder {
 public:
  // A share of the entries, made on a worker of its own and handed over
  // whole. Sorting it there leaves Prepare only merging.
  class Part {
   public:
    // A piece of article text kept in the part for its entries to point
    // at, so that one record's piece under several headwords is kept once.
    struct Piece {
      const char* bytes = nullptr;
      std::uint32_t size = 0;
    };

    Part();
    ~Part();
    Part(Part&&) noexcept;
    Part& operator=(Part&&) noexcept;

    // Throws std::length_error for a piece of 4 GiB or more.
    Piece Keep(std::string_view piece);
    // One piece of the headword's article; a headword's pieces make up its
    // one article in the order they were added, across parts in the order
    // of the parts. The piece must be kept in this part. Throws
    // std::invalid_argument for a headword no reader can hold
    // (CheckStarDictWord), std::logic_error once sorted.
    void Add(std::string_view headword, Piece piece);
    void Add(std::string_view headword, std::string_view piece) { Add(headword, Keep(piece)); }
    // A further word under which readers find the headword's article. The
    // headword must have an article by the time of Prepare.
    void AddSynonym(std::string_view synonym, std::string_view headword);
    void Reserve(std::size_t entries);
    // Orders the entries, equal headwords in the order added.
    void Sort();
    std::size_t size() const;

   private:
    friend class StarDictBuilder;
    struct Data;
    std::unique_ptr<Data> data_;
  };

  StarDictBuilder();
  ~StarDictBuilder();
  StarDictBuilder(const StarDictBuilder&) = delete;
  StarDictBuilder& operator=(const StarDictBuilder&) = delete;

  // An entry of the builder's own part, after those of the parts added so
  // far. Throws as Part::Add does, and std::logic_error after Prepare.
  void Add(std::string_view headword, std::string_view piece);
  void AddSynonym(std::string_view synonym, std::string_view headword);
  // The part's entries after those added before (std::logic_error after
  // Prepare).
  void AddPart(Part part);

  // Orders the headwords and compresses the articles on the pool's
  // workers; false when progress said stop. Its entries are gone either
  // way: a second call is refused (std::logic_error). Throws
  // std::invalid_argument for a synonym of a headword that has no article,
  // std::length_error when the articles outgrow the format, std::bad_alloc.
  bool Prepare(WorkPool& pool, const DictzipSettings& settings = {}, const CompressionProgress& progress = {});

  // After Prepare:
  std::uint64_t wordCount() const;
  std::uint64_t synonymCount() const;
  std::uint64_t indexSize() const;
  std::string IfoText(const StarDictInfo& info) const;
  // Each writes its whole file and returns its length; throw FileError.
  std::uint64_t WriteIfo(OutputFile& file, const StarDictInfo& info) const;
  std::uint64_t WriteIndex(OutputFile& file, WorkPool& pool) const;
  std::uint64_t WriteDictionary(OutputFile& file) const;
  std::uint64_t WriteSynonyms(OutputFile& file) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// A run's StarDict dictionary: its entries come as parts, sorted where
// they were made; the files are NAME.ifo, NAME.idx, NAME.dict.dz and, when
// it has synonyms, NAME.syn.
class StarDictWriter {
 public:
  using Entries = StarDictBuilder::Part;

  explicit StarDictWriter(StarDictInfo info) : info_(std::move(info)) {}
  void Begin(OutputFile&) {}
  void Add(Entries& part) { builder_.AddPart(std::move(part)); }
  // Throws FormatError when the articles outgrow the format.
  bool Finish(Finishing& finishing);
  // 0: .ifo, 1: .idx, 2: .dict.dz, 3: .syn.
  std::uint64_t Write(std::size_t i, OutputFile& file);

  const StarDictInfo& info() const { return info_; }

 private:
  StarDictInfo info_;
  StarDictBuilder builder_;
  WorkPool* pool_ = nullptr;
};

}  // namespace ranvelt
