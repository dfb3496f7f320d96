// The part of each record's Japanese-to-Thai entry that does not depend on
// the headword, made once per record, in record order, on the run's workers.
// A record gives 1.65 headwords on average, and its English, part of speech
// and Thai would otherwise be cleaned and encoded again for each of them,
// visited in collation order, each visit a cache miss into the database.
//
// Two kinds: every record's tail at once, while a small index is built; or,
// for a large one, each index page's records when the walk comes near the
// page, let go once the page's entries are made, so that the tails never
// hold more than a few pages' worth.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "database/dbf.h"
#include "platform/work_pool.h"

namespace ranvelt {

class JapaneseIndex;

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

  // Whether every record's tail at once pays for the workers it takes from
  // the pool, and its bytes stay small beside the database.
  static bool WorthMaking(std::size_t records, const WorkPool& pool);
  // Whether an index of so many records gets its tails page by page.
  static bool WorthMakingByPage(std::size_t records);

  // Starts making the tails of every record of db at once, in parts, aside
  // on the pool. The database must outlive this and stay as it is.
  RecordTails(WorkPool& pool, const DictionaryDatabase& db, Make make);
  // The tails of each page of the built index, made as Need asks for them
  // and a few pages ahead. The index too must outlive this.
  RecordTails(WorkPool& pool, const DictionaryDatabase& db, const JapaneseIndex& index, Make make);
  // Stops the parts where they are.
  ~RecordTails();
  RecordTails(const RecordTails&) = delete;
  RecordTails& operator=(const RecordTails&) = delete;

  // Waits until every tail of the first kind is made (makes them here when
  // no worker has begun); nothing for the second. Throws what making one
  // threw (std::bad_alloc).
  void Wait();
  // Before Tail of an entry of the page, from any thread: its records'
  // tails are made (here, or by the workers that began them), and the
  // next pages' begun aside. Throws what making one threw.
  void Need(std::size_t page);
  // count more entries of the page are made; after its last the page's
  // tails are let go.
  void Used(std::size_t page, std::size_t count);
  // The bytes of the tail of record, for an entry of page. Safe from any
  // thread once Wait or Need(page) has returned.
  std::span<const std::uint8_t> Tail(std::size_t page, std::int32_t record) const {
    const Span& span = spans_[byPage_ ? page : 0];
    const auto at = static_cast<std::size_t>(record - span.first);
    const Part& part = span.parts[at / span.perPart];
    const std::size_t k = at % span.perPart;
    const std::uint32_t start = k == 0 ? 0 : part.ends[k - 1];
    return {part.bytes.data() + start, part.ends[k] - start};
  }
  std::span<const std::uint8_t> Tail(std::int32_t record) const { return Tail(0, record); }

 private:
  struct Part {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> ends;  // of each record's tail in bytes
  };
  // The records of one page (or all of them), and their tails in parts.
  struct Span {
    std::int32_t first = 0;
    std::int32_t last = -1;  // inclusive
    std::size_t perPart = 1;
    std::vector<Part> parts;
    std::vector<WorkPool::Task> making;
    std::atomic<bool> ready{false};
    std::atomic<std::size_t> unused{0};  // entries of the page not yet made
  };
  void Begin(Span& span, std::size_t parts);
  void MakePart(Span& span, std::size_t part);
  void WaitFor(Span& span);

  WorkPool& pool_;
  const DictionaryDatabase& db_;
  Make make_;
  const bool byPage_;
  std::vector<Span> spans_;
  std::mutex beginning_;
  std::size_t begun_ = 0;  // spans begun, from the first on
  std::atomic<bool> stopping_{false};
  // Bytes to hold room for per tail in a page's part: what the parts made
  // so far took, and a little more.
  std::atomic<std::size_t> roomPerTail_;
};

}  // namespace ranvelt
