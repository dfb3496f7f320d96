#include "platform/catalogue_gen/ts_reader.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace ranvelt {
namespace {

void AppendCodePoint(std::string& out, unsigned long c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

struct Tag {
  std::string name;  // "/name" for an end tag
  std::string attributes;
  bool empty = false;  // <name .../>
};

class Reader {
 public:
  explicit Reader(const std::string& xml) : xml_(xml) {}

  TsFile Read() {
    TsFile file;
    std::string context;
    while (NextTag()) {
      if (tag_.name == "TS") {
        file.language = Attribute("language");
        file.sourceLanguage = Attribute("sourcelanguage");
      } else if (tag_.name == "name") {
        context = Text("name");
      } else if (tag_.name == "message") {
        file.messages.push_back(Message(context));
      } else if (tag_.name == "/context") {
        context.clear();
      }
    }
    return file;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    const auto line = 1 + std::count(xml_.begin(), xml_.begin() + static_cast<std::ptrdiff_t>(std::min(at_, xml_.size())), '\n');
    throw std::runtime_error("line " + std::to_string(line) + ": " + what);
  }

  // Moves past the next tag, skipping text, declarations and comments.
  bool NextTag() {
    for (;;) {
      const std::size_t open = xml_.find('<', at_);
      if (open == std::string::npos) return false;
      at_ = open;
      if (xml_.compare(open, 4, "<!--") == 0) {
        const std::size_t end = xml_.find("-->", open);
        if (end == std::string::npos) Fail("comment without end");
        at_ = end + 3;
        continue;
      }
      const std::size_t close = xml_.find('>', open);
      if (close == std::string::npos) Fail("tag without end");
      at_ = close + 1;
      if (xml_[open + 1] == '?' || xml_[open + 1] == '!') continue;
      std::string inside = xml_.substr(open + 1, close - open - 1);
      tag_.empty = !inside.empty() && inside.back() == '/';
      if (tag_.empty) inside.pop_back();
      const std::size_t blank = inside.find_first_of(" \t\r\n");
      tag_.name = inside.substr(0, blank);
      tag_.attributes = blank == std::string::npos ? "" : inside.substr(blank);
      return true;
    }
  }

  std::string Attribute(const std::string& name) const {
    const std::string key = " " + name + "=\"";
    std::string padded = " " + tag_.attributes;
    std::replace_if(padded.begin(), padded.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    const std::size_t p = padded.find(key);
    if (p == std::string::npos) return {};
    const std::size_t start = p + key.size();
    const std::size_t end = padded.find('"', start);
    if (end == std::string::npos) Fail("attribute without end");
    return Decode(padded.substr(start, end - start));
  }

  std::string Decode(const std::string& raw) const {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '&') {
        out += raw[i];
        continue;
      }
      const std::size_t semi = raw.find(';', i);
      if (semi == std::string::npos) Fail("entity without end");
      const std::string entity = raw.substr(i + 1, semi - i - 1);
      if (entity == "amp") out += '&';
      else if (entity == "lt") out += '<';
      else if (entity == "gt") out += '>';
      else if (entity == "quot") out += '"';
      else if (entity == "apos") out += '\'';
      else if (entity.size() > 2 && entity[0] == '#' && (entity[1] == 'x' || entity[1] == 'X'))
        AppendCodePoint(out, std::stoul(entity.substr(2), nullptr, 16));
      else if (entity.size() > 1 && entity[0] == '#')
        AppendCodePoint(out, std::stoul(entity.substr(1), nullptr, 10));
      else
        Fail("unknown entity &" + entity + ";");
      i = semi;
    }
    return out;
  }

  // The text up to </name>, with <byte value="xd"/> taken as the byte.
  std::string Text(const std::string name) {
    if (tag_.empty) return {};
    std::string out;
    for (;;) {
      const std::size_t open = xml_.find('<', at_);
      if (open == std::string::npos) Fail("<" + name + "> without end");
      out += Decode(xml_.substr(at_, open - at_));
      at_ = open;
      NextTag();
      if (tag_.name == "/" + name) return out;
      if (tag_.name != "byte" || !tag_.empty) Fail("<" + tag_.name + "> inside <" + name + ">");
      std::string value = Attribute("value");
      if (value.empty()) Fail("<byte> without value");
      AppendCodePoint(out, value[0] == 'x' ? std::stoul(value.substr(1), nullptr, 16) : std::stoul(value));
    }
  }

  TsMessage Message(const std::string& context) {
    TsMessage m;
    m.context = context;
    m.numerus = Attribute("numerus") == "yes";
    if (tag_.empty) Fail("empty <message>");
    while (NextTag() && tag_.name != "/message") {
      if (tag_.name == "source") {
        m.source = Text("source");
      } else if (tag_.name == "comment") {
        m.disambiguation = Text("comment");
      } else if (tag_.name == "translation") {
        m.translationType = Attribute("type");
        if (tag_.empty) continue;
        if (!m.numerus) {
          m.forms.push_back(Text("translation"));
          continue;
        }
        while (NextTag() && tag_.name != "/translation") {
          if (tag_.name != "numerusform") Fail("<" + tag_.name + "> inside a numerus <translation>");
          m.forms.push_back(Text("numerusform"));
        }
      } else if (tag_.name == "extracomment" || tag_.name == "translatorcomment" || tag_.name == "oldsource" ||
                 tag_.name == "oldcomment") {
        Text(tag_.name);
      } else if (tag_.name != "location") {
        Fail("<" + tag_.name + "> inside <message>");
      }
    }
    return m;
  }

  const std::string& xml_;
  std::size_t at_ = 0;
  Tag tag_;
};

std::set<std::string> Placeholders(const std::string& text) {
  std::set<std::string> found;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%') continue;
    const char c = text[i + 1];
    if ((c >= '1' && c <= '9') || c == 'n') found.insert(text.substr(i, 2));
  }
  return found;
}

std::size_t NumerusForms(const std::string& language) { return language.rfind("en", 0) == 0 ? 2 : 1; }

}  // namespace

TsFile ParseTs(const std::string& xml) { return Reader(xml).Read(); }

TsFile ReadTsFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return ParseTs(text.str());
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
}

std::vector<std::string> TranslationFaults(const TsFile& file) {
  std::vector<std::string> faults;
  for (const TsMessage& m : file.messages) {
    const std::string where = file.language + " [" + m.context + "] \"" + m.source + "\": ";
    if (!m.translationType.empty()) {
      faults.push_back(where + m.translationType);
      continue;
    }
    const std::size_t wanted = m.numerus ? NumerusForms(file.language) : 1;
    if (m.forms.size() != wanted) {
      faults.push_back(where + std::to_string(m.forms.size()) + " forms, the language has " + std::to_string(wanted));
      continue;
    }
    const bool sourceHasCr = m.source.find('\r') != std::string::npos;
    for (const std::string& form : m.forms) {
      if (form.empty()) faults.push_back(where + "empty translation");
      // %n may be left out of a form that names the number in words.
      std::set<std::string> expected = Placeholders(m.source), got = Placeholders(form);
      if (m.numerus) expected.erase("%n"), got.erase("%n");
      // A comment that names placeholders offers those to choose from.
      const std::set<std::string> offered = Placeholders(m.disambiguation);
      const bool fits = offered.empty() ? expected == got
                                        : std::includes(offered.begin(), offered.end(), got.begin(), got.end());
      if (!fits) faults.push_back(where + "placeholders differ: \"" + form + "\"");
      if ((form.find('\r') != std::string::npos) != sourceHasCr) faults.push_back(where + "line ends differ");
    }
  }
  return faults;
}

}  // namespace ranvelt
