// fuzz_seeds READER_DIR CONVERSION_DIR: a few small databases, accepted and
// rejected ones, for the reader's fuzzer to start from; and for the
// conversion's, an accepted one under each format and direction.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "support/dbf_builder.h"

int main(int argc, char** argv) {
  using namespace ranvelt::testing;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s READER_DIR CONVERSION_DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::filesystem::path conversionOut = argv[2];
  RecordSpec lead = RecordSpec::FromText(u"ก", u"", u"Abc", u"");
  lead.japanese.assign(52, 'x');
  lead.japanese.push_back(0x82);  // a lead byte at the end of a field
  RecordSpec deleted = RecordSpec::FromText(u"กิน", u"食べる，食う", u"eat", u"");
  deleted.hinshi = Tis620(u"สกรรมกริยา");
  deleted.deletionFlag = 0x2A;
  RecordSpec tabs = RecordSpec::FromText(u"ไฟ", u"火\t,\"炎\"", u"fi\tre\r\n", u"n.");
  const std::vector<RecordSpec> words{RecordSpec::FromText(u"น้ำ", u"水", u"water", u"n."), deleted, lead, tabs};

  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
  seeds.emplace_back("plain", BuildDbf(words));
  DbfLayout l;
  l.version = 0x83;
  l.headerLength = 190;
  l.lastUpdate = {0, 1, 1};
  seeds.emplace_back("memo-190", BuildDbf(words, l));
  l = {};
  l.headerLength = 193;
  l.descriptorCount = 5;
  seeds.emplace_back("five-fields", BuildDbf(words, l));
  l = {};
  l.overrideRecordCount = true;
  l.recordCount = 0;
  seeds.emplace_back("count-0", BuildDbf(words, l));
  l.recordCount = 4;
  seeds.emplace_back("count-4", BuildDbf(words, l));
  l = {};
  l.firstFieldName = {'T', 'H', 'A', 'I'};
  seeds.emplace_back("ascii-name", BuildDbf(words, l));
  std::vector<std::uint8_t> cut = BuildDbf(words);
  cut.resize(161 + 167 + 40);
  seeds.emplace_back("cut", cut);

  // The conversion's options: direction and format, encoding and flags, no
  // cancel or a cancel at the first point, no book title.
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> conversions;
  const std::vector<std::uint8_t> plain = BuildDbf(words);
  for (int format = 0; format < 7; ++format) {
    for (int direction = 0; direction < 2; ++direction) {
      std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(format << 1 | direction),
                                      static_cast<std::uint8_t>(0xF8 | (format + direction) % 5),
                                      static_cast<std::uint8_t>(format == 3 ? 1 : 0), 0};
      bytes.insert(bytes.end(), plain.begin(), plain.end());
      conversions.emplace_back("format-" + std::to_string(format) + "-" + std::to_string(direction), bytes);
    }
  }

  try {
    std::filesystem::create_directories(out);
    for (const auto& [name, bytes] : seeds) WriteBytes(out / (name + ".dbf"), bytes);
    std::filesystem::create_directories(conversionOut);
    for (const auto& [name, bytes] : conversions) WriteBytes(conversionOut / name, bytes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}
