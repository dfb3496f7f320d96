// The part of each record's Japanese-to-Thai entry that does not depend on
// the headword, made once per record, in record order, on the run's workers
// while the index is built. A record gives 1.65 headwords on average, and
// its English, part of speech and Thai would otherwise be cleaned and
// encoded again for each of them, visited in collation order.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "database/dbf.h"
#include "platform/work_pool.h"

namespace ranvelt {

class RecordTails {
 public:
  // Writes the tails of one run of records, one after another, into the
  // bytes it was made for.
  class Writer {
   public:
    virtual ~Writer() = default;
    // Appends the record's tail; returns the length of all tails so far.
    virtual std::size_t Append(const DictionaryRecord& record) = 0;
    // Puts what is still held back into the bytes.
    virtual void Flush() = 0;
  };
  using Make = std::function<std::unique_ptr<Writer>(std::vector<std::uint8_t>& bytes)>;

  // Whether the tails of so many records pay for the workers they take from
  // the pool, and their bytes stay small beside the database.
  static bool WorthMaking(std::size_t records, const WorkPool& pool);

  // Starts making the tails of every record of db at once, in parts, aside
  // on the pool. The database must outlive this and stay as it is.
  RecordTails(WorkPool& pool, const DictionaryDatabase& db, Make make);
  // Stops the parts where they are.
  ~RecordTails();
  RecordTails(const RecordTails&) = delete;
  RecordTails& operator=(const RecordTails&) = delete;

  // Waits until every tail is made (makes them here when no worker has
  // begun). Throws what making one threw (std::bad_alloc). Call before
  // Tail, from one thread.
  void Wait();
  // The bytes of record's tail. Safe from any thread once Wait has
  // returned.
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
  };
  void MakePart(std::size_t part);

  const DictionaryDatabase& db_;
  Make make_;
  std::size_t perPart_ = 1;
  std::vector<Part> parts_;
  std::atomic<bool> stopping_{false};
  WorkPool::Task making_;
};

}  // namespace ranvelt
