// A scratch file that stands for a console stream, read back in tests.
#pragma once

#include <cstdio>
#include <string>

namespace ranvelt::cli {

class Captured {
 public:
  Captured() : file_(std::tmpfile()) {}
  ~Captured() {
    if (file_ != nullptr) std::fclose(file_);
  }
  Captured(const Captured&) = delete;
  Captured& operator=(const Captured&) = delete;

  std::FILE* file() { return file_; }
  std::string Contents() {
    std::fflush(file_);
    std::rewind(file_);
    std::string out;
    char buf[512];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file_)) > 0) out.append(buf, n);
    return out;
  }

 private:
  std::FILE* file_;
};

}  // namespace ranvelt::cli
