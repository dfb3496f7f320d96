#include "platform/catalogue.h"
#include "platform/collation_library.h"

#include <unicode/uvernum.h>

#ifndef RANVELT_COLLATION_LIBRARY_FILE
#define RANVELT_COLLATION_LIBRARY_FILE "libicui18n.so." U_ICU_VERSION_SHORT
#endif

namespace ranvelt {

const char* const kCollationLibraryFile = RANVELT_COLLATION_LIBRARY_FILE;

CollationFunctions LoadCollationFunctions(const std::string& fileName) {
  return LoadFunctionTable<CollationFunctions>(fileName, RANVELT_TRANSLATE_NOOP("FileReasons", "ICU の照合ライブラリ"), [](CollationFunctions& f) {
    f.open = RANVELT_LIBRARY_FUNCTION(f.library, ucol_open);
    f.setStrength = RANVELT_LIBRARY_FUNCTION(f.library, ucol_setStrength);
    f.getSortKey = RANVELT_LIBRARY_FUNCTION(f.library, ucol_getSortKey);
    f.clone = RANVELT_LIBRARY_FUNCTION(f.library, ucol_clone);
    f.close = RANVELT_LIBRARY_FUNCTION(f.library, ucol_close);
  });
}

const CollationFunctions& CollationLibrary() {
  return LoadedOnce<CollationFunctions, &LoadCollationFunctions>(kCollationLibraryFile);
}

}  // namespace ranvelt
