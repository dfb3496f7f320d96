#include "output/yomitan.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

#include "output/little_endian.h"
#include "platform/zlib_library.h"

namespace ranvelt {
namespace {

// The stored block that holds one byte of text, final or not: a bank's
// brackets and the commas between its units, which are compressed apart.
constexpr std::size_t kStoredByteSize = 6;

void StoredByte(std::uint8_t* out, char c, bool final) {
  const std::uint8_t block[kStoredByteSize] = {static_cast<std::uint8_t>(final ? 1 : 0), 1, 0, 0xFE, 0xFF,
                                               static_cast<std::uint8_t>(c)};
  std::copy(std::begin(block), std::end(block), out);
}

void AppendNumber(std::string& out, std::int64_t n) {
  char digits[24];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), n).ptr;
  out.append(digits, end);
}

constexpr bool NeedsEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// The file written front to back, small pieces gathered first.
class Sink {
 public:
  explicit Sink(OutputFile& file) : file_(file) {}
  void Put(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= kDirect) {
      Flush();
      file_.WriteAt(at_, bytes);
      at_ += bytes.size();
      return;
    }
    if (held_.size() + bytes.size() > kHeld) Flush();
    held_.insert(held_.end(), bytes.begin(), bytes.end());
  }
  std::uint64_t Flush() {
    if (!held_.empty()) {
      file_.WriteAt(at_, held_);
      at_ += held_.size();
      held_.clear();
    }
    return at_;
  }

 private:
  static constexpr std::size_t kDirect = 16384, kHeld = 65536;
  OutputFile& file_;
  std::uint64_t at_ = 0;
  std::vector<std::uint8_t> held_;
};

}  // namespace

std::uint16_t ZipDate(int year, int month, int day) {
  if (year < 1980 || year > 2107 || month < 1 || month > 12 || day < 1 || day > 31) return kFirstZipDate;
  return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!NeedsEscape(c)) continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: {
        constexpr char kHex[] = "0123456789abcdef";
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
      }
    }
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
}

std::string YomitanIndexJson(const YomitanInfo& info) {
  std::string json = "{\n";
  const auto text = [&](std::string_view key, const std::string& value, bool always = false) {
    if (value.empty() && !always) return;
    json += "  ";
    AppendJsonString(json, key);
    json += ": ";
    AppendJsonString(json, value);
    json += ",\n";
  };
  text("title", info.title, true);
  text("revision", info.revision, true);
  json += "  \"format\": 3,\n";
  json += info.sequenced ? "  \"sequenced\": true,\n" : "  \"sequenced\": false,\n";
  text("author", info.author);
  text("attribution", info.attribution);
  text("description", info.description);
  text("sourceLanguage", info.sourceLanguage);
  text("targetLanguage", info.targetLanguage);
  json.erase(json.size() - 2, 1);  // the last comma
  json += "}\n";
  return json;
}

std::string YomitanTagBankJson(const std::vector<YomitanTag>& tags) {
  std::string json = "[";
  for (const YomitanTag& tag : tags) {
    if (json.size() > 1) json += ",";
    json += "\n[";
    AppendJsonString(json, tag.name);
    json += ',';
    AppendJsonString(json, tag.category);
    json += ',';
    AppendNumber(json, tag.order);
    json += ',';
    AppendJsonString(json, tag.notes);
    json += ',';
    AppendNumber(json, tag.score);
    json += ']';
  }
  json += tags.empty() ? "]\n" : "\n]\n";
  return json;
}

YomitanUnitMaker::YomitanUnitMaker() = default;
YomitanUnitMaker::~YomitanUnitMaker() = default;
YomitanUnitMaker::YomitanUnitMaker(YomitanUnitMaker&&) noexcept = default;
YomitanUnitMaker& YomitanUnitMaker::operator=(YomitanUnitMaker&&) noexcept = default;

