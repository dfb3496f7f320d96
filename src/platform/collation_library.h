// The ICU collation functions the Japanese index calls, from a library
// loaded at their first use. Their names carry ICU's version suffix.
#pragma once

#include <unicode/ucol.h>

#include <string>

#include "platform/shared_library.h"

namespace ranvelt {

struct CollationFunctions {
  SharedLibrary library;
  decltype(&::ucol_open) open = nullptr;
  decltype(&::ucol_setStrength) setStrength = nullptr;
  decltype(&::ucol_getSortKey) getSortKey = nullptr;
  decltype(&::ucol_clone) clone = nullptr;
  decltype(&::ucol_close) close = nullptr;
};

extern const char* const kCollationLibraryFile;

// Throws LibraryUnavailable.
CollationFunctions LoadCollationFunctions(const std::string& fileName);
// Loaded once, from kCollationLibraryFile; a failed load is tried again at
// the next call. Throws LibraryUnavailable.
const CollationFunctions& CollationLibrary();

}  // namespace ranvelt
