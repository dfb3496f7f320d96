#include "platform/sqlite_library.h"

#ifndef RANVELT_SQLITE_LIBRARY_FILE
#define RANVELT_SQLITE_LIBRARY_FILE "libsqlite3.so.0"
#endif

namespace ranvelt {

const char* const kSqliteLibraryFile = RANVELT_SQLITE_LIBRARY_FILE;

SqliteFunctions LoadSqliteFunctions(const std::string& fileName) {
  try {
    SqliteFunctions f;
    f.library = OpenOnDemand(fileName);
    const SharedLibrary& l = f.library;
    f.config = RANVELT_LIBRARY_FUNCTION(l, sqlite3_config);
    f.open_v2 = RANVELT_LIBRARY_FUNCTION(l, sqlite3_open_v2);
    f.close = RANVELT_LIBRARY_FUNCTION(l, sqlite3_close);
    f.errmsg = RANVELT_LIBRARY_FUNCTION(l, sqlite3_errmsg);
    f.file_control = RANVELT_LIBRARY_FUNCTION(l, sqlite3_file_control);
    f.exec = RANVELT_LIBRARY_FUNCTION(l, sqlite3_exec);
    f.prepare_v2 = RANVELT_LIBRARY_FUNCTION(l, sqlite3_prepare_v2);
    f.prepare_v3 = RANVELT_LIBRARY_FUNCTION(l, sqlite3_prepare_v3);
    f.finalize = RANVELT_LIBRARY_FUNCTION(l, sqlite3_finalize);
    f.bind_text64 = RANVELT_LIBRARY_FUNCTION(l, sqlite3_bind_text64);
    f.step = RANVELT_LIBRARY_FUNCTION(l, sqlite3_step);
    f.reset = RANVELT_LIBRARY_FUNCTION(l, sqlite3_reset);
    f.progress_handler = RANVELT_LIBRARY_FUNCTION(l, sqlite3_progress_handler);
    f.serialize = RANVELT_LIBRARY_FUNCTION(l, sqlite3_serialize);
    return f;
  } catch (const SharedLibraryError& e) {
    throw LibraryUnavailable("SQLite ライブラリ", e);
  }
}

const SqliteFunctions& SqliteLibrary() {
  // Never closed: worker threads and the library's own exit handlers may
  // still call into it while the process ends.
  static const SqliteFunctions& functions = *new SqliteFunctions(LoadSqliteFunctions(kSqliteLibraryFile));
  return functions;
}

}  // namespace ranvelt