void YomitanUnitMaker::Add(const YomitanTerm& t) {
  std::string& json = json_;
  if (terms_ != 0) json += ',';
  json += '[';
  AppendJsonString(json, t.expression);
  json += ',';
  AppendJsonString(json, t.reading);
  json += ',';
  AppendJsonString(json, t.definitionTags);
  json += ',';
  AppendJsonString(json, t.rules);
  json += ',';
  AppendNumber(json, t.score);
  json += ",[";
  for (std::size_t g = 0; g < t.glossary.size(); ++g) {
    if (g != 0) json += ',';
    AppendJsonString(json, t.glossary[g]);
  }
  json += "],";
  AppendNumber(json, t.sequence);
  json += ',';
  AppendJsonString(json, t.termTags);
  json += ']';
  ++terms_;
}

void YomitanUnitMaker::Seal(YomitanUnit& unit) {
  unit = {};
  if (terms_ == 0) return;
  const ZlibFunctions& zlib = ZlibLibrary();
  if (!deflater_) deflater_ = std::make_unique<RawDeflater>(zlib, kYomitanDeflateLevel);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(json_.data());
  deflated_.clear();
  deflater_->Append(bytes, json_.size(), deflated_);
  // Kept at its size: the maker's buffer has room to spare.
  unit.deflated.assign(deflated_.begin(), deflated_.end());
  unit.crc = static_cast<std::uint32_t>(zlib.crc32_z(0, bytes, json_.size()));
  unit.size = json_.size();
  unit.terms = terms_;
  json_.clear();
  terms_ = 0;
}

// A member of the archive: its own compressed bytes (index.json, the tags)
// or a bank's run of units.
struct YomitanWriter::Member {
  std::string name;
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
  std::uint64_t deflatedSize = 0;
  std::vector<std::uint8_t> own;
  std::size_t firstUnit = 0, lastUnit = 0;
  bool bank = false;
  std::uint64_t offset = 0;  // of its local header
};

YomitanWriter::YomitanWriter(YomitanInfo info) : info_(std::move(info)) {}
YomitanWriter::~YomitanWriter() = default;

void YomitanWriter::Add(Entries& units) {
  for (YomitanUnit& unit : units) {
    if (unit.terms == 0) continue;
    if (bankStarts_.empty() || (lastBankTerms_ != 0 && lastBankTerms_ + unit.terms > kMostTermsPerYomitanBank)) {
      bankStarts_.push_back(units_.size());
      lastBankTerms_ = 0;
    }
    lastBankTerms_ += unit.terms;
    units_.push_back(std::move(unit));
  }
  units.clear();
}

bool YomitanWriter::Finish(Finishing& finishing) {
  const ZlibFunctions& zlib = ZlibLibrary();
  members_.clear();
  const auto addText = [&](std::string name, const std::string& text) {
    Member m;
    m.name = std::move(name);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    RawDeflater(zlib, kYomitanDeflateLevel).Append(bytes, text.size(), m.own);
    m.own.insert(m.own.end(), std::begin(kFinalDeflateBlock), std::end(kFinalDeflateBlock));
    m.crc = static_cast<std::uint32_t>(zlib.crc32_z(0, bytes, text.size()));
    m.size = text.size();
    m.deflatedSize = m.own.size();
    members_.push_back(std::move(m));
  };
  addText("index.json", YomitanIndexJson(info_));
  addText("tag_bank_1.json", YomitanTagBankJson(info_.tags));

  // A dictionary without terms still has its one bank, empty.
  std::vector<std::size_t> starts = bankStarts_;
  if (starts.empty()) starts.push_back(0);
  const auto crcOf = [&](std::uint32_t crc, char c) {
    return static_cast<std::uint32_t>(zlib.crc32_z(crc, reinterpret_cast<const Bytef*>(&c), 1));
  };
  for (std::size_t b = 0; b < starts.size(); ++b) {
    if (!finishing.Progress(b, starts.size())) return false;
    Member m;
    m.name = "term_bank_" + std::to_string(b + 1) + ".json";
    m.bank = true;
    m.firstUnit = starts[b];
    m.lastUnit = b + 1 < starts.size() ? starts[b + 1] : units_.size();
    std::uint32_t crc = crcOf(0, '[');
    std::uint64_t size = 1, deflated = kStoredByteSize;
    for (std::size_t u = m.firstUnit; u < m.lastUnit; ++u) {
      const YomitanUnit& unit = units_[u];
      if (u != m.firstUnit) {
        crc = crcOf(crc, ',');
        size += 1;
        deflated += kStoredByteSize;
      }
      crc = static_cast<std::uint32_t>(zlib.crc32_combine(crc, unit.crc, static_cast<z_off_t>(unit.size)));
      size += unit.size;
      deflated += unit.deflated.size();
    }
    m.crc = crcOf(crc, ']');
    m.size = size + 1;
    m.deflatedSize = deflated + kStoredByteSize;
    members_.push_back(std::move(m));
  }
  if (!finishing.Progress(starts.size(), starts.size())) return false;

  // A plain zip counts its members in 16 bits and its sizes and offsets in 32.
  constexpr std::uint64_t kMost32 = std::numeric_limits<std::uint32_t>::max();
  if (members_.size() > 0xFFFF) throw FormatError("the Yomitan dictionary has more term banks than a zip holds");
  std::uint64_t at = 0;
  for (Member& m : members_) {
    if (m.size > kMost32 || m.deflatedSize > kMost32) throw FormatError("a Yomitan term bank outgrew 4 GiB");
    m.offset = at;
    at += 30 + m.name.size() + m.deflatedSize;
  }
  for (const Member& m : members_) at += 46 + m.name.size();
  if (at > kMost32) throw FormatError("the Yomitan dictionary outgrew 4 GiB");
  return true;
}

