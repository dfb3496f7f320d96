#include "platform/windows_names.h"

#include <algorithm>
#include <array>
#include <string>

namespace ranvelt {
namespace {

// ASCII only: Windows compares these names without regard to letter case,
// and no other letter folds onto them.
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

}  // namespace

bool IsWindowsDeviceName(const std::filesystem::path& path) {
  const std::u16string text = path.u16string();
  // \\.\COM1, \\.\PhysicalDrive0, //./pipe/x
  if (text.size() >= 4 && IsSeparator(text[0]) && IsSeparator(text[1]) && text[2] == u'.' && IsSeparator(text[3]))
    return true;
  std::size_t start = text.size();
  while (start > 0 && !IsSeparator(text[start - 1])) --start;
  std::u16string name = text.substr(start);
  // "C:NUL": the drive's current folder.
  if (name.size() >= 2 && name[1] == u':' && ((name[0] | 0x20) >= u'a' && (name[0] | 0x20) <= u'z'))
    name.erase(0, 2);
  // "CON.txt", "NUL:" and "AUX:stream" reach the device too.
  name = name.substr(0, std::min(name.find(u'.'), name.find(u':')));
  while (!name.empty() && name.back() == u' ') name.pop_back();
  std::transform(name.begin(), name.end(), name.begin(), Upper);
  static constexpr std::array<std::u16string_view, 6> kPlain = {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$",
                                                                 u"CONOUT$"};
  if (std::find(kPlain.begin(), kPlain.end(), name) != kPlain.end()) return true;
  // COM1-COM9, LPT1-LPT9 and the superscript digits Windows also takes.
  if (name.size() == 4 && (name.starts_with(u"COM") || name.starts_with(u"LPT"))) {
    const char16_t digit = name[3];
    return (digit >= u'1' && digit <= u'9') || digit == u'\u00b9' || digit == u'\u00b2' || digit == u'\u00b3';
  }
  return false;
}

}  // namespace ranvelt
