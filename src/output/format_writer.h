// What every format's writer is: it is given its first file, then its
// entries in order, a batch at a time (whatever an entry is for the
// format: encoded bytes, StarDict articles, table rows), then finishes
// what can only be done once all are in, then writes each of its files.
// It never learns how or where its entries were made.
//
//   class SomeWriter {
//    public:
//     using Entries = ...;                  // one batch of entries
//     void Begin(OutputFile& first);        // before the first batch
//     void Add(Entries& entries);           // in order; may take their contents
//     bool Finish(Finishing& finishing);    // false: stopped
//     std::uint64_t Write(std::size_t i, OutputFile& file);  // file i, front to back
//   };
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "platform/file.h"
#include "platform/work_pool.h"

namespace ranvelt {

// A writer that cannot build its output: a database engine refused, the
// articles outgrew the format. what(): the reason (UTF-8).
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The run's side of the work a format has left once every entry is in:
// the workers it may spread that work over, and its progress points.
struct Finishing {
  WorkPool& pool;
  // How far the work is, done of total in any unit; false: stop, the
  // work is dropped and Finish returns false. Called on the run's thread.
  std::function<bool(std::uint64_t done, std::uint64_t total)> progress;

  bool Progress(std::uint64_t done, std::uint64_t total) const { return !progress || progress(done, total); }
};

template <class W>
concept FormatWriter = requires(W writer, typename W::Entries& entries, OutputFile& file, Finishing& finishing,
                                std::size_t i) {
  writer.Begin(file);
  writer.Add(entries);
  { writer.Finish(finishing) } -> std::same_as<bool>;
  { writer.Write(i, file) } -> std::same_as<std::uint64_t>;
};

}  // namespace ranvelt
