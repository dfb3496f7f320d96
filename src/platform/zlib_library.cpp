#include "platform/catalogue.h"
#include "platform/zlib_library.h"

#ifndef RANVELT_ZLIB_LIBRARY_FILE
#define RANVELT_ZLIB_LIBRARY_FILE "libz.so.1"
#endif

namespace ranvelt {

const char* const kZlibLibraryFile = RANVELT_ZLIB_LIBRARY_FILE;

ZlibFunctions LoadZlibFunctions(const std::string& fileName) {
  return LoadFunctionTable<ZlibFunctions>(fileName, RANVELT_TRANSLATE_NOOP("FileReasons", "zlib ライブラリ"), [](ZlibFunctions& f) {
    f.deflateInit2_ = RANVELT_LIBRARY_FUNCTION(f.library, deflateInit2_);
    f.deflate = RANVELT_LIBRARY_FUNCTION(f.library, deflate);
    f.deflateBound = RANVELT_LIBRARY_FUNCTION(f.library, deflateBound);
    f.deflateReset = RANVELT_LIBRARY_FUNCTION(f.library, deflateReset);
    f.deflateEnd = RANVELT_LIBRARY_FUNCTION(f.library, deflateEnd);
    f.crc32_z = RANVELT_LIBRARY_FUNCTION(f.library, crc32_z);
    f.crc32_combine = RANVELT_LIBRARY_FUNCTION(f.library, crc32_combine);
  });
}

const ZlibFunctions& ZlibLibrary() { return LoadedOnce<ZlibFunctions, &LoadZlibFunctions>(kZlibLibraryFile); }

}  // namespace ranvelt
