// The least a conversion can cost: the database read and checked by the
// converter's own loader, into the same memory, then the exact bytes of the
// output written to its files through the converter's own file layer (a
// temporary file, moved into place), in writes of 1 MiB. The bytes are those
// of a run of the converter made before, untimed; they come from the page
// cache, mapped, so that the floor copies each byte once, as a writer does.
//
//   ranvelt-true-floor DATABASE [MADE OUTPUT]...
//
// Linux only, like the benchmark that runs it.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

#include "database/dbf.h"
#include "platform/file.h"
#include "platform/heap.h"

namespace {

int Fail(const std::string& what) {
  std::fprintf(stderr, "ranvelt-true-floor: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc % 2 != 0) {
    std::fprintf(stderr, "usage: ranvelt-true-floor DATABASE [MADE OUTPUT]...\n");
    return 2;
  }
  ranvelt::GrowHeapsInLargeSteps();
  const ranvelt::LoadResult loaded = ranvelt::LoadDatabase(argv[1]);
  if (!loaded.accepted()) return Fail(std::string("cannot load ") + argv[1]);

  ranvelt::FileSystem& fs = ranvelt::DefaultFileSystem();
  for (int i = 2; i < argc; i += 2) {
    const int fd = open(argv[i], O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) return Fail(std::string("cannot read ") + argv[i]);
    const auto size = static_cast<std::size_t>(st.st_size);
    const std::uint8_t* bytes = nullptr;
    if (size != 0) {
      void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
      if (mapped == MAP_FAILED) return Fail(std::string("cannot map ") + argv[i]);
      bytes = static_cast<const std::uint8_t*>(mapped);
    }
    close(fd);
    try {
      const auto output = fs.BeginOutput(argv[i + 1]);
      constexpr std::size_t kWrite = std::size_t{1} << 20;
      for (std::size_t at = 0; at < size; at += kWrite)
        output->file().WriteAt(at, std::span(bytes + at, std::min(kWrite, size - at)));
      output->Finish(size);
      output->Commit();
    } catch (const ranvelt::FileError& e) {
      return Fail(std::string(argv[i + 1]) + ": " + e.reason());
    }
    if (size != 0) munmap(const_cast<std::uint8_t*>(bytes), size);
  }
  return 0;
}
