// The part of each record's Japanese-to-Thai entry that does not depend on
// the headword, made once per record, in record order, on threads of their
// own while the index is built. A record gives 1.65 headwords on average,
// and its English, part of speech and Thai would otherwise be cleaned and
// encoded again for each of them, visited in collation order.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <thread>
#include <vector>

#include "database/dbf.h"
#include "engine/conversion_options.h"

namespace ranvelt {

class RecordTails {
 public:
  // Whether the tails of so many records pay for their threads, and their
  // bytes stay small beside the database: past this bound, which is the
  // index's keyed one, they would add a large part of its size.
  static bool WorthMaking(std::size_t records);

  // Starts making the tails of every record of db at once, in parts (0:
  // as many as pay), each on a thread. The database must outlive this and
  // stay as it is.
  RecordTails(const ConversionOptions& options, const DictionaryDatabase& db, std::size_t parts = 0);
  // Stops the threads where they are.
  ~RecordTails();
  RecordTails(const RecordTails&) = delete;
  RecordTails& operator=(const RecordTails&) = delete;

  // Waits until every tail is made (makes them here when no thread could
  // start). Throws what making one threw (std::bad_alloc). Call before Tail,
  // from one thread.
  void Wait();
  // The bytes of record's tail, as EntryLayouts::WriteJapaneseThaiTail
  // writes them. Safe from any thread once Wait has returned.
  std::span<const std::uint8_t> Tail(std::int32_t record) const {
    const Part& part = parts_[static_cast<std::size_t>(record) / perPart_];
    const std::size_t k = static_cast<std::size_t>(record) % perPart_;
    const std::uint32_t start = k == 0 ? 0 : part.ends[k - 1];
    return {part.bytes.data() + start, part.ends[k] - start};
  }

 private:
  struct Part {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> ends;  // of each record's tail in bytes
    std::exception_ptr failure;
  };
  void Make(std::size_t part);

  ConversionOptions options_;
  const DictionaryDatabase& db_;
  std::size_t perPart_ = 1;
  std::vector<Part> parts_;
  std::atomic<bool> stopping_{false};
  std::thread maker_;  // runs the parts, some on threads of its own
  bool waited_ = false;
};

}  // namespace ranvelt
