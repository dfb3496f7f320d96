// Times the StarDict and SQLite writers on made-up records of the benchmark
// database, phase by phase, the records made beforehand; writer_peak_mb is
// the peak resident memory above what the made records take (Linux).
//
//   ranvelt-writers-bench stardict [--level N] [--threads N] [--japanese] RECORDS OUT_DIR
//   ranvelt-writers-bench levels [--threads N] [--japanese] RECORDS
//   ranvelt-writers-bench sqlite RECORDS OUT.sqlite
//
// Prints lines of key=value pairs. --japanese makes the articles of the
// Japanese-to-Thai direction, one per Japanese headword.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench_records.h"
#include "output/html_text.h"
#include "output/sqlite_database.h"
#include "output/stardict.h"
#include "text/cp932.h"
#include "platform/file.h"

namespace {

using namespace ranvelt;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

struct Record {
  std::string thai, japanese, english, hinshi;
};

std::string ThaiUtf8(const std::vector<std::uint8_t>& tis) {
  Text t;
  for (const std::uint8_t b : tis) t.push_back(b >= 0xA1 ? static_cast<char16_t>(0x0E00 + b - 0xA0) : b);
  return ToUtf8(t);
}

Record Utf8Record(const bench::RawRecord& r) {
  const std::string hinshi(r.hinshi.begin(), r.hinshi.end());
  const bool ascii = std::all_of(hinshi.begin(), hinshi.end(), [](unsigned char c) { return c < 0x80; });
  return {ThaiUtf8(r.thai), ToUtf8(DecodeCp932(r.japanese)), std::string(r.english.begin(), r.english.end()),
          ascii ? hinshi : "【名】"};
}

// The Japanese headwords of a translation: split at either comma, trimmed.
std::vector<std::string> Headwords(const std::string& japanese) {
  std::vector<std::string> words;
  Text word;
  for (const char16_t c : FromUtf8(japanese + ",")) {
    if (c != u',' && c != u'\uFF0C') {
      word.push_back(c);
      continue;
    }
    const auto first = word.find_first_not_of(u" \u3000"), last = word.find_last_not_of(u" \u3000");
    if (first != Text::npos) words.push_back(ToUtf8(word.substr(first, last - first + 1)));
    word.clear();
  }
  return words;
}

std::string Article(std::string_view word, std::string_view translation, const Record& r) {
  std::string a = "<p><b>";
  AppendEscapedHtml(a, word);
  a += "</b> <i>";
  AppendEscapedHtml(a, r.hinshi);
  a += "</i> ";
  AppendEscapedHtml(a, translation);
  a += "<br><small>";
  AppendEscapedHtml(a, r.english);
  a += "</small></p>";
  return a;
}

bool ParseNumber(std::string_view text, std::uint64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

int Usage() {
  std::cerr << "usage: ranvelt-writers-bench stardict [--level N] [--threads N] [--japanese] RECORDS OUT_DIR\n"
               "       ranvelt-writers-bench levels [--threads N] [--japanese] RECORDS\n"
               "       ranvelt-writers-bench sqlite RECORDS OUT.sqlite\n";
  return 2;
}

void Commit(PendingOutput& output, std::uint64_t length) {
  output.Finish(length);
  output.Commit();
}

// The resident memory now and at its peak, in MB (Linux; 0 elsewhere).
struct Memory {
  double now = 0, peak = 0;
};
Memory ResidentMemory() {
  Memory m;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    const auto kib = [&] { return std::strtod(line.c_str() + line.find(':') + 1, nullptr) / 1024.0; };
    if (line.rfind("VmRSS:", 0) == 0) m.now = kib();
    if (line.rfind("VmHWM:", 0) == 0) m.peak = kib();
  }
  return m;
}

// The entries of either direction: (headword, article) in production order.
std::vector<std::pair<std::string, std::string>> Entries(std::uint64_t records, bool japanese) {
  bench::RecordGenerator generator(20050215);
  std::vector<std::pair<std::string, std::string>> entries;
  for (std::uint64_t i = 0; i < records; ++i) {
    const Record r = Utf8Record(generator.Next());
    if (!japanese) {
      entries.emplace_back(r.thai, Article(r.thai, r.japanese, r));
      continue;
    }
    for (const std::string& w : Headwords(r.japanese)) entries.emplace_back(w, Article(w, r.thai, r));
  }
  return entries;
}

int StarDict(std::uint64_t records, const std::filesystem::path& dir, const DictzipSettings& settings, unsigned threads,
             bool japanese) {
  // Made beforehand, so that time and memory are the writer's.
  const auto entries = Entries(records, japanese);
  std::uint64_t articleBytes = 0;
  for (const auto& e : entries) articleBytes += e.second.size();
  const Memory before = ResidentMemory();

  auto start = Clock::now();
  StarDictBuilder builder;
  for (const auto& [headword, article] : entries) builder.Add(headword, article);
  const double addMs = Ms(start);
  start = Clock::now();
  WorkPool pool(threads);
  builder.Prepare(pool, settings);
  const double prepareMs = Ms(start);

  start = Clock::now();
  FileSystem& fs = DefaultFileSystem();
  const StarDictPaths paths = StarDictFilePaths(dir / "bench.ifo");
  auto ifo = fs.BeginOutput(paths.ifo), idx = fs.BeginOutput(paths.idx), dict = fs.BeginOutput(paths.dict);
  const std::uint64_t dictBytes = builder.WriteDictionary(dict->file());
  Commit(*dict, dictBytes);
  Commit(*idx, builder.WriteIndex(idx->file(), pool));
  Commit(*ifo, builder.WriteIfo(ifo->file(), {"bench", "", "2024.05.01"}));
  const double writeMs = Ms(start);
  const Memory after = ResidentMemory();

  std::printf(
      "records=%llu entries=%zu headwords=%llu level=%d add_ms=%.1f prepare_ms=%.1f write_ms=%.1f "
      "articles_mb=%.1f dict_dz_mb=%.1f writer_peak_mb=%.1f\n",
      static_cast<unsigned long long>(records), entries.size(), static_cast<unsigned long long>(builder.wordCount()),
      settings.level, addMs, prepareMs, writeMs, articleBytes / 1e6, dictBytes / 1e6, after.peak - before.now);
  return 0;
}

// Every compression level on the articles as one block.
int Levels(std::uint64_t records, unsigned threads, bool japanese) {
  std::string articles;
  for (const auto& e : Entries(records, japanese)) articles += e.second;
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(articles.data()), articles.size());
  WorkPool pool(threads);
  for (int level = 1; level <= 9; ++level) {
    DictzipImage image;
    const auto start = Clock::now();
    image.Compress(pool, bytes, {.level = level});
    const double ms = Ms(start);
    std::printf("level=%d threads=%u ms=%.1f mb_s=%.0f size_percent=%.1f\n", level, threads, ms,
                articles.size() / 1e3 / ms, 100.0 * static_cast<double>(image.fileSize()) / articles.size());
  }
  return 0;
}

