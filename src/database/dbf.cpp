#include "database/dbf.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/catalogue.h"
#include "platform/work_pool.h"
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

}  // namespace

// Records read into their database in slices, in file order, one slice at
// a time: on a helper of the pool, or by a reader of records that finds
// none being read (the pool's helpers may all be busy, or there are none).
class RecordLanding {
 public:
  RecordLanding(std::span<std::uint8_t> records, std::unique_ptr<InputFile> file, std::uint64_t offset,
                std::int32_t recordCount, std::size_t sliceBytes)
      : records_(records),
        offset_(offset),
        recordCount_(recordCount),
        slice_(std::max<std::size_t>(1, sliceBytes)),
        file_(std::move(file)) {}

  static void Start(DictionaryDatabase& db, std::unique_ptr<InputFile> file, std::uint64_t offset,
                    const ReadAside& aside) {
    db.landing_ = std::make_unique<RecordLanding>(std::span(db.recordBytes_.data(), db.recordBytes_.size()),
                                                  std::move(file), offset, db.header.recordCount, aside.sliceBytes);
    RecordLanding& landing = *db.landing_;
    // Ahead of other work: every reader of records waits for it.
    landing.task_ = WorkPool::Task(
        *aside.pool, [&landing] { landing.WaitFor(landing.records_.size()); }, WorkPool::Task::Queueing{1, true, true});
  }

  // The records go (a run was stopped, say): the slice being read is the
  // last.
  ~RecordLanding() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    task_ = WorkPool::Task();
  }

  // Also the helper's whole read; only the records going stop it, when no
  // reader of records is left to wait.
  void WaitFor(std::size_t bytes) {
    if (landed_.load(std::memory_order_acquire) >= bytes) return;
    std::unique_lock lock(mutex_);
    while (!stopping_ && landed_.load(std::memory_order_relaxed) < bytes) {
      if (reading_)
        changed_.wait(lock);
      else
        ReadNextSlice(lock);
    }
  }

  std::optional<DatabaseRejection> Failure() const {
    if (!failed_) return std::nullopt;
    if (failure_) return failure_;
    return Rejected(RejectionKind::CannotRead, Tr("DatabaseReader", "データベースファイルを読み込めませんでした。"),
                    ReadErrorTitle());
  }

 private:
  // Called with the lock held and no slice being read; reads the next one
  // without it.
  void ReadNextSlice(std::unique_lock<std::mutex>& lock) {
    const std::size_t from = landed_.load(std::memory_order_relaxed);
    const std::span<std::uint8_t> slice = records_.subspan(from, std::min(slice_, records_.size() - from));
    reading_ = true;
    lock.unlock();
    // Whatever happens, the slice lands: what could not be read as zeros.
    struct Landed {
      RecordLanding& landing;
      std::unique_lock<std::mutex>& lock;
      std::span<std::uint8_t> slice;
      std::size_t got = 0;
      ~Landed() {
        if (got < slice.size()) {
          std::memset(slice.data() + got, 0, slice.size() - got);
          landing.failed_ = true;
        }
        if (slice.data() + slice.size() == landing.records_.data() + landing.records_.size()) landing.file_.reset();
        lock.lock();
        landing.reading_ = false;
        landing.landed_.store(static_cast<std::size_t>(slice.data() + slice.size() - landing.records_.data()),
                              std::memory_order_release);
        landing.changed_.notify_all();
      }
    } landed{*this, lock, slice};
    if (failed_) return;
    const std::uint64_t at = offset_ + static_cast<std::uint64_t>(from);
    try {
      landed.got = ReadUpTo(*file_, at, slice);
      // The file was cut while we read it.
      if (landed.got < slice.size()) failure_ = Truncated(recordCount_, from + landed.got);
    } catch (const FileError& e) {
      landed.got = 0;
      failure_ = ReadFailure(RejectionKind::CannotRead, Tr("DatabaseReader", "データベースファイルを読み込めませんでした。"), e);
    }
  }

  const std::span<std::uint8_t> records_;
  const std::uint64_t offset_;
  const std::int32_t recordCount_;
  const std::size_t slice_;
  // The reader of a slice's own while it reads; read by others once every
  // slice has landed.
  std::unique_ptr<InputFile> file_;
  bool failed_ = false;
  std::optional<DatabaseRejection> failure_;

  std::mutex mutex_;
  std::condition_variable changed_;  // a slice landed
  bool reading_ = false;
  bool stopping_ = false;
  std::atomic<std::size_t> landed_{0};  // bytes of records there, from the first
  // Last, so that it goes first: it reads into what the rest describes.
  WorkPool::Task task_;
};

namespace {

// Steps from opening the file to loading the records. Returns the reason
// for a rejection, or nothing when the file was accepted and loaded into r.
std::optional<DatabaseRejection> Load(const Opener& open, LoadResult& r, const ReadAside& aside) {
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
    if (aside.pool != nullptr && aside.pool->workers() > 1 && wanted >= aside.leastBytes) {
      db.SetRecords(std::move(records));
      RecordLanding::Start(db, std::move(file), offset, aside);
      return std::nullopt;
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

LoadResult LoadWith(const Opener& open, const ReadAside& aside = {}) {
  LoadResult r;
  r.rejection = Load(open, r, aside);
  return r;
}

}  // namespace

DictionaryDatabase::DictionaryDatabase() = default;
DictionaryDatabase::~DictionaryDatabase() { landing_.reset(); }
DictionaryDatabase::DictionaryDatabase(DictionaryDatabase&&) noexcept = default;
DictionaryDatabase& DictionaryDatabase::operator=(DictionaryDatabase&&) noexcept = default;

DictionaryDatabase::DictionaryDatabase(const DictionaryDatabase& other)
    : header(other.header), fieldCount(other.fieldCount), fields(other.fields) {
  other.WaitForAllRecords();
  recordBytes_ = other.recordBytes_;
}

DictionaryDatabase& DictionaryDatabase::operator=(const DictionaryDatabase& other) {
  if (this != &other) {
    other.WaitForAllRecords();
    landing_.reset();
    header = other.header;
    fieldCount = other.fieldCount;
    fields = other.fields;
    recordBytes_ = other.recordBytes_;
  }
  return *this;
}

void DictionaryDatabase::SetRecords(RecordBytes bytes) {
  landing_.reset();
  recordBytes_ = std::move(bytes);
}

void DictionaryDatabase::SetRecords(const std::vector<std::uint8_t>& bytes) {
  landing_.reset();
  recordBytes_.assign(bytes.begin(), bytes.end());
}

void DictionaryDatabase::DropRecords() noexcept {
  landing_.reset();
  RecordBytes().swap(recordBytes_);
}

void DictionaryDatabase::WaitForLanding(std::size_t bytes) const { landing_->WaitFor(bytes); }

std::optional<DatabaseRejection> DictionaryDatabase::LandingFailure() const {
  if (!landing_) return std::nullopt;
  landing_->WaitFor(recordBytes_.size());
  return landing_->Failure();
}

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

LoadResult LoadDatabase(const std::filesystem::path& path, FileSystem& fs, const ReadAside& aside) {
  return LoadWith([&] { return fs.OpenForReading(path); }, aside);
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
