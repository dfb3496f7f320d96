// The I/O floor of a conversion: reads the whole database file into memory,
// as the converter does, and writes as many bytes to the output path in
// writes of 16,384 bytes, the size of the converter's output buffer.
//
//   ranvelt-io-floor INPUT OUTPUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: ranvelt-io-floor INPUT OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "ranvelt-io-floor: cannot read " << argv[1] << '\n';
    return 1;
  }
  in.seekg(0, std::ios::end);
  const auto size = static_cast<std::size_t>(in.tellg());
  in.seekg(0);
  std::vector<char> data(size);
  in.read(data.data(), static_cast<std::streamsize>(size));
  if (!in) {
    std::cerr << "ranvelt-io-floor: cannot read " << argv[1] << '\n';
    return 1;
  }

  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) {
    std::cerr << "ranvelt-io-floor: cannot write " << argv[2] << '\n';
    return 1;
  }
  std::setvbuf(out, nullptr, _IONBF, 0);  // one system write per block
  constexpr std::size_t kBlock = 16384;
  for (std::size_t at = 0; at < size; at += kBlock) {
    const std::size_t n = size - at < kBlock ? size - at : kBlock;
    if (std::fwrite(data.data() + at, 1, n, out) != n) {
      std::cerr << "ranvelt-io-floor: cannot write " << argv[2] << '\n';
      return 1;
    }
  }
  if (std::fclose(out) != 0) {
    std::cerr << "ranvelt-io-floor: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
