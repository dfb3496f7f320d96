// The SQLite functions the database writer calls, from a library loaded at
// their first use.
#pragma once

#include <sqlite3.h>

#include <string>

#include "platform/shared_library.h"

namespace ranvelt {

struct SqliteFunctions {
  SharedLibrary library;
  decltype(&::sqlite3_config) config = nullptr;
  decltype(&::sqlite3_open_v2) open_v2 = nullptr;
  decltype(&::sqlite3_close) close = nullptr;
  decltype(&::sqlite3_errmsg) errmsg = nullptr;
  decltype(&::sqlite3_file_control) file_control = nullptr;
  decltype(&::sqlite3_exec) exec = nullptr;
  decltype(&::sqlite3_prepare_v2) prepare_v2 = nullptr;
  decltype(&::sqlite3_prepare_v3) prepare_v3 = nullptr;
  decltype(&::sqlite3_finalize) finalize = nullptr;
  decltype(&::sqlite3_bind_text64) bind_text64 = nullptr;
  decltype(&::sqlite3_bind_int64) bind_int64 = nullptr;
  decltype(&::sqlite3_step) step = nullptr;
  decltype(&::sqlite3_reset) reset = nullptr;
  decltype(&::sqlite3_progress_handler) progress_handler = nullptr;
  decltype(&::sqlite3_serialize) serialize = nullptr;
};

extern const char* const kSqliteLibraryFile;

// Throws LibraryUnavailable.
SqliteFunctions LoadSqliteFunctions(const std::string& fileName);
// Loaded once, from kSqliteLibraryFile; a failed load is tried again at the
// next call. Throws LibraryUnavailable.
const SqliteFunctions& SqliteLibrary();

}  // namespace ranvelt
