#include "cli/console.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <io.h>
#include <fcntl.h>
#include <shellapi.h>

#include <algorithm>

#include "platform/types.h"
#else
#include <unistd.h>
#endif

namespace ranvelt::cli {

#ifdef _WIN32

namespace {

HANDLE ConsoleOf(std::FILE* stream) {
  if (stream == nullptr) return nullptr;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  // NUL is a character device too, but no console.
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

}  // namespace

std::string ArgumentFromWide(const std::wstring& wide) {
  const auto* units = reinterpret_cast<const char16_t*>(wide.data());
  std::string out;
  std::size_t done = 0;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const char16_t c = units[i];
    if (c < 0xD800 || c > 0xDFFF) continue;
    if (c <= 0xDBFF && i + 1 < wide.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      ++i;  // a pair: text
      continue;
    }
    AppendUtf8(out, TextView(units + done, i - done));
    // The three bytes UTF-8 would give the unit's value.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
    done = i + 1;
  }
  AppendUtf8(out, TextView(units + done, wide.size() - done));
  return out;
}

namespace {

// The reverse, for the names; other bytes that are no UTF-8 become U+FFFD.
std::wstring Utf8ToWide(const std::string& text) {
  std::u16string out;
  std::size_t done = 0;
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    // ED A0..BF xx: a lone surrogate kept by ArgumentFromWide.
    if (byte(i) != 0xED || byte(i + 1) < 0xA0 || byte(i + 1) > 0xBF || (byte(i + 2) & 0xC0) != 0x80) continue;
    out += FromUtf8(std::string_view(text).substr(done, i - done));
    out += static_cast<char16_t>(0xD000 | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F));
    done = i + 3;
    i += 2;
  }
  out += FromUtf8(std::string_view(text).substr(done));
  return std::wstring(out.begin(), out.end());
}

}  // namespace

bool IsTerminal(std::FILE* stream) { return ConsoleOf(stream) != nullptr; }

// Bytes, not the C runtime's text mode: what goes to a file or a pipe is the
// Linux build's bytes, line ends included. The console's code page stays as
// the user set it: consoles are written in UTF-16 (WriteText).
void PrepareConsoleOutput() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

void WriteText(std::FILE* stream, const std::string& utf8) {
  if (HANDLE console = ConsoleOf(stream)) {
    std::fflush(stream);
    const std::wstring wide = Utf8ToWide(utf8);
    for (std::size_t done = 0; done < wide.size();) {
      DWORD written = 0;
      const auto n = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
      if (!WriteConsoleW(console, wide.data() + done, n, &written, nullptr) || written == 0) break;
      done += written;
    }
    return;
  }
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> out;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    for (int i = 1; i < argc; ++i) out.emplace_back(argv[i]);
    return out;
  }
  for (int i = 1; i < count; ++i) out.push_back(ArgumentFromWide(wide[i]));
  LocalFree(wide);
  return out;
}

std::filesystem::path PathFromArgument(const std::string& argument) { return std::filesystem::path(Utf8ToWide(argument)); }

#else

bool IsTerminal(std::FILE* stream) { return stream != nullptr && ::isatty(::fileno(stream)) != 0; }

void PrepareConsoleOutput() {}

void WriteText(std::FILE* stream, const std::string& utf8) { std::fwrite(utf8.data(), 1, utf8.size(), stream); }

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> out;
  for (int i = 1; i < argc; ++i) out.emplace_back(argv[i]);
  return out;
}

std::filesystem::path PathFromArgument(const std::string& argument) { return std::filesystem::path(argument); }

#endif

}  // namespace ranvelt::cli
