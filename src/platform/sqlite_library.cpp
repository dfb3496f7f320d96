#include "platform/catalogue.h"
#include "platform/sqlite_library.h"

#ifndef RANVELT_SQLITE_LIBRARY_FILE
#define RANVELT_SQLITE_LIBRARY_FILE "libsqlite3.so.0"
#endif

namespace ranvelt {

const char* const kSqliteLibraryFile = RANVELT_SQLITE_LIBRARY_FILE;

SqliteFunctions LoadSqliteFunctions(const std::string& fileName) {
  return LoadFunctionTable<SqliteFunctions>(fileName, RANVELT_TRANSLATE_NOOP("FileReasons", "SQLite ライブラリ"), [](SqliteFunctions& f) {
    f.config = RANVELT_LIBRARY_FUNCTION(f.library, sqlite3_config);
    f.open_v2 = RANVELT_LIBRARY_FUNCTION(f.library, sqlite3_open_v2);
    f.close = RANVELT_LIBRARY_FUNCTION(f.library, sqlite3_close);
    f.errmsg = RANVELT_LIBRARY_FUNCTION(f.library, sqlite3_errmsg);
    f.file_control = RANVELT_LIBRARY_FUNCTION(f.library, sqlite3_file_control);
    f.exec = RANVELT_LIBRARY_FUNCTION(f.library, sqlite3_exec);
    f.prepare_v2 = RANVELT_LIBRARY_FUNCTION(f.library, sqlite3_prepare_v2);
    f.prepare_v3 = RANVELT_LIBRARY_FUNCTION(f.library, sqlite3_prepare_v3);
    f.finalize = RANVELT_LIBRARY_FUNCTION(f.library, sqlite3_finalize);
    f.bind_text64 = RANVELT_LIBRARY_FUNCTION(f.library, sqlite3_bind_text64);
    f.bind_int64 = RANVELT_LIBRARY_FUNCTION(f.library, sqlite3_bind_int64);
    f.step = RANVELT_LIBRARY_FUNCTION(f.library, sqlite3_step);
    f.reset = RANVELT_LIBRARY_FUNCTION(f.library, sqlite3_reset);
    f.progress_handler = RANVELT_LIBRARY_FUNCTION(f.library, sqlite3_progress_handler);
    f.serialize = RANVELT_LIBRARY_FUNCTION(f.library, sqlite3_serialize);
  });
}

const SqliteFunctions& SqliteLibrary() { return LoadedOnce<SqliteFunctions, &LoadSqliteFunctions>(kSqliteLibraryFile); }

}  // namespace ranvelt
