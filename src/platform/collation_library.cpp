#include "platform/collation_library.h"

#include <unicode/uvernum.h>

#ifndef RANVELT_COLLATION_LIBRARY_FILE
#define RANVELT_COLLATION_LIBRARY_FILE "libicui18n.so." U_ICU_VERSION_SHORT
#endif

namespace ranvelt {

const char* const kCollationLibraryFile = RANVELT_COLLATION_LIBRARY_FILE;

CollationFunctions LoadCollationFunctions(const std::string& fileName) {
  try {
    CollationFunctions f;
    f.library = OpenOnDemand(fileName);
    const SharedLibrary& l = f.library;
    f.open = RANVELT_LIBRARY_FUNCTION(l, ucol_open);
    f.setStrength = RANVELT_LIBRARY_FUNCTION(l, ucol_setStrength);
    f.getSortKey = RANVELT_LIBRARY_FUNCTION(l, ucol_getSortKey);
    f.clone = RANVELT_LIBRARY_FUNCTION(l, ucol_clone);
    f.close = RANVELT_LIBRARY_FUNCTION(l, ucol_close);
    return f;
  } catch (const SharedLibraryError& e) {
    throw LibraryUnavailable("ICU の照合ライブラリ", e);
  }
}

const CollationFunctions& CollationLibrary() {
  // Never closed: worker threads and the library's own exit handlers may
  // still call into it while the process ends.
  static const CollationFunctions& functions = *new CollationFunctions(LoadCollationFunctions(kCollationLibraryFile));
  return functions;
}

}  // namespace ranvelt
