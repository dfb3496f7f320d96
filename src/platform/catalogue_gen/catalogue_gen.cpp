// Build tool: turns the translation sources into the table that the core's
// catalogue looks texts up in, so that the core and the converter read the
// window's translations without Qt and without any file at run time.
//   ranvelt-catalogue-gen OUT.cpp FILE.ts...     write the table
//   ranvelt-catalogue-gen --check FILE.ts...     list what is unfit to ship
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <tuple>
#include <vector>

#include "platform/catalogue.h"
#include "platform/catalogue_gen/ts_reader.h"
#include "platform/table_gen/generated_file.h"

namespace {

using ranvelt::TsFile;
using ranvelt::TsMessage;
using ranvelt::kMaxForms;

std::string Literal(const std::string& text) {
  std::string out = "\"";
  char octal[8];
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '?': out += "\\?"; break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          std::snprintf(octal, sizeof octal, "\\%03o", c);
          out += octal;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

const char* LanguageName(const std::string& language) {
  if (language.rfind("en", 0) == 0) return "English";
  if (language.rfind("th", 0) == 0) return "Thai";
  return nullptr;
}

std::string Table(const std::vector<TsFile>& files) {
  std::string out =
      "// Generated at build time by ranvelt-catalogue-gen from the translation\n"
      "// sources. Do not edit.\n"
      "#include \"platform/catalogue.h\"\n\n"
      "namespace ranvelt {\n"
      "namespace {\n\n";
  std::string cases;
  for (const TsFile& file : files) {
    const char* name = LanguageName(file.language);
    if (!name) throw std::runtime_error("no catalogue for the language \"" + file.language + "\"");
    std::vector<const TsMessage*> kept;
    for (const TsMessage& m : file.messages)
      if (m.translationType.empty() && !m.forms.empty()) kept.push_back(&m);
    // In the order the look-up searches.
    std::sort(kept.begin(), kept.end(), [](const TsMessage* a, const TsMessage* b) {
      return std::tie(a->context, a->source, a->disambiguation) < std::tie(b->context, b->source, b->disambiguation);
    });
    if (kept.empty()) {
      cases += "    case Language::" + std::string(name) + ": return {};\n";
      continue;
    }
    out += "constexpr CatalogueEntry k" + std::string(name) + "[] = {\n";
    for (const TsMessage* m : kept) {
      if (m->forms.size() > kMaxForms) throw std::runtime_error("too many numerus forms: " + m->source);
      out += "    {" + Literal(m->context) + ", " + Literal(m->source) + ", " + Literal(m->disambiguation) + ", {";
      for (std::size_t i = 0; i < m->forms.size(); ++i) out += (i ? ", " : "") + Literal(m->forms[i]);
      out += "}, " + std::to_string(m->forms.size()) + "},\n";
    }
    out += "};\n\n";
    cases += "    case Language::" + std::string(name) + ": return k" + name + ";\n";
  }
  out += "}  // namespace\n\n"
         "std::span<const CatalogueEntry> CatalogueEntries(Language language) {\n"
         "  switch (language) {\n" +
         cases +
         "    default: return {};\n"
         "  }\n"
         "}\n\n"
         "}  // namespace ranvelt\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kTool = "ranvelt-catalogue-gen";
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT.cpp FILE.ts...\n       %s --check FILE.ts...\n", kTool, kTool);
    return 2;
  }
  const std::string first = argv[1];
  try {
    std::vector<TsFile> files;
    for (int i = 2; i < argc; ++i) files.push_back(ranvelt::ReadTsFile(argv[i]));
    if (first == "--check") {
      std::size_t count = 0;
      for (const TsFile& file : files) {
        for (const std::string& fault : ranvelt::TranslationFaults(file)) {
          std::printf("%s\n", fault.c_str());
          ++count;
        }
      }
      if (count == 0) std::printf("%d translation files: every text translated\n", argc - 2);
      return count == 0 ? 0 : 1;
    }
    ranvelt::WriteGeneratedFile(first, Table(files));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", kTool, e.what());
    return 1;
  }
  return 0;
}
