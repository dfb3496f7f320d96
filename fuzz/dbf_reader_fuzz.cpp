// Any bytes as the chosen database file: the reader must never crash, must
// restore the window on every path, and must keep the last accepted records
// when it rejects a file.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "database/dbf.h"
#include "database/memory_file_system.h"
#include "support/dbf_builder.h"
#include "support/recording_toolkit.h"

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
  testing::RecordingToolkit ui;
  DictionaryDatabase db;
  Check(readDBFheader(ui, u"previous.dbf", db, files));
  const std::vector<std::uint8_t> previousRecords(db.recordBytes().begin(), db.recordBytes().end());

  ui = testing::RecordingToolkit{};
  ui.inputPath = u"THAIDIC.dbf";
  const bool accepted = readDBFheader(ui, ui.inputPath, db, files);

  Check(ui.windowEnabled && ui.applicationPointer == MousePointer::Default);
  Check(files.openFiles == 0);
  if (accepted) {
    Check(ui.messages.empty() && ui.inputCleared == 0);
    Check(db.fieldCount == 4 && db.fields.size() == 4);
    Check(db.header.recordCount > 0 && db.size() == db.header.recordCount);
    Check(static_cast<std::uint64_t>(db.header.headerLength) +
              static_cast<std::uint64_t>(db.size()) * kRecordSize <= size);
    Check(ui.infoCaption == DatabaseInfoCaption(db.header));
  } else {
    Check(ui.messages.size() == 1 && ui.messages[0].icon == MessageIcon::Error && !ui.messages[0].text.empty());
    Check(ui.inputCleared == 1 && ui.inputPath.empty());
    Check(std::equal(previousRecords.begin(), previousRecords.end(), db.recordBytes().begin(),
                     db.recordBytes().end()));
  }
  volatile std::size_t sink = TouchRecords(db) + DatabaseInfoCaption(db.header).size();
  (void)sink;
  return 0;
}
