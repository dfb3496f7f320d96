// The Japanese-to-Thai index: every headword of every record's Japanese
// field, in pages of at most 32,760 entries, each page ordered by the
// Japanese collation once it is complete.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "database/dbf.h"
#include "platform/types.h"

namespace ranvelt {

struct IndexEntry {
  Text headword;
  std::int32_t recordIndex = 0;
};

using IndexPage = std::vector<IndexEntry>;

class JapaneseIndex {
 public:
  static constexpr std::size_t kPageCapacity = 32760;
  enum class BuildResult { Completed, Cancelled };

  // progress(i) is called for every record i with i mod 100 = 0 and returns
  // whether to stop.
  BuildResult BuildJapaneseIndex(const DictionaryDatabase& db, std::int32_t lastIndex,
                                 const std::function<bool(std::int32_t)>& progress);

  std::size_t EntryCount() const;
  // Starts the walk again at page 0.
  void ResetWalk();
  // The next entry in output order.
  const IndexEntry& NextIndexEntry();

  const std::vector<IndexPage>& pages() const { return pages_; }

 private:
  std::vector<IndexPage> pages_{1};
  std::size_t walkPage_ = 0;
  std::ptrdiff_t walkPosition_ = -1;
};

}  // namespace ranvelt
