// Reads the translation sources (Qt Linguist .ts files) that the build turns
// into the core's catalogue. Only what lupdate writes is understood: the
// elements below, the five named entities, character references and the
// <byte value="x.."/> form lupdate gives control characters.
#pragma once

#include <string>
#include <vector>

namespace ranvelt {

struct TsMessage {
  std::string context;
  std::string source;         // UTF-8, as in the program
  std::string disambiguation;  // <comment>
  bool numerus = false;
  // "", "unfinished", "vanished" or "obsolete"
  std::string translationType;
  // One form, or the numerus forms in the language's order.
  std::vector<std::string> forms;
};

struct TsFile {
  std::string language;  // e.g. "en", "th"
  std::string sourceLanguage;
  std::vector<TsMessage> messages;
};

// Throws std::runtime_error, naming the line, on anything it does not know.
TsFile ParseTs(const std::string& xml);
TsFile ReadTsFile(const std::string& path);

// What makes a translation unfit to ship: unfinished or left over from a
// text that is gone, placeholders (%1 … %9, %n) other than the source's,
// line breaks other than the source's, or a numerus count the language does
// not have. One line each; empty when all is well.
std::vector<std::string> TranslationFaults(const TsFile& file);

}  // namespace ranvelt
