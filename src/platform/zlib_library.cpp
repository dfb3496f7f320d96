#include "platform/zlib_library.h"

#ifndef RANVELT_ZLIB_LIBRARY_FILE
#define RANVELT_ZLIB_LIBRARY_FILE "libz.so.1"
#endif

namespace ranvelt {

const char* const kZlibLibraryFile = RANVELT_ZLIB_LIBRARY_FILE;

ZlibFunctions LoadZlibFunctions(const std::string& fileName) {
  try {
    ZlibFunctions f;
    f.library = OpenOnDemand(fileName);
    const SharedLibrary& l = f.library;
    f.deflateInit2_ = RANVELT_LIBRARY_FUNCTION(l, deflateInit2_);
    f.deflate = RANVELT_LIBRARY_FUNCTION(l, deflate);
    f.deflateBound = RANVELT_LIBRARY_FUNCTION(l, deflateBound);
    f.deflateReset = RANVELT_LIBRARY_FUNCTION(l, deflateReset);
    f.deflateEnd = RANVELT_LIBRARY_FUNCTION(l, deflateEnd);
    f.crc32_z = RANVELT_LIBRARY_FUNCTION(l, crc32_z);
    f.crc32_combine = RANVELT_LIBRARY_FUNCTION(l, crc32_combine);
    return f;
  } catch (const SharedLibraryError& e) {
    throw LibraryUnavailable("zlib ライブラリ", e);
  }
}

const ZlibFunctions& ZlibLibrary() {
  // Never closed: worker threads and the library's own exit handlers may
  // still call into it while the process ends.
  static const ZlibFunctions& functions = *new ZlibFunctions(LoadZlibFunctions(kZlibLibraryFile));
  return functions;
}

}  // namespace ranvelt
