#include "platform/windows_names.h"

#include <gtest/gtest.h>

namespace ranvelt {
namespace {

TEST(WindowsDeviceNames, DevicesInAnyFormAndNothingElse) {
  const struct {
    const char16_t* path;
    bool device;
  } cases[] = {
      {u"CON", true},          {u"nul", true},           {u"Aux.txt", true},       {u"prn.tar.gz", true},
      {u"COM1", true},         {u"lpt9.csv", true},      {u"COM\u00b9", true},     {u"conin$", true},
      {u"CONOUT$", true},      {u"NUL ", true},          {u"nul . txt", true},     {u"NUL:", true},
      {u"C:NUL", true},        {u"C:\\dict\\con.ifo", true}, {u"sub/dir/Nul.sqlite", true},
      {u"\\\\?\\C:\\out\\CON", true}, {u"\\\\.\\COM3", true}, {u"//./pipe/out", true},
      {u"COM0", false},        {u"COM10", false},        {u"LPT", false},          {u"CONSOLE.txt", false},
      {u"nullable.csv", false}, {u"con_dict.txt", false}, {u"xCON", false},       {u"CON\\out.txt", false},
      {u"\\\\server\\share\\dict.txt", false}, {u"\\\\?\\C:\\out\\dict.txt", false}, {u"", false},
      {u"ไทย.txt", false},     {u"辞書.ifo", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::filesystem::path(c.path).string());
    EXPECT_EQ(IsWindowsDeviceName(std::filesystem::path(c.path)), c.device);
  }
}

}  // namespace
}  // namespace ranvelt
