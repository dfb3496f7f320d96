// The dictionary database: a dBASE III file of 167-byte records holding a
// Thai headword (TIS-620), its Japanese and English translations and a part
// of speech (code page 932).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "platform/read_buffer.h"
#include "database/record_layout.h"
#include "platform/types.h"
#include "platform/work_tuning.h"

namespace ranvelt {

class WorkPool;

struct DbfHeader {
  std::uint8_t version = 0;
  std::array<std::uint8_t, 3> lastUpdate{};  // year - 1900, month, day
  std::int32_t recordCount = 0;
  std::int16_t headerLength = 0;
  std::int16_t recordLength = 0;
  std::array<std::uint8_t, 20> reserved{};
};

struct DbfFieldDescriptor {
  std::array<std::uint8_t, 11> name{};
  std::uint8_t type = 0;
  std::array<std::uint8_t, 4> address{};
  std::uint8_t length = 0;
  std::uint8_t decimalCount = 0;
  std::array<std::uint8_t, 14> reserved{};
};

// A fixed-width field without the NUL and blank bytes that fill it at both
// ends. Neither byte can be the second byte of a code page 932 pair, so
// this is what trimming those characters off the decoded field leaves.
inline std::span<const std::uint8_t> WithoutFill(std::span<const std::uint8_t> bytes) {
  std::size_t first = 0;
  std::size_t last = bytes.size();
  // Most of a field is fill at its end: eight bytes at a time while each is
  // NUL or blank, the two bytes that or 0x20 gives 0x20.
  // The last word with text in it gives where the text ends at once: a
  // byte-wise search there would stop at a different place in every field.
  constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
  while (last >= 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + last - 8, 8);
    if ((word | kBlanks) != kBlanks) {
      static_assert(std::endian::native == std::endian::little);
      // The high bit of each byte that is neither NUL nor blank (the
      // bytes are those of a little-endian load).
      constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Full;
      const std::uint64_t text = word & ~kBlanks;
      const std::uint64_t marks = (((text & kLows) + kLows) | text) & ~kLows;
      last = last - 8 + static_cast<std::size_t>(std::bit_width(marks) / 8);
      break;
    }
    last -= 8;
  }
  if (last < 8)
    while (last > first && (bytes[last - 1] | 0x20) == 0x20) --last;
  while (first < last && (bytes[first] | 0x20) == 0x20) ++first;
  return bytes.subspan(first, last - first);
}

// One record, a view of its 167 raw bytes. The texts are decoded on use and
// keep the fill of their fixed-width fields.
class DictionaryRecord {
 public:
  explicit DictionaryRecord(const std::uint8_t* bytes) : bytes_(bytes) {}

  // Where the database holds the record.
  const std::uint8_t* bytes() const { return bytes_; }
  std::uint8_t deletionFlag() const { return bytes_[0]; }
  // Marked deleted, as dBASE marks it ("*"); any other flag is a live record.
  bool deleted() const { return bytes_[0] == 0x2A; }
  std::span<const std::uint8_t, kThaiSize> Thai() const {
    return std::span<const std::uint8_t, kThaiSize>(bytes_ + kThaiOffset, kThaiSize);
  }
  std::span<const std::uint8_t> JapaneseBytes() const { return {bytes_ + kJapaneseOffset, kJapaneseSize}; }
  std::span<const std::uint8_t> EnglishBytes() const { return {bytes_ + kEnglishOffset, kEnglishSize}; }
  std::span<const std::uint8_t> HinshiBytes() const { return {bytes_ + kHinshiOffset, kHinshiSize}; }
  Text Japanese() const;
  Text English() const;
  Text Hinshi() const;

 private:
  const std::uint8_t* bytes_;
};

// Leaves new elements uninitialised: the record bytes are read over them at
// once, and zero-filling 167 MB first would cost as much as a tenth of a run.
// The memory comes from AllocateReadBuffer, which suits one large read.
template <class T>
struct UninitializedAllocator {
  using value_type = T;
  UninitializedAllocator() = default;
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateReadBuffer(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { FreeReadBuffer(p, n * sizeof(T)); }
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  bool operator==(const UninitializedAllocator<U>&) const noexcept {
    return true;
  }
};
using RecordBytes = std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>>;

// Why a file was not taken.
enum class RejectionKind {
  CannotOpen,         // missing, not allowed, or not a regular file
  CannotRead,         // a read failed
  NotDbase,           // neither dBASE III version byte, or no whole header
  NotThaiDictionary,  // not four fields, or the first not named for the Thai language
  NoRecords,          // a record count of 0
  BadRecordCount,     // a negative record count
  Truncated,          // fewer records than the header counts
  OutOfMemory,
};

struct DatabaseRejection {
  RejectionKind kind;
  Text message;
  Text title;  // of the message: the file is invalid, or could not be read
};

// Records still being read into a database while its run begins; the
// reader's own (dbf.cpp).
class RecordLanding;

class DictionaryDatabase {
 public:
  DictionaryDatabase();
  // Waits for records still being read into it.
  ~DictionaryDatabase();
  DictionaryDatabase(DictionaryDatabase&&) noexcept;
  DictionaryDatabase& operator=(DictionaryDatabase&&) noexcept;
  // A copy has every record: it waits for those still being read.
  DictionaryDatabase(const DictionaryDatabase& other);
  DictionaryDatabase& operator=(const DictionaryDatabase& other);

