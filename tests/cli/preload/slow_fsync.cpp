// Preloaded into the converter by its crash tests: every fsync takes 100 ms
// more, as on a slow disk, so that a signal lands between the steps of a
// commit.
#include <dlfcn.h>
#include <unistd.h>

extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  ::usleep(100'000);
  return real(fd);
}