std::uint64_t YomitanWriter::Write(std::size_t, OutputFile& file) {
  Sink sink(file);
  // Version 2.0 needed: deflate. No flags: every name is ASCII.
  const auto header = [&](std::vector<std::uint8_t>& h, const Member& m) {
    PutLe16(h, 20);
    PutLe16(h, 0);
    PutLe16(h, 8);  // deflate
    PutLe16(h, 0);  // no time of day
    PutLe16(h, info_.date);
    PutLe32(h, m.crc);
    PutLe32(h, m.deflatedSize);
    PutLe32(h, m.size);
    PutLe16(h, m.name.size());
  };
  std::vector<std::uint8_t> h;
  for (const Member& m : members_) {
    h.clear();
    PutLe32(h, 0x04034B50);
    header(h, m);
    PutLe16(h, 0);  // no extra field
    h.insert(h.end(), m.name.begin(), m.name.end());
    sink.Put(h);
    if (!m.bank) {
      sink.Put(m.own);
      continue;
    }
    std::uint8_t stored[kStoredByteSize];
    StoredByte(stored, '[', false);
    sink.Put(stored);
    for (std::size_t u = m.firstUnit; u < m.lastUnit; ++u) {
      if (u != m.firstUnit) {
        StoredByte(stored, ',', false);
        sink.Put(stored);
      }
      sink.Put(units_[u].deflated);
    }
    StoredByte(stored, ']', true);
    sink.Put(stored);
  }
  const std::uint64_t directory = sink.Flush();
  for (const Member& m : members_) {
    h.clear();
    PutLe32(h, 0x02014B50);
    PutLe16(h, 20);  // made by: MS-DOS attributes, version 2.0
    header(h, m);
    PutLe16(h, 0);  // no extra field
    PutLe16(h, 0);  // no comment
    PutLe16(h, 0);  // disk
    PutLe16(h, 0);  // internal attributes
    PutLe32(h, 0);  // external attributes
    PutLe32(h, m.offset);
    h.insert(h.end(), m.name.begin(), m.name.end());
    sink.Put(h);
  }
  const std::uint64_t end = sink.Flush();
  h.clear();
  PutLe32(h, 0x06054B50);
  PutLe16(h, 0);
  PutLe16(h, 0);
  PutLe16(h, members_.size());
  PutLe16(h, members_.size());
  PutLe32(h, end - directory);
  PutLe32(h, directory);
  PutLe16(h, 0);  // no comment
  sink.Put(h);
  return sink.Flush();
}

}  // namespace ranvelt
