#include "platform/read_buffer.h"

#include <algorithm>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace ranvelt {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this, a huge page would mostly hold nothing.
constexpr std::size_t kLargeBuffer = kHugePage;

}  // namespace

void* AllocateReadBuffer(std::size_t size) {
  if (size < kLargeBuffer) return ::operator new(size);
  // Aligned, so that every huge page of the range lies inside it.
  void* buffer = ::operator new(size, std::align_val_t{kHugePage});
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Only advice: without transparent huge pages the buffer works as well.
  (void)::madvise(buffer, size, MADV_HUGEPAGE);
#endif
  return buffer;
}

void FreeReadBuffer(void* buffer, std::size_t size) noexcept {
  if (buffer == nullptr) return;
  if (size < kLargeBuffer) {
    // Unsized: clang declares the sized forms only with -fsized-deallocation.
    ::operator delete(buffer);
  } else {
    ::operator delete(buffer, std::align_val_t{kHugePage});
  }
}

void GiveBackReadBufferPages(void* buffer, std::size_t size, std::size_t from, std::size_t to) noexcept {
#if defined(__linux__) && defined(MADV_DONTNEED)
  // Only the large buffers are ours alone page by page; whole huge pages, so
  // that none is split.
  if (buffer == nullptr || size < kLargeBuffer) return;
  to = std::min(to, size);
  const std::size_t first = (from + kHugePage - 1) / kHugePage * kHugePage;
  const std::size_t last = to / kHugePage * kHugePage;
  if (first < last) (void)::madvise(static_cast<char*>(buffer) + first, last - first, MADV_DONTNEED);
#else
  (void)buffer, (void)size, (void)from, (void)to;
#endif
}

}  // namespace ranvelt
