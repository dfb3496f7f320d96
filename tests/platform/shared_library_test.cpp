#include "platform/shared_library.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/collation_library.h"
#include "platform/sqlite_library.h"
#include "platform/zlib_library.h"

namespace ranvelt {
namespace {

constexpr const char* kMissing = "libranvelt-no-such-library.so.9";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

#ifdef _WIN32
// zlib is linked in there; this library comes with every Windows.
const char* const kPresent = "kernel32.dll";
#else
const char* const kPresent = kZlibLibraryFile;
#endif

TEST(SharedLibrary, FindsFunctionsAndNamesTheFileOfAMissingSymbol) {
  const SharedLibrary zlib(kPresent);
  EXPECT_TRUE(zlib.isOpen());
#ifdef _WIN32
  const auto processId = zlib.Function<unsigned long (*)()>("GetCurrentProcessId");
  ASSERT_NE(processId, nullptr);
  EXPECT_NE(processId(), 0u);
#else
  const auto version = zlib.Function<const char* (*)()>("zlibVersion");
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version()[0], '1');
#endif

  try {
    zlib.Symbol("ranvelt_no_such_function");
    FAIL() << "a missing symbol was found";
  } catch (const SharedLibraryError& e) {
    EXPECT_EQ(e.fileName(), kPresent);
    EXPECT_TRUE(Has(e.reason(), "ranvelt_no_such_function")) << e.reason();
    EXPECT_TRUE(Has(e.what(), kPresent)) << e.what();
  }
}

TEST(SharedLibrary, AFileThatWillNotOpenGivesTheLoadersReason) {
  try {
    const SharedLibrary library(kMissing);
    FAIL() << "a missing library opened";
  } catch (const SharedLibraryError& e) {
    EXPECT_EQ(e.fileName(), kMissing);
    EXPECT_FALSE(e.reason().empty());
    EXPECT_TRUE(Has(e.what(), kMissing)) << e.what();
  }
  // Moved from, a library is closed and owns nothing.
  SharedLibrary first(kPresent);
  SharedLibrary second = std::move(first);
  EXPECT_FALSE(first.isOpen());
  EXPECT_TRUE(second.isOpen());
  EXPECT_THROW(first.Symbol("zlibVersion"), SharedLibraryError);
}

TEST(LibraryTables, ALibraryThatCannotBeLoadedIsNamedWithTheReason) {
  if (!kLibrariesLoadOnDemand) GTEST_SKIP() << "the libraries are linked in";
  struct Case {
    std::function<void(const std::string&)> load;
    std::string file;
    std::string message;  // the start of the message
    std::string reason;   // in the loader's reason
  };
  const auto sqlite = [](const std::string& f) { LoadSqliteFunctions(f); };
  const auto zlib = [](const std::string& f) { LoadZlibFunctions(f); };
  const auto collation = [](const std::string& f) { LoadCollationFunctions(f); };
  const Case cases[] = {
      {sqlite, kMissing, std::string("SQLite ライブラリ（") + kMissing + "）を読み込めませんでした: ", kMissing},
      {zlib, kMissing, std::string("zlib ライブラリ（") + kMissing + "）を読み込めませんでした: ", kMissing},
      {collation, kMissing, std::string("ICU の照合ライブラリ（") + kMissing + "）を読み込めませんでした: ",
       kMissing},
      // Another library opens, but lacks the functions.
      {sqlite, kZlibLibraryFile, std::string("SQLite ライブラリ（") + kZlibLibraryFile + "）", "sqlite3_"},
      {collation, kZlibLibraryFile, std::string("ICU の照合ライブラリ（") + kZlibLibraryFile + "）", "ucol_open"},
  };
  for (const Case& c : cases) {
    try {
      c.load(c.file);
      ADD_FAILURE() << c.message << " loaded";
    } catch (const LibraryUnavailable& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind(c.message, 0), 0u) << what;
      EXPECT_TRUE(Has(what, c.reason)) << what;
    }
  }
}

}  // namespace
}  // namespace ranvelt
