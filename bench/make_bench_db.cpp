// Writes a dictionary database of any size for the benchmarks, record by
// record, so that a file of millions of records needs no more memory than
// one write buffer.
//
//   ranvelt-make-bench-db [--seed N] RECORD_COUNT OUT.dbf
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string_view>
#include <vector>

#include "bench_records.h"
#include "database/dbf.h"
#include "support/dbf_builder.h"

namespace {

bool ParseNumber(std::string_view text, std::uint64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

int Usage() {
  std::cerr << "usage: ranvelt-make-bench-db [--seed N] RECORD_COUNT OUT.dbf\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 20050215;
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "--seed") {
    if (!ParseNumber(args[1], seed)) return Usage();
    args.erase(args.begin(), args.begin() + 2);
  }
  std::uint64_t count = 0;
  if (args.size() != 2 || !ParseNumber(args[0], count) || count > 0x7FFFFFFF) return Usage();

  std::ofstream out{std::string(args[1]), std::ios::binary | std::ios::trunc};
  if (!out) {
    std::cerr << "ranvelt-make-bench-db: cannot write " << args[1] << '\n';
    return 1;
  }
  const auto write = [&out](const std::vector<std::uint8_t>& bytes) {
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };

  write(ranvelt::testing::BuildDbfHeader(static_cast<std::int64_t>(count)));
  ranvelt::bench::RecordGenerator generator(seed);
  std::vector<std::uint8_t> chunk;
  constexpr std::size_t kChunkRecords = 4096;
  chunk.reserve(kChunkRecords * ranvelt::kRecordSize);
  for (std::uint64_t i = 0; i < count; ++i) {
    const ranvelt::bench::RawRecord r = generator.Next();
    ranvelt::testing::AppendRecord(chunk, {r.thai, r.japanese, r.english, r.hinshi});
    if (chunk.size() >= kChunkRecords * ranvelt::kRecordSize) {
      write(chunk);
      chunk.clear();
    }
  }
  chunk.push_back(0x1A);  // end-of-file mark
  write(chunk);
  out.close();
  if (!out) {
    std::cerr << "ranvelt-make-bench-db: cannot write " << args[1] << '\n';
    return 1;
  }
  return 0;
}
