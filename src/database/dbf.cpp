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

#include "platform/cp932.h"

namespace ranvelt {
namespace {

constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;

constexpr char16_t kLoadingCaption[] = u"ファイル情報：　データを読み込み中・・・";
constexpr char16_t kInvalidTitle[] = u"不正なデータベースファイル";
constexpr char16_t kReadErrorTitle[] = u"データベースファイルの読み込みエラー";
constexpr char16_t kNotDbaseMessage[] = u"このファイルは dBASE III 互換のデータベースファイルではありません。";
constexpr char16_t kNotThaiDictionaryMessage[] =
    u"このファイルはVelmar氏作成のタイ語辞書データベースファイルではない可能性が大です。";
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

// Counts in messages: grouped like the caption, but 0 and negative numbers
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

struct Rejection {
  Text message;
  const char16_t* title = kInvalidTitle;
};

Rejection ReadFailure(const char16_t* what, const FileError& e) {
  return {Text(what) + u"\r\n（理由：" + FromUtf8(e.reason()) + u"）", kReadErrorTitle};
}

Rejection Truncated(std::int32_t recordCount, std::uint64_t recordBytesPresent) {
  return {u"データベースファイルが途中で切れています。（ヘッダーのレコード数 " + CountText(recordCount) +
          u" 件に対し、ファイルには " + CountText(static_cast<std::int64_t>(recordBytesPresent / kRecordSize)) +
          u" 件分のデータしかありません）"};
}

using Opener = std::function<std::unique_ptr<InputFile>()>;

// Steps from opening the file to loading the records. Returns the reason
// for a rejection, or nothing when the file was accepted and loaded.
std::optional<Rejection> Load(const Opener& open, DictionaryDatabase& db) {
  std::unique_ptr<InputFile> file;
  try {
    file = open();
  } catch (const FileError& e) {
    return ReadFailure(u"データベースファイルを開けませんでした。", e);
  }

  try {
    // Bytes missing at the end read as zero. A file without a whole header
    // is no dBASE file, whatever its first byte says.
    std::array<std::uint8_t, kHeaderSize> headerBytes{};
    const std::size_t headerRead = ReadUpTo(*file, 0, headerBytes);
    db.header = ParseHeader(headerBytes.data());
    const DbfHeader& header = db.header;
    if ((header.version != 0x03 && header.version != 0x83) || headerRead < kHeaderSize)
      return Rejection{kNotDbaseMessage};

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
    if (db.fieldCount != 4 ||
        DecodeCp932(db.fields[0].name).find(kThaiFieldMark) == Text::npos)
      return Rejection{kNotThaiDictionaryMessage};

    if (header.recordCount == 0)
      return Rejection{u"このデータベースファイルにはレコードが 1 件もありません。"};
    if (header.recordCount < 0)
      return Rejection{u"このデータベースファイルのレコード数が正しくありません。（ヘッダーのレコード数 " +
                       CountText(header.recordCount) + u" 件）"};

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
      return Rejection{u"メモリが足りないため、データベースファイルを読み込めませんでした。（レコード数 " +
                           CountText(header.recordCount) + u" 件）",
                       kReadErrorTitle};
    }
    const std::size_t got = ReadUpTo(*file, offset, records);
    // The file was cut while we read it.
    if (got < records.size()) return Truncated(header.recordCount, got);
    file.reset();
    db.SetRecords(std::move(records));
    return std::nullopt;
  } catch (const FileError& e) {
    return ReadFailure(u"データベースファイルを読み込めませんでした。", e);
  }
}

}  // namespace

Text DictionaryRecord::Japanese() const { return DecodeCp932(JapaneseBytes()); }
Text DictionaryRecord::English() const { return DecodeCp932(EnglishBytes()); }
Text DictionaryRecord::Hinshi() const { return DecodeCp932(HinshiBytes()); }

Text DatabaseInfoCaption(const DbfHeader& header) {
  return u"ファイル情報：　レコード数 = " + FormatCount(header.recordCount) + u"　最終更新日 = " +
         Ascii(std::to_string(header.lastUpdate[0] + 1900)) + u"年" + Ascii(std::to_string(header.lastUpdate[1])) +
         u"月" + Ascii(std::to_string(header.lastUpdate[2])) + u"日";
}

namespace {

// The load with the window's wait state, from opening to the caption or
// the rejection.
bool LoadShown(ToolkitServices& ui, const Opener& open, DictionaryDatabase& db) {
  ui.SetApplicationPointer(MousePointer::Wait);
  ui.SetWindowEnabled(false);
  ui.SetInfoCaption(kLoadingCaption);

  const auto restore = [&ui] {
    ui.SetWindowEnabled(true);
    ui.SetApplicationPointer(MousePointer::Default);
  };
  bool accepted = false;
  try {
    // The file is closed by the time the box shows, so that it is not held
    // open (and locked, on some systems) while the user reads the message.
    if (const auto rejection = Load(open, db)) {
      ui.ShowMessage(rejection->message, MessageIcon::Error, rejection->title);
      ui.ClearInputPath();
    } else {
      ui.SetInfoCaption(DatabaseInfoCaption(db.header));
      accepted = true;
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return accepted;
}

}  // namespace

bool readDBFheader(ToolkitServices& ui, const std::filesystem::path& inputPath, DictionaryDatabase& db,
                   FileSystem& fs) {
  if (inputPath.empty()) return false;
  return LoadShown(ui, [&] { return fs.OpenForReading(inputPath); }, db);
}

bool ReadDatabaseFromStandardInput(ToolkitServices& ui, DictionaryDatabase& db, FileSystem& fs) {
  return LoadShown(ui, [&] { return fs.ReadStandardInput(); }, db);
}

}  // namespace ranvelt
