/*
 * Hides the differences between Windows and POSIX consoles behind four functions, implemented once
 * per platform. CommandLineArguments and PathFromArgument belong together: on Windows the first
 * produces UTF-8 and the second reads it as such, while on POSIX both pass the bytes through
 * unchanged.
 */
#include "cli/console.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <io.h>
#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace ranvelt::cli {

#ifdef _WIN32

bool IsTerminal(std::FILE* stream) { return stream != nullptr && _isatty(_fileno(stream)) != 0; }

void PrepareConsoleOutput() { SetConsoleOutputCP(CP_UTF8); }

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> out;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // If the split fails, the narrow argv is used, which may not be UTF-8.
  if (wide == nullptr) {
    for (int i = 1; i < argc; ++i) out.emplace_back(argv[i]);
    return out;
  }
  for (int i = 1; i < count; ++i) {
    // A length of -1 makes the count include the NUL: "猫.dbf" needs 3 + 4 + 1 = 8 bytes. An
    // argument that cannot be converted stays as an empty string, keeping the others in position.
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, s.data(), n, nullptr, nullptr);
    if (!s.empty()) s.pop_back();  // the terminating NUL
    out.push_back(std::move(s));
  }
  // CommandLineToArgvW returns one block for the array and its strings, so a single LocalFree
  // releases it all.
  LocalFree(wide);
  return out;
}

std::filesystem::path PathFromArgument(const std::string& argument) {
  // The u8string tells path that the bytes are UTF-8; a plain string would be read in the system's
  // code page.
  return std::filesystem::path(std::u8string(argument.begin(), argument.end()));
}

#else

bool IsTerminal(std::FILE* stream) { return stream != nullptr && ::isatty(::fileno(stream)) != 0; }

void PrepareConsoleOutput() {}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> out;
  for (int i = 1; i < argc; ++i) out.emplace_back(argv[i]);
  return out;
}

std::filesystem::path PathFromArgument(const std::string& argument) { return std::filesystem::path(argument); }

#endif

}  // namespace ranvelt::cli
