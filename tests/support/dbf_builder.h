// Writes dictionary databases for tests, samples, fuzz seeds and benchmarks.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/cp932.h"
#include "platform/types.h"

namespace ranvelt::testing {

// Thai text in Unicode to TIS-620 bytes: U+0E01..U+0E5F to A1..FF, ASCII as
// is, anything else "?".
inline std::vector<std::uint8_t> Tis620(std::u16string_view thai) {
  std::vector<std::uint8_t> out;
  for (char16_t c : thai) {
    if (c < 0x80) out.push_back(static_cast<std::uint8_t>(c));
    else if (c >= 0x0E00 && c <= 0x0E5F) out.push_back(static_cast<std::uint8_t>(c - 0x0E00 + 0xA0));
    else out.push_back('?');
  }
  return out;
}

inline std::vector<std::uint8_t> Cp932Bytes(std::u16string_view text) {
  const std::string s = EncodeCp932(text);
  return {s.begin(), s.end()};
}

// One record as raw field bytes; each is padded with spaces (or cut) to its
// field's width.
struct RecordSpec {
  std::vector<std::uint8_t> thai;
  std::vector<std::uint8_t> japanese;
  std::vector<std::uint8_t> english;
  std::vector<std::uint8_t> hinshi;
  std::uint8_t deletionFlag = 0x20;
  std::uint8_t fill = 0x20;  // byte that pads each field

  // From Unicode texts: Thai to TIS-620, the others to code page 932.
  static RecordSpec FromText(std::u16string_view thai, std::u16string_view japanese, std::u16string_view english,
                             std::u16string_view hinshi) {
    return {Tis620(thai), Cp932Bytes(japanese), Cp932Bytes(english), Cp932Bytes(hinshi)};
  }
};

struct DbfLayout {
  std::uint8_t version = 0x03;
  std::array<std::uint8_t, 3> lastUpdate{105, 2, 15};  // 2005-02-15
  bool overrideRecordCount = false;
  std::int32_t recordCount = 0;  // used when overrideRecordCount
  std::int16_t headerLength = 161;
  std::int16_t recordLength = 167;
  int descriptorCount = 4;
  // Name of the first field: the Thai word for "Thai language" in TIS-620.
  std::vector<std::uint8_t> firstFieldName{0xC0, 0xD2, 0xC9, 0xD2, 0xE4, 0xB7, 0xC2};
  bool endOfFileMarker = true;
};

inline void AppendField(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& bytes, std::size_t width,
                        std::uint8_t fill) {
  for (std::size_t i = 0; i < width; ++i) out.push_back(i < bytes.size() ? bytes[i] : fill);
}

inline void AppendRecord(std::vector<std::uint8_t>& out, const RecordSpec& r) {
  out.push_back(r.deletionFlag);
  AppendField(out, r.thai, 45, r.fill);
  AppendField(out, r.japanese, 53, r.fill);
  AppendField(out, r.english, 44, r.fill);
  AppendField(out, r.hinshi, 24, r.fill);
}

// The 32-byte header, the descriptors and the fill up to headerLength.
inline std::vector<std::uint8_t> BuildDbfHeader(std::int64_t recordCount, const DbfLayout& layout = {}) {
  std::vector<std::uint8_t> out(32, 0);
  out[0] = layout.version;
  out[1] = layout.lastUpdate[0];
  out[2] = layout.lastUpdate[1];
  out[3] = layout.lastUpdate[2];
  const auto count = static_cast<std::uint32_t>(layout.overrideRecordCount ? layout.recordCount : recordCount);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(count >> (8 * i));
  const auto hl = static_cast<std::uint16_t>(layout.headerLength);
  out[8] = static_cast<std::uint8_t>(hl);
  out[9] = static_cast<std::uint8_t>(hl >> 8);
  const auto rl = static_cast<std::uint16_t>(layout.recordLength);
  out[10] = static_cast<std::uint8_t>(rl);
  out[11] = static_cast<std::uint8_t>(rl >> 8);
  static const char* const kNames[] = {nullptr, "JAPANESE", "ENGLISH", "HINSHI", "EXTRA"};
  static const std::uint8_t kLengths[] = {45, 53, 44, 24, 10};
  for (int d = 0; d < layout.descriptorCount; ++d) {
    std::array<std::uint8_t, 32> desc{};
    if (d == 0) {
      for (std::size_t i = 0; i < layout.firstFieldName.size() && i < 11; ++i) desc[i] = layout.firstFieldName[i];
    } else {
      const char* name = kNames[d < 5 ? d : 4];
      std::memcpy(desc.data(), name, std::strlen(name));
    }
    desc[11] = 'C';
    desc[16] = kLengths[d < 5 ? d : 4];
    out.insert(out.end(), desc.begin(), desc.end());
  }
  out.push_back(0x0D);
  // The 32-byte header itself stays whole, also for a header length below 32.
  if (layout.headerLength >= 0) out.resize(std::max<std::size_t>(32, static_cast<std::size_t>(layout.headerLength)), 0);
  return out;
}

inline std::vector<std::uint8_t> BuildDbf(const std::vector<RecordSpec>& records, const DbfLayout& layout = {}) {
  std::vector<std::uint8_t> out = BuildDbfHeader(static_cast<std::int64_t>(records.size()), layout);
  out.reserve(out.size() + records.size() * 167 + 1);
  for (const auto& r : records) AppendRecord(out, r);
  if (layout.endOfFileMarker) out.push_back(0x1A);
  return out;
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("cannot write " + path.string());
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + path.string());
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace ranvelt::testing
