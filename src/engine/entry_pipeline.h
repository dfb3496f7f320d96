// The entries of a run in one of the four text layouts, made ahead of the
// run's loop on threads of their own, a chunk at a time, and handed to the
// run's writer in order. The bytes are those EntryLayouts writes, since the
// threads write them with it; where a flush falls changes no byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/conversion_options.h"
#include "engine/japanese_index.h"
#include "engine/ordered_chunks.h"
#include "engine/output_sink.h"
#include "output/output_writer.h"

namespace ranvelt {

class EntryPipeline {
 public:
  // More threads than this gained nothing: the run's thread writing the
  // bytes is then the bound.
  static constexpr std::size_t kMostThreads = 8;
  // A thread of its own pays for itself from this many entries.
  static constexpr std::size_t kEntriesForAThread = 2048;
  // Several rounds of chunks are held at once (OrderedChunks); at this
  // size they keep a Thai-to-Japanese run within a tenth over its database.
  static constexpr std::size_t kLargestChunk = 1024;
  struct Settings {
    std::size_t entriesPerChunk = kLargestChunk;
    unsigned threads = 0;  // 0: no pipeline is worth it
  };
  // What pays for count entries on this machine: a thread for each
  // kEntriesForAThread, and for a run of a few rounds smaller chunks.
  static Settings SettingsFor(std::size_t count);

  // Starts the threads at once. The database and the index must outlive
  // the pipeline and stay as they are.
  EntryPipeline(const ConversionOptions& options, const PlannedEntries& entries, Settings settings);
  ~EntryPipeline();
  EntryPipeline(const EntryPipeline&) = delete;
  EntryPipeline& operator=(const EntryPipeline&) = delete;

  // Takes the next entry: its bytes reach w with the last entry of its
  // chunk. Throws what making its chunk threw (std::bad_alloc).
  void AppendNext(OutputWriter& w);

 private:
  struct Chunk {
    std::vector<std::uint8_t> bytes;
    std::size_t entries = 0;
  };
  struct Maker;

  void Make(Maker& maker, std::size_t index, Chunk& chunk) const;

  PlannedEntries entries_;
  std::size_t perChunk_;
  std::vector<std::unique_ptr<Maker>> makers_;  // 0: the run's thread
  OrderedChunks<Chunk> chunks_;
  Chunk* current_ = nullptr;
  std::size_t entry_ = 0;  // entries of current_ taken
};

}  // namespace ranvelt
