// Bytes copied into blocks that never move, so that nothing is copied
// twice while they grow and views into them stay valid.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace ranvelt {

class ByteArena {
 public:
  explicit ByteArena(std::size_t blockSize) : blockSize_(blockSize) {}
  // Where the copy is; nullptr for no bytes.
  const char* Add(std::string_view bytes) {
    if (bytes.empty()) return nullptr;
    if (bytes.size() > free_) {
      const std::size_t size = std::max(blockSize_, bytes.size());
      blocks_.emplace_back(new char[size]);
      next_ = blocks_.back().get();
      free_ = size;
    }
    char* at = next_;
    std::memcpy(at, bytes.data(), bytes.size());
    next_ += bytes.size();
    free_ -= bytes.size();
    return at;
  }
  // Room for size bytes (at least one), to be written by the caller.
  char* Room(std::size_t size) {
    if (size > free_) {
      const std::size_t block = std::max(blockSize_, size);
      blocks_.emplace_back(new char[block]);
      next_ = blocks_.back().get();
      free_ = block;
    }
    char* at = next_;
    next_ += size;
    free_ -= size;
    return at;
  }
  void Clear() {
    blocks_ = std::vector<std::unique_ptr<char[]>>();
    next_ = nullptr;
    free_ = 0;
  }

 private:
  std::size_t blockSize_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  std::size_t free_ = 0;
};

}  // namespace ranvelt
