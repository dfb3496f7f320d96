// The start-up floor of a Japanese-to-Thai conversion: a process that loads
// the libraries such a run needs (ICU's collation with the common library and
// its data, the C++ runtime) and does nothing else.
//
//   ranvelt-load-floor
#include <unicode/ucol.h>
#include <unicode/ustring.h>

int main(int argc, char**) {
  // Never true; the calls keep both ICU libraries among the dependencies.
  if (argc > 1000) {
    UErrorCode status = U_ZERO_ERROR;
    ucol_close(ucol_open("", &status));
    return u_strlen(u"") + 1;
  }
  return 0;
}
