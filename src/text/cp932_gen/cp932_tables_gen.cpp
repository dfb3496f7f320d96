// Build tool: writes the code page 932 tables that Cp932Tables reads as a
// C++ source file, so that no converter is opened at run time.
//   ranvelt-cp932-tables-gen OUT.cpp
#include <unicode/uversion.h>

#include <cstdio>
#include <span>
#include <string>

#include "text/cp932_gen/cp932_from_icu.h"
#include "platform/table_gen/generated_file.h"

namespace {

template <typename T>
void AppendArray(std::string& out, const char* declaration, std::span<const T> values) {
  out += declaration;
  out += " = {";
  char number[16];
  for (std::size_t i = 0; i < values.size(); ++i) {
    out += i % 16 == 0 ? "\n   " : "";
    std::snprintf(number, sizeof number, " 0x%04X,", static_cast<unsigned>(values[i]));
    out += number;
  }
  out += "\n};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  return ranvelt::RunTableGenerator(argc, argv, "ranvelt-cp932-tables-gen", [] {
    const auto tables = ranvelt::DeriveCp932TablesFromIcu();
    std::string out =
        "// Generated at build time by ranvelt-cp932-tables-gen from the windows-31j\n"
        "// converter of ICU " U_ICU_VERSION ". Do not edit.\n"
        "#include \"text/cp932.h\"\n\n"
        "namespace ranvelt {\n\n";
    AppendArray<char16_t>(out, "const char16_t Cp932Tables::kSingle[256]", tables->single);
    AppendArray<char16_t>(out, "const char16_t Cp932Tables::kPairs[kLeadByteCount * 256]", tables->pairs);
    AppendArray<std::uint16_t>(out, "const std::uint16_t Cp932Tables::kCodes[65536]", tables->codes);
    out += "}  // namespace ranvelt\n";
    return out;
  });
}
