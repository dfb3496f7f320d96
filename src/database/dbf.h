// The dictionary database: a dBASE III file of 167-byte records holding a
// Thai headword (TIS-620), its Japanese and English translations and a part
// of speech (code page 932).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>
#include <span>
#include <vector>

#include "platform/file.h"
#include "platform/record_layout.h"
#include "platform/toolkit.h"
#include "platform/types.h"

namespace ranvelt {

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

// One record, a view of its 167 raw bytes. The texts are decoded on use and
// keep the fill of their fixed-width fields.
class DictionaryRecord {
 public:
  explicit DictionaryRecord(const std::uint8_t* bytes) : bytes_(bytes) {}

  std::uint8_t deletionFlag() const { return bytes_[0]; }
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
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using RecordBytes = std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>>;

class DictionaryDatabase {
 public:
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
  void SetRecords(RecordBytes bytes) { recordBytes_ = std::move(bytes); }
  void SetRecords(const std::vector<std::uint8_t>& bytes) { recordBytes_.assign(bytes.begin(), bytes.end()); }
  std::span<const std::uint8_t> recordBytes() const { return recordBytes_; }

 private:
  RecordBytes recordBytes_;
};

// Opens the file at inputPath, checks it, loads it into db and writes its
// record count and date into the information caption. On rejection it shows
// the reason, empties the input path box (ui.ClearInputPath) and keeps the
// records of the last accepted file; the header, and once the version passed
// the descriptors, are those of the rejected file. Rejected besides a wrong
// version or layout: a file that cannot be opened or read, anything that is
// not a regular file (at once, without waiting on a pipe), a record count
// of 0 or below, and a file too short for the records its header counts
// (bytes after the records, such as the end-of-file mark, are fine).
// Returns whether the file was accepted. An empty path returns false at
// once and changes nothing.
bool readDBFheader(ToolkitServices& ui, const std::filesystem::path& inputPath, DictionaryDatabase& db,
                   FileSystem& fs = DefaultFileSystem());
// The same for a database read from standard input to its end.
bool ReadDatabaseFromStandardInput(ToolkitServices& ui, DictionaryDatabase& db, FileSystem& fs = DefaultFileSystem());

// The information caption of an accepted database:
// "ファイル情報：　レコード数 = 28,514　最終更新日 = 2005年2月15日".
Text DatabaseInfoCaption(const DbfHeader& header);

}  // namespace ranvelt
