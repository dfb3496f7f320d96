// The zlib functions the dictzip writer calls, from a library loaded at
// their first use.
#pragma once

#include <zlib.h>

#include <string>

#include "platform/shared_library.h"

namespace ranvelt {

struct ZlibFunctions {
  SharedLibrary library;
  // Under deflateInit2: called with ZLIB_VERSION and sizeof(z_stream).
  decltype(&::deflateInit2_) deflateInit2_ = nullptr;
  decltype(&::deflate) deflate = nullptr;
  decltype(&::deflateBound) deflateBound = nullptr;
  decltype(&::deflateReset) deflateReset = nullptr;
  decltype(&::deflateEnd) deflateEnd = nullptr;
  decltype(&::crc32_z) crc32_z = nullptr;
  decltype(&::crc32_combine) crc32_combine = nullptr;
};

extern const char* const kZlibLibraryFile;

// Throws LibraryUnavailable.
ZlibFunctions LoadZlibFunctions(const std::string& fileName);
// Loaded once, from kZlibLibraryFile; a failed load is tried again at the
// next call. Throws LibraryUnavailable.
const ZlibFunctions& ZlibLibrary();

}  // namespace ranvelt