  DbfHeader header;
  std::int32_t fieldCount = 0;
  // Descriptor i of the file (from 1) is fields[i - 1].
  std::vector<DbfFieldDescriptor> fields;

  // Number of loaded records (0 before the first accepted file).
  std::int32_t size() const { return static_cast<std::int32_t>(recordBytes_.size() / kRecordSize); }
  bool empty() const { return recordBytes_.empty(); }
  DictionaryRecord record(std::int32_t index) const {
    return DictionaryRecord(recordBytes_.data() + static_cast<std::size_t>(index) * kRecordSize);
  }
  DictionaryRecord operator[](std::int32_t index) const { return record(index); }

  // Replaces the records by the raw bytes of count consecutive records.
  void SetRecords(RecordBytes bytes);
  void SetRecords(const std::vector<std::uint8_t>& bytes);
  std::span<const std::uint8_t> recordBytes() const {
    WaitForAllRecords();
    return recordBytes_;
  }

  // A database loaded with a pool may still be reading its records while
  // a run begins (see LoadDatabase): a reader of records waits for those
  // below `end` first. Any other database has them all.
  void WaitForRecords(std::int32_t end) const {
    if (landing_) WaitForLanding(static_cast<std::size_t>(std::clamp(end, 0, size())) * kRecordSize);
  }
  void WaitForAllRecords() const {
    if (landing_) WaitForLanding(recordBytes_.size());
  }
  // Waits for every record; then why some could not be read, if so. From
  // there on the records read as zeros.
  std::optional<DatabaseRejection> LandingFailure() const;

  // For an owner that reads each record once, in file order: gives back
  // the memory of the records below `end`, which must not be read again.
  void GiveBackRecordsBefore(std::int32_t end) noexcept {
    GiveBackReadBufferPages(recordBytes_.data(), recordBytes_.capacity(), 0,
                            static_cast<std::size_t>(std::clamp(end, 0, size())) * kRecordSize);
  }
  // Leaves no record, and gives their memory back.
  void DropRecords() noexcept;

 private:
  friend class RecordLanding;
  void WaitForLanding(std::size_t bytes) const;

  // Goes first when the records go, and is replaced first: its reader
  // writes into them.
  std::unique_ptr<RecordLanding> landing_;
  RecordBytes recordBytes_;
};

// What one load found. Accepted: the file's whole database. Rejected: the
// reason, and what was read before it: the header once one was read, the
// descriptors once the version passed; never records.
struct LoadResult {
  DictionaryDatabase database;
  std::optional<DatabaseRejection> rejection;
  bool headerRead = false;
  bool fieldsRead = false;
  bool accepted() const { return !rejection; }
};

// How a file's records may be read while its loader's caller goes on.
struct ReadAside {
  // With a pool of more than one worker, the records of a file of at least
  // leastBytes of them are read on a helper, in slices, once the header
  // and the file's size have passed: readers of records wait for theirs
  // (DictionaryDatabase::WaitForRecords), and a read that fails shows in
  // LandingFailure instead of a rejection. The pool must outlive the
  // database.
  WorkPool* pool = nullptr;
  std::uint64_t leastBytes = tuning::kLeastRecordBytesReadAside;
  std::size_t sliceBytes = tuning::kRecordBytesPerReadSlice;
};

// Opens the file, checks it and loads its records, and nothing else; the
// file is closed again before it returns, or, where the records are read
// aside, once they are read. Rejected besides a wrong version or layout: a
// file that cannot be opened or read, anything that is not a regular file
// (at once, without waiting on a pipe), a record count of 0 or below, and a
// file too short for the records its header counts (bytes after the
// records, such as the end-of-file mark, are fine).
LoadResult LoadDatabase(const std::filesystem::path& path, FileSystem& fs = DefaultFileSystem(),
                        const ReadAside& aside = {});
// The same for a database read from standard input to its end.
LoadResult LoadDatabaseFromStandardInput(FileSystem& fs = DefaultFileSystem());

// Takes a load's result into the database a face keeps: an accepted file
// replaces it; a rejected one replaces what it got to read (header,
// descriptors) and keeps the records of the last accepted file. No run sees
// that mixture, since a rejected path is never converted.
void KeepLoaded(DictionaryDatabase& kept, LoadResult result);

// The last update of the database: "2005年2月15日"; with a separator,
// "2005-02-15" or "2005.02.15".
Text LastUpdateText(const DbfHeader& header);
std::string LastUpdateDate(const DbfHeader& header, char separator);

// What an accepted database holds, shown after a load and by --info:
// "ファイル情報：　レコード数 = 28,514　最終更新日 = 2005年2月15日".
Text DatabaseSummary(const DbfHeader& header);

}  // namespace ranvelt
