// A shared library opened by file name at run time, so that a run loads only
// what it uses; its symbols looked up by name.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/catalogue.h"

namespace ranvelt {

// A library that would not open, or lacks a symbol: the loader's reason.
class SharedLibraryError : public std::runtime_error {
 public:
  SharedLibraryError(std::string fileName, std::string reason)
      : std::runtime_error(fileName + ": " + reason), fileName_(std::move(fileName)), reason_(std::move(reason)) {}
  const std::string& fileName() const { return fileName_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string fileName_;
  std::string reason_;
};

// A library a run needs and could not load, in the user's words (UTF-8):
// what the library is for, its file and the loader's reason.
class LibraryUnavailable : public std::runtime_error {
 public:
  // library: a text of the catalogue (RANVELT_TRANSLATE_NOOP).
  LibraryUnavailable(const std::string& library, const SharedLibraryError& error)
      : std::runtime_error(ToUtf8(Arg(Arg(Arg(Tr("FileReasons", "%1（%2）を読み込めませんでした: %3"), 1,
                                              Tr("FileReasons", library.c_str())),
                                          2, FromUtf8(error.fileName())),
                                      3, FromUtf8(error.reason())))) {}
};

class SharedLibrary {
 public:
  SharedLibrary() = default;
  // Binds every symbol at once, and keeps them out of the global namespace.
  // Throws SharedLibraryError.
  explicit SharedLibrary(const std::string& fileName);
  ~SharedLibrary();
  SharedLibrary(SharedLibrary&& other) noexcept;
  SharedLibrary& operator=(SharedLibrary&& other) noexcept;
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool isOpen() const { return handle_ != nullptr; }
  const std::string& fileName() const { return fileName_; }

  // Throws SharedLibraryError when the library has no such symbol.
  void* Symbol(const char* name) const;
  template <class F>
  F Function(const char* name) const {
    return reinterpret_cast<F>(Symbol(name));
  }

 private:
  void* handle_ = nullptr;
  std::string fileName_;
};

#if RANVELT_LOAD_LIBRARIES_ON_DEMAND
inline constexpr bool kLibrariesLoadOnDemand = true;
#else
inline constexpr bool kLibrariesLoadOnDemand = false;
#endif

// The library a function table is looked up in; none where the functions
// are linked in.
inline SharedLibrary OpenOnDemand(const std::string& fileName) {
  if constexpr (kLibrariesLoadOnDemand) return SharedLibrary(fileName);
  return {};
}

// A table of a library's functions: its member library opened from the
// file, then fill(table) looks the functions up in it. Throws
// LibraryUnavailable, naming the library as `library`.
template <class Table, class Fill>
Table LoadFunctionTable(const std::string& fileName, const std::string& library, Fill fill) {
  try {
    Table table;
    table.library = OpenOnDemand(fileName);
    fill(table);
    return table;
  } catch (const SharedLibraryError& e) {
    throw LibraryUnavailable(library, e);
  }
}

// Load(fileName) once for the process; a failed load is tried again at the
// next call. Never closed: worker threads and the library's own exit
// handlers may still call into it while the process ends.
template <class Table, Table (*Load)(const std::string&)>
const Table& LoadedOnce(const char* fileName) {
  static const Table& table = *new Table(Load(fileName));
  return table;
}

}  // namespace ranvelt

// The name a function is linked under, after its header's renaming macros
// (ICU's version suffix, zlib's 64-bit offsets).
#define RANVELT_LINKED_NAME(function) RANVELT_LINKED_NAME_TEXT(function)
#define RANVELT_LINKED_NAME_TEXT(function) #function

// A table entry: looked up in the opened library where libraries load on
// demand, else the function linked in.
#if RANVELT_LOAD_LIBRARIES_ON_DEMAND
#define RANVELT_LIBRARY_FUNCTION(library, function) \
  (library).Function<decltype(&::function)>(RANVELT_LINKED_NAME(function))
#else
#define RANVELT_LIBRARY_FUNCTION(library, function) (static_cast<void>(library), &::function)
#endif
