// The wide command line of Windows, kept exact down to the file names.
#ifdef _WIN32
#include <gtest/gtest.h>

#include <string>

#include "cli/console.h"

namespace ranvelt::cli {
namespace {

TEST(WindowsArguments, WideNamesComeBackExactlyAsPaths) {
  const std::wstring names[] = {
      L"THAIDIC.dbf",
      L"C:\\辞書\\คำศัพท์.dbf",
      L"\\\\server\\share\\dict.ifo",
      L"\\\\?\\C:\\very\\long\\path.txt",
      L"emoji \U0001F4D6.txt",
      // Lone surrogates: no UTF-16 text, but a name NTFS accepts.
      std::wstring(L"lone-") + wchar_t(0xD800) + L".txt",
      std::wstring(L"low-") + wchar_t(0xDC01) + wchar_t(0xD83D) + L".txt",
  };
  for (const std::wstring& name : names) {
    const std::string argument = ArgumentFromWide(name);
    EXPECT_EQ(PathFromArgument(argument).wstring(), name);
  }
  // What is UTF-8 stays text: Thai as the parser and the messages see it.
  EXPECT_EQ(ArgumentFromWide(L"พจนานุกรม"), "พจนานุกรม");
}

}  // namespace
}  // namespace ranvelt::cli
#endif
