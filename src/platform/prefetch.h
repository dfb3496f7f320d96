// A hint that bytes will be read soon: asked for ahead of a walk through
// scattered memory, they are in the cache by the time it comes to them.
#pragma once

namespace ranvelt {

inline void Prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}

}  // namespace ranvelt
