// Any bytes as the chosen database file: the loader must never crash, must
// close the file on every path, and what a face keeps of a rejection must
// leave the last accepted records.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "database/dbf.h"
#include "database/memory_file_system.h"
#include "support/dbf_builder.h"

namespace {

using namespace ranvelt;

// An abort is a finding: libFuzzer keeps the input.
void Check(bool holds) {
  if (!holds) std::abort();
}

const std::vector<std::uint8_t>& Previous() {
  static const std::vector<std::uint8_t> bytes = testing::BuildDbf(
      {testing::RecordSpec::FromText(u"น้ำ", u"水", u"water", u"n."),
       testing::RecordSpec::FromText(u"ไฟ", u"火", u"fire", u"n.")});
  return bytes;
}

// Decodes every text of every record, as a conversion would.
std::size_t TouchRecords(const DictionaryDatabase& db) {
  std::size_t sum = 0;
  for (std::int32_t i = 0; i < db.size(); ++i) {
    const DictionaryRecord r = db[i];
    const Text japanese = r.Japanese(), english = r.English(), hinshi = r.Hinshi();
    // One character per byte or per pair of bytes, never across fields.
    Check(japanese.size() <= kJapaneseSize && 2 * japanese.size() >= kJapaneseSize);
    Check(english.size() <= kEnglishSize && 2 * english.size() >= kEnglishSize);
    Check(hinshi.size() <= kHinshiSize && 2 * hinshi.size() >= kHinshiSize);
    sum += japanese.size() + english.size() + hinshi.size() + r.deletionFlag();
    for (std::uint8_t b : r.Thai()) sum += b;
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ranvelt;
  testing::MemoryFileSystem files;
  files.Add("previous.dbf", Previous());
  files.Add("THAIDIC.dbf", std::vector<std::uint8_t>(data, data + size));
  DictionaryDatabase db;
  LoadResult previous = LoadDatabase(u"previous.dbf", files);
  Check(previous.accepted());
  KeepLoaded(db, std::move(previous));
  const std::vector<std::uint8_t> previousRecords(db.recordBytes().begin(), db.recordBytes().end());

  LoadResult result = LoadDatabase(u"THAIDIC.dbf", files);
  Check(files.openFiles == 0);
  const bool accepted = result.accepted();
  if (accepted) {
    Check(result.database.fieldCount == 4 && result.database.fields.size() == 4);
  } else {
    Check(!result.rejection->message.empty() && !result.rejection->title.empty());
    Check(result.database.empty());
  }
  KeepLoaded(db, std::move(result));
  if (accepted) {
    Check(db.header.recordCount > 0 && db.size() == db.header.recordCount);
    Check(static_cast<std::uint64_t>(db.header.headerLength) +
              static_cast<std::uint64_t>(db.size()) * kRecordSize <= size);
  } else {
    Check(std::equal(previousRecords.begin(), previousRecords.end(), db.recordBytes().begin(),
                     db.recordBytes().end()));
  }
  volatile std::size_t sink = TouchRecords(db) + DatabaseSummary(db.header).size();
  (void)sink;
  return 0;
}
