#include "platform/heap.h"

// Any C library header defines __GLIBC__ where that is the runtime.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ranvelt {

void GrowHeapsInLargeSteps() {
#if defined(__GLIBC__)
  // 4 MiB took nearly all of the gain; 16 and 64 MiB were no better.
  mallopt(M_TOP_PAD, 4 << 20);
  // Setting the pad stops the runtime from raising its threshold for
  // mapping a block of its own as blocks are freed; without this, every
  // chunk buffer of a few hundred KiB would be mapped, faulted in and
  // unmapped again. Blocks above 1 MiB are still mapped, so that freeing
  // one gives its memory back: at 32 MiB the freed blocks stayed in the
  // heap and a million-record StarDict or SQLite run peaked 10-16 MiB
  // higher.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace ranvelt
