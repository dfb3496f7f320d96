// What the build-time table generators share: their command line and the
// writing of their source file.
#pragma once

#include <cstdio>
#include <exception>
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

// The main of a generator `tool OUT.cpp`: writes what source() returns;
// 1 and a message on stderr when anything fails, 2 for a wrong command line.
template <typename Source>
int RunTableGenerator(int argc, char** argv, const char* tool, Source source) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.cpp\n", tool);
    return 2;
  }
  try {
    WriteGeneratedFile(argv[1], source());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", tool, e.what());
    return 1;
  }
  return 0;
}

}  // namespace ranvelt
