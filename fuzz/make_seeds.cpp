// fuzz_dbf_seeds OUT_DIR: a few small databases, accepted and rejected ones,
// for the fuzzer to start from.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "support/dbf_builder.h"

int main(int argc, char** argv) {
  using namespace ranvelt::testing;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  RecordSpec lead = RecordSpec::FromText(u"ก", u"", u"Abc", u"");
  lead.japanese.assign(52, 'x');
  lead.japanese.push_back(0x82);  // a lead byte at the end of a field
  RecordSpec deleted = RecordSpec::FromText(u"กิน", u"食べる，食う", u"eat", u"");
  deleted.hinshi = Tis620(u"สกรรมกริยา");
  deleted.deletionFlag = 0x2A;
  const std::vector<RecordSpec> words{RecordSpec::FromText(u"น้ำ", u"水", u"water", u"n."), deleted, lead};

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

  try {
    std::filesystem::create_directories(out);
    for (const auto& [name, bytes] : seeds) WriteBytes(out / (name + ".dbf"), bytes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}