int Sqlite(std::uint64_t records, const std::filesystem::path& out) {
  bench::RecordGenerator generator(20050215);
  std::vector<Record> rows;
  rows.reserve(records);
  for (std::uint64_t i = 0; i < records; ++i) rows.push_back(Utf8Record(generator.Next()));
  const Memory before = ResidentMemory();

  const std::vector<std::string> columns = {"Thai", "Japanese", "English", "Hinshi"};
  auto start = Clock::now();
  SqliteDatabaseWriter db(columns);
  std::uint64_t valueBytes = 0;
  for (const Record& r : rows) {
    const std::string_view row[] = {r.thai, r.japanese, r.english, r.hinshi};
    db.AddRow(row);
    valueBytes += r.thai.size() + r.japanese.size() + r.english.size() + r.hinshi.size();
  }
  db.AddMeta("source", "bench.dbf");
  const double addMs = Ms(start);
  start = Clock::now();
  db.Finish();
  const double finishMs = Ms(start);
  start = Clock::now();
  auto output = DefaultFileSystem().BeginOutput(out);
  Commit(*output, db.WriteTo(output->file()));
  const double writeMs = Ms(start);
  const Memory after = ResidentMemory();
  std::printf("records=%llu add_ms=%.1f index_ms=%.1f write_ms=%.1f values_mb=%.1f file_mb=%.1f writer_peak_mb=%.1f\n",
              static_cast<unsigned long long>(records), addMs, finishMs, writeMs, valueBytes / 1e6,
              db.fileSize() / 1e6, after.peak - before.now);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::string_view mode = args.front();
  args.erase(args.begin());
  DictzipSettings settings;
  unsigned threads = 0;
  bool japanese = false;
  while (!args.empty() && args[0].starts_with("--")) {
    std::uint64_t n = 0;
    if (args[0] == "--japanese") {
      japanese = true;
      args.erase(args.begin());
    } else if (args.size() > 1 && args[0] == "--level" && ParseNumber(args[1], n) && n <= 9) {
      settings.level = static_cast<int>(n);
      args.erase(args.begin(), args.begin() + 2);
    } else if (args.size() > 1 && args[0] == "--threads" && ParseNumber(args[1], n)) {
      threads = static_cast<unsigned>(n);
      args.erase(args.begin(), args.begin() + 2);
    } else {
      return Usage();
    }
  }
  std::uint64_t records = 0;
  if (mode == "levels" && args.size() == 1) args.push_back("");
  if (args.size() != 2 || !ParseNumber(args[0], records)) return Usage();
  try {
    if (mode == "stardict") return StarDict(records, std::filesystem::path(args[1]), settings, threads, japanese);
    if (mode == "sqlite") return Sqlite(records, std::filesystem::path(args[1]));
    if (mode == "levels") return Levels(records, threads, japanese);
  } catch (const FileError& e) {
    std::cerr << e.what() << ": " << e.reason() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return Usage();
}
