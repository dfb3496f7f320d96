// What the build-time table generators share: writing their source file.
#pragma once

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ranvelt {

// Writes through a side file renamed at the end, so that a file cut short
// never looks like a finished one to the build. Throws std::runtime_error.
inline void WriteGeneratedFile(const std::filesystem::path& target, std::string_view text) {
  std::filesystem::path partial = target;
  partial += ".part";
  std::FILE* f = std::fopen(partial.string().c_str(), "wb");
  if (!f) throw std::runtime_error("cannot create " + partial.string());
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (std::fclose(f) != 0 || !written) {
    std::filesystem::remove(partial);
    throw std::runtime_error("cannot write " + partial.string());
  }
  std::filesystem::rename(partial, target);
}

}  // namespace ranvelt
