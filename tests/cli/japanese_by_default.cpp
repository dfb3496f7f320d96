// The converter's messages follow the user's language; the tests expect
// Japanese, the language of every other test, whatever the machine's
// locale says. In process and in the programs they start; a test of the
// choice itself sets the variables it means.
#include <cstdlib>

namespace {

const bool japanese = [] {
#ifdef _WIN32
  return _putenv_s("LANGUAGE", "ja") == 0;
#else
  return setenv("LANGUAGE", "ja", 1) == 0;
#endif
}();

}  // namespace
