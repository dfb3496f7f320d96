// Build tool: writes the half-width kana forms and the column widths that
// text/unicode_tables.h declares as a C++ source file, so that no Unicode
// data is opened at run time.
//   ranvelt-unicode-tables-gen OUT.cpp
#include <unicode/uversion.h>

#include <cstdio>
#include <string>

#include "platform/table_gen/generated_file.h"
#include "text/unicode_gen/unicode_from_icu.h"

int main(int argc, char** argv) {
  return ranvelt::RunTableGenerator(argc, argv, "ranvelt-unicode-tables-gen", [] {
    std::string out =
        "// Generated at build time by ranvelt-unicode-tables-gen from the character\n"
        "// data of ICU " U_ICU_VERSION ". Do not edit.\n"
        "#include \"text/unicode_tables.h\"\n\n"
        "namespace ranvelt {\n\n"
        "const KanaForm kKanaForms[kKanaCount] = {";
    char item[48];
    const auto forms = ranvelt::DeriveKanaFormsFromIcu();
    for (std::size_t i = 0; i < forms.size(); ++i) {
      out += i % 8 == 0 ? "\n   " : "";
      std::snprintf(item, sizeof item, " {0x%04X, 0x%04X},", static_cast<unsigned>(forms[i].letter),
                    static_cast<unsigned>(forms[i].mark));
      out += item;
    }
    out += "\n};\n\nconst ColumnRange kColumnRanges[] = {";
    const auto ranges = ranvelt::DeriveColumnRangesFromIcu();
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      out += i % 4 == 0 ? "\n   " : "";
      std::snprintf(item, sizeof item, " {0x%05X, 0x%05X, %u},", static_cast<unsigned>(ranges[i].first),
                    static_cast<unsigned>(ranges[i].last), static_cast<unsigned>(ranges[i].columns));
      out += item;
    }
    out += "\n};\n\nconst std::size_t kColumnRangeCount = sizeof kColumnRanges / sizeof kColumnRanges[0];\n\n";
    out += "}  // namespace ranvelt\n";
    return out;
  });
}
