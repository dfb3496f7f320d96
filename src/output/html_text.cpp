#include "output/html_text.h"

namespace ranvelt {

std::string EscapeHtml(std::string_view text) {
  std::string out;
  AppendEscapedHtml(out, text);
  return out;
}

void AppendEscapedHtml(std::string& out, std::string_view text) {
  // Runs without a special character go in whole: most texts are one run.
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view entity;
    switch (text[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '"': entity = "&quot;"; break;
      default: continue;
    }
    out.append(text, from, i - from);
    out += entity;
    from = i + 1;
  }
  out.append(text, from);
}

void AppendHtml(std::string& out, TextView text) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c != u'\0' && c != u'&' && c != u'<' && c != u'>' && c != u'"') continue;
    AppendUtf8(out, text.substr(from, i - from));
    const char ascii = static_cast<char>(c);
    if (c != u'\0') AppendEscapedHtml(out, std::string_view(&ascii, 1));
    from = i + 1;
  }
  AppendUtf8(out, text.substr(from));
}

}  // namespace ranvelt
