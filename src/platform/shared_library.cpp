#include "platform/shared_library.h"

#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace ranvelt {
namespace {

#ifdef _WIN32
std::string LastError() {
  const DWORD code = GetLastError();
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0) return "error " + std::to_string(code);
  std::string utf8;
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  utf8.resize(static_cast<std::size_t>(size));
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), size, nullptr, nullptr);
  LocalFree(text);
  while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r')) utf8.pop_back();
  return utf8;
}
#else
std::string LastError() {
  const char* text = dlerror();
  return text ? text : "unknown error";
}
#endif

}  // namespace

SharedLibrary::SharedLibrary(const std::string& fileName) : fileName_(fileName) {
#ifdef _WIN32
  const int size = MultiByteToWideChar(CP_UTF8, 0, fileName.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, fileName.c_str(), -1, wide.data(), size);
  handle_ = LoadLibraryW(wide.c_str());
#else
  handle_ = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
  if (handle_ == nullptr) throw SharedLibraryError(fileName, LastError());
}

SharedLibrary::~SharedLibrary() {
  if (handle_ == nullptr) return;
#ifdef _WIN32
  FreeLibrary(static_cast<HMODULE>(handle_));
#else
  dlclose(handle_);
#endif
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), fileName_(std::move(other.fileName_)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
  SharedLibrary old(std::move(*this));
  handle_ = std::exchange(other.handle_, nullptr);
  fileName_ = std::move(other.fileName_);
  return *this;
}

void* SharedLibrary::Symbol(const char* name) const {
  if (handle_ == nullptr) throw SharedLibraryError(fileName_, "the library is not open");
#ifdef _WIN32
  void* symbol = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
  if (symbol == nullptr) throw SharedLibraryError(fileName_, std::string(name) + ": " + LastError());
#else
  dlerror();
  void* symbol = dlsym(handle_, name);
  // A symbol may be null by right; only dlerror tells.
  if (symbol == nullptr) {
    if (const char* text = dlerror()) throw SharedLibraryError(fileName_, text);
  }
#endif
  return symbol;
}

}  // namespace ranvelt
