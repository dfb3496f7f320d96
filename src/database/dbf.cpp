#include "database/dbf.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/catalogue.h"
#include "text/cp932.h"
#include "text/format_count.h"

namespace ranvelt {
namespace {

constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;

Text InvalidTitle() { return Tr("DatabaseReader", "不正なデータベースファイル"); }
Text ReadErrorTitle() { return Tr("DatabaseReader", "データベースファイルの読み込みエラー"); }
// The code page 932 reading of the TIS-620 bytes C0 D2 C9 D2 E4 B7 C2
// (the Thai word for "Thai language"), the mark of the dictionary's first field.
constexpr char16_t kThaiFieldMark[] = u"ﾀﾒﾉﾒ莵ﾂ";

std::uint16_t U16(const std::uint8_t* b) { return static_cast<std::uint16_t>(b[0] | (b[1] << 8)); }
std::uint32_t U32(const std::uint8_t* b) {
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

template <std::size_t N>
void Copy(std::array<std::uint8_t, N>& to, const std::uint8_t* from) {
  std::memcpy(to.data(), from, N);
}

DbfHeader ParseHeader(const std::uint8_t* b) {
  DbfHeader h;
  h.version = b[0];
  Copy(h.lastUpdate, b + 1);
  h.recordCount = static_cast<std::int32_t>(U32(b + 4));
  h.headerLength = static_cast<std::int16_t>(U16(b + 8));
  h.recordLength = static_cast<std::int16_t>(U16(b + 10));
  Copy(h.reserved, b + 12);
  return h;
}

DbfFieldDescriptor ParseDescriptor(const std::uint8_t* b) {
  DbfFieldDescriptor d;
  Copy(d.name, b);
  d.type = b[11];
  Copy(d.address, b + 12);
  d.length = b[16];
  d.decimalCount = b[17];
  Copy(d.reserved, b + 18);
  return d;
}

Text Ascii(const std::string& s) { return Text(s.begin(), s.end()); }

// For the languages that name the month in a date; a damaged header may
// hold any number.
Text MonthName(int month) {
  switch (month) {
    case 1: return Tr("Months", "1月");
    case 2: return Tr("Months", "2月");
    case 3: return Tr("Months", "3月");
    case 4: return Tr("Months", "4月");
    case 5: return Tr("Months", "5月");
    case 6: return Tr("Months", "6月");
    case 7: return Tr("Months", "7月");
    case 8: return Tr("Months", "8月");
    case 9: return Tr("Months", "9月");
    case 10: return Tr("Months", "10月");
    case 11: return Tr("Months", "11月");
    case 12: return Tr("Months", "12月");
    default: return Ascii(std::to_string(month));
  }
}

// Counts in messages: grouped like the summary, but 0 and negative numbers
// stay visible.
Text CountText(std::int64_t n) { return n > 0 ? FormatCount(n) : Ascii(std::to_string(n)); }

// Reads as much of bytes as the file holds from offset on; the rest stays as
// it was (zero). Returns the number of bytes read.
std::size_t ReadUpTo(InputFile& file, std::uint64_t offset, std::span<std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t n = file.ReadAt(offset + done, bytes.subspan(done));
    if (n == 0) break;
    done += n;
  }
  return done;
}

DatabaseRejection Rejected(RejectionKind kind, Text message, Text title = InvalidTitle()) {
  return {kind, std::move(message), std::move(title)};
}

DatabaseRejection ReadFailure(RejectionKind kind, Text what, const FileError& e) {
  // The run's failures give their reasons the same way.
  return Rejected(kind, what + u"\r\n" + Arg(Tr("RunMessages", "（理由：%1）"), 1, ReasonText(e)), ReadErrorTitle());
}

DatabaseRejection Truncated(std::int32_t recordCount, std::uint64_t recordBytesPresent) {
  const std::int64_t present = static_cast<std::int64_t>(recordBytesPresent / kRecordSize);
  return Rejected(RejectionKind::Truncated,
                  Arg(Arg(Tr("DatabaseReader",
                             "データベースファイルが途中で切れています。（ヘッダーのレコード数 %1 件に対し、"
                             "ファイルには %2 件分のデータしかありません）"),
                          1, CountText(recordCount)),
                      2, CountText(present)));
}

using Opener = std::function<std::unique_ptr<InputFile>()>;

// Steps from opening the file to loading the records. Returns the reason
// for a rejection, or nothing when the file was accepted and loaded into r.
std::optional<DatabaseRejection> Load(const Opener& open, LoadResult& r) {
  std::unique_ptr<InputFile> file;
  try {
    file = open();
  } catch (const FileError& e) {
    return ReadFailure(RejectionKind::CannotOpen, Tr("DatabaseReader", "データベースファイルを開けませんでした。"), e);
  }

  DictionaryDatabase& db = r.database;
  try {
    // Bytes missing at the end read as zero. A file without a whole header
    // is no dBASE file, whatever its first byte says.
    std::array<std::uint8_t, kHeaderSize> headerBytes{};
    const std::size_t headerRead = ReadUpTo(*file, 0, headerBytes);
    db.header = ParseHeader(headerBytes.data());
    r.headerRead = true;
    const DbfHeader& header = db.header;
    if ((header.version != 0x03 && header.version != 0x83) || headerRead < kHeaderSize)
      return Rejected(RejectionKind::NotDbase,
                      Tr("DatabaseReader", "このファイルは dBASE III 互換のデータベースファイルではありません。"));

    // Truncates toward zero; below 1 (a header length under 64) no
    // descriptor is read.
    const std::int32_t fieldCount = header.headerLength / kDescriptorSize - 1;
    std::vector<DbfFieldDescriptor> fields;
    if (fieldCount >= 1) {
      std::vector<std::uint8_t> descriptorBytes(static_cast<std::size_t>(fieldCount) * kDescriptorSize);
      ReadUpTo(*file, kDescriptorSize, descriptorBytes);
      fields.reserve(static_cast<std::size_t>(fieldCount));
      for (std::int32_t i = 0; i < fieldCount; ++i)
        fields.push_back(ParseDescriptor(descriptorBytes.data() + static_cast<std::size_t>(i) * kDescriptorSize));
    }
    db.fieldCount = fieldCount;
    db.fields = std::move(fields);
    r.fieldsRead = true;
    if (db.fieldCount != 4 || DecodeCp932(db.fields[0].name).find(kThaiFieldMark) == Text::npos)
      return Rejected(RejectionKind::NotThaiDictionary,
                      Tr("DatabaseReader",
                         "このファイルはVelmar氏作成のタイ語辞書データベースファイルではない可能性が大です。"));

    if (header.recordCount == 0)
      return Rejected(RejectionKind::NoRecords,
                      Tr("DatabaseReader", "このデータベースファイルにはレコードが 1 件もありません。"));
    if (header.recordCount < 0)
      return Rejected(RejectionKind::BadRecordCount,
                      Arg(Tr("DatabaseReader",
                             "このデータベースファイルのレコード数が正しくありません。（ヘッダーのレコード数 %1 件）"),
                          1, CountText(header.recordCount)));

    // The layout test leaves a header length of 160 to 191. Checking the
    // size first also keeps a damaged count from claiming memory the file
    // cannot fill.
    const auto offset = static_cast<std::uint64_t>(header.headerLength);
    const std::uint64_t wanted = static_cast<std::uint64_t>(header.recordCount) * kRecordSize;
    const std::uint64_t size = file->Size();
    const std::uint64_t present = size > offset ? size - offset : 0;
    if (present < wanted) return Truncated(header.recordCount, present);

    RecordBytes records;
    try {
      if (wanted > std::numeric_limits<std::size_t>::max()) throw std::bad_alloc();
      records.resize(static_cast<std::size_t>(wanted));
    } catch (const std::exception&) {  // bad_alloc, length_error
      return Rejected(RejectionKind::OutOfMemory,
                      Arg(Tr("DatabaseReader",
                             "メモリが足りないため、データベースファイルを読み込めませんでした。（レコード数 %1 件）"),
                          1, CountText(header.recordCount)),
                      ReadErrorTitle());
    }
    const std::size_t got = ReadUpTo(*file, offset, records);
    // The file was cut while we read it.
    if (got < records.size()) return Truncated(header.recordCount, got);
    db.SetRecords(std::move(records));
    return std::nullopt;
  } catch (const FileError& e) {
    return ReadFailure(RejectionKind::CannotRead, Tr("DatabaseReader", "データベースファイルを読み込めませんでした。"), e);
  }
}

LoadResult LoadWith(const Opener& open) {
  LoadResult r;
  r.rejection = Load(open, r);
  return r;
}

}  // namespace

Text DictionaryRecord::Japanese() const { return DecodeCp932(JapaneseBytes()); }
Text DictionaryRecord::English() const { return DecodeCp932(EnglishBytes()); }
Text DictionaryRecord::Hinshi() const { return DecodeCp932(HinshiBytes()); }

Text LastUpdateText(const DbfHeader& header) {
  return Ascii(std::to_string(header.lastUpdate[0] + 1900)) + u"年" + Ascii(std::to_string(header.lastUpdate[1])) +
         u"月" + Ascii(std::to_string(header.lastUpdate[2])) + u"日";
}

std::string LastUpdateDate(const DbfHeader& header, char separator) {
  const auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
  return std::to_string(header.lastUpdate[0] + 1900) + separator + two(header.lastUpdate[1]) + separator +
         two(header.lastUpdate[2]);
}

Text DatabaseSummary(const DbfHeader& header) {
  const int year = header.lastUpdate[0] + 1900;
  const int month = header.lastUpdate[1];
  Text date = Tr("DatabaseReader", "%1年%2月%3日", "%1 year, %2 month, %3 day, %4 month name, %5 Buddhist Era year");
  date = Arg(date, 1, Ascii(std::to_string(year)));
  date = Arg(date, 2, Ascii(std::to_string(month)));
  date = Arg(date, 3, Ascii(std::to_string(header.lastUpdate[2])));
  // The Thai reckoning of years, as Thai readers write dates.
  date = Arg(date, 5, Ascii(std::to_string(year + 543)));
  date = Arg(date, 4, MonthName(month));
  Text summary = Tr("DatabaseReader", "ファイル情報：　レコード数 = %1　最終更新日 = %2");
  return Arg(Arg(summary, 1, FormatCount(header.recordCount)), 2, date);
}

LoadResult LoadDatabase(const std::filesystem::path& path, FileSystem& fs) {
  return LoadWith([&] { return fs.OpenForReading(path); });
}

LoadResult LoadDatabaseFromStandardInput(FileSystem& fs) {
  return LoadWith([&] { return fs.ReadStandardInput(); });
}

void KeepLoaded(DictionaryDatabase& kept, LoadResult result) {
  if (result.accepted()) {
    kept = std::move(result.database);
    return;
  }
  if (result.headerRead) kept.header = result.database.header;
  if (result.fieldsRead) {
    kept.fieldCount = result.database.fieldCount;
    kept.fields = std::move(result.database.fields);
  }
}

}  // namespace ranvelt
