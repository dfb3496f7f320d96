// The whole conversion: any bytes as the database, the first few bytes as
// the run's options and the progress point at which the run is cancelled,
// into real files in a private folder. Checked after every run: no
// temporary file is left; a cancelled or failed run leaves no output; a
// StarDict .idx agrees with its .ifo; a SQLite file passes integrity_check.
//
// Input: byte 0 direction and format, byte 1 encoding and flags, byte 2 the
// cancel point (0: never), byte 3 the book title's length; the title; the
// rest is the database file.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "database/dbf.h"
#include "database/memory_file_system.h"
#include "engine/conversion_run.h"
#include "engine/formats.h"
#include "output/stardict_files.h"
#include "platform/file.h"

namespace {

namespace fs = std::filesystem;
using namespace ranvelt;

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "conversion fuzz: %s\n", what);
  std::abort();
}

const fs::path& Folder() {
  static const fs::path folder = [] {
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    // Each worker of -fork is a process of its own, with a folder of its own,
    // made for each input and removed after it. A worker that was killed
    // leaves its folder to the next process that gets its number: cleared.
    fs::path f = base / ("ranvelt-conversion-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(f, ec);
    return f;
  }();
  return folder;
}

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The .ifo's lines as key and value.
std::map<std::string, std::string> IfoFields(const fs::path& path) {
  std::map<std::string, std::string> fields;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return fields;
}

std::uint64_t Number(const std::map<std::string, std::string>& fields, const std::string& key) {
  const auto it = fields.find(key);
  if (it == fields.end()) return 0;
  return std::stoull(it->second);
}

// Entries of an .idx (word, NUL, then 32-bit offset and size) or a .syn
// (word, NUL, 32-bit entry number); each checked against its limit.
std::uint64_t CountEntries(const std::vector<std::uint8_t>& bytes, std::size_t tail, std::uint64_t limit) {
  std::uint64_t count = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = at;
    while (end < bytes.size() && bytes[end] != 0) ++end;
    Check(end < bytes.size() && end > at, "a word of the .idx or .syn without its end, or empty");
    Check(end + 1 + tail <= bytes.size(), "an .idx or .syn entry cut short");
    const std::uint8_t* p = bytes.data() + end + 1;
    const std::uint32_t first = static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    if (tail == 8) {
      const std::uint32_t size = static_cast<std::uint32_t>(p[4]) << 24 | p[5] << 16 | p[6] << 8 | p[7];
      Check(std::uint64_t{first} + size <= limit, "an .idx entry past the end of the articles");
    } else {
      Check(first < limit, "a .syn entry naming no entry");
    }
    at = end + 1 + tail;
    ++count;
  }
  return count;
}

void CheckStarDict(const fs::path& target, bool synonyms) {
  const StarDictPaths paths = StarDictFilePaths(target);
  const auto ifo = IfoFields(paths.ifo);
  const std::vector<std::uint8_t> idx = ReadAll(paths.idx);
  Check(Number(ifo, "idxfilesize") == idx.size(), ".idx size differs from the .ifo's idxfilesize");
  // The articles are compressed: their end is not known here, only that
  // an entry's range fits 32 bits.
  const std::uint64_t words = CountEntries(idx, 8, std::uint64_t{1} << 32);
  Check(words == Number(ifo, "wordcount"), ".idx entry count differs from the .ifo's wordcount");
  Check(fs::exists(paths.dict), "no .dict.dz");
  if (synonyms) {
    Check(CountEntries(ReadAll(paths.syn), 4, words) == Number(ifo, "synwordcount"),
          ".syn entry count differs from the .ifo's synwordcount");
  }
}

void CheckSqlite(const fs::path& target) {
  sqlite3* db = nullptr;
  Check(sqlite3_open_v2(target.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK, "SQLite cannot open");
  sqlite3_stmt* st = nullptr;
  Check(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK, "integrity_check");
  Check(sqlite3_step(st) == SQLITE_ROW, "integrity_check gave no row");
  const auto* result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  Check(result != nullptr && std::string(result) == "ok", "integrity_check is not ok");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// Cancels at the chosen progress point of the phases that can stop.
class CancellingObserver : public RunObserver {
 public:
  CancellingObserver(ConversionRun*& run, int cancelAt) : run_(run), cancelAt_(cancelAt) {}
  void Started(DicType) override {}
  void Progress(RunPhase phase, std::int64_t percent) override {
    Check(percent >= 0 && percent <= 100, "a percentage outside 0-100");
    if (phase == RunPhase::Finishing) return;
    if (++points_ == cancelAt_) run_->cancelRequested = true;
  }
  void Failed(const RunFailure&) override { failed = true; }
  void Finished(const RunEnd&) override {}
  bool failed = false;

 private:
  ConversionRun*& run_;
  int cancelAt_;
  int points_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  ConversionOptions options;
  options.direction = (data[0] & 1) ? DicType::JapaneseToThai : DicType::ThaiToJapanese;
  options.format = static_cast<OutputFormat>((data[0] >> 1) % 8);  // 7: no format at all
  options.encoding = static_cast<OutputEncoding>(data[1] % 5);
  options.writeBom = data[1] & 0x08;
  options.includeEnglish = data[1] & 0x10;
  options.includePartOfSpeech = data[1] & 0x20;
  options.partOfSpeechInJapanese = data[1] & 0x40;
  options.japanesePartOfSpeechEnabled = data[1] & 0x80;
  const int cancelAt = data[2];
  const std::size_t titleLength = std::min<std::size_t>(data[3] % 32, size - 4);
  options.bookTitle = FromUtf8(std::string(reinterpret_cast<const char*>(data + 4), titleLength));
  const std::uint8_t* database = data + 4 + titleLength;
  const std::size_t databaseSize = size - 4 - titleLength;

  testing::MemoryFileSystem input;
  input.Add("THAIDIC.dbf", std::vector<std::uint8_t>(database, database + databaseSize));
  const LoadResult loaded = LoadDatabase(u"THAIDIC.dbf", input);
  if (!loaded.accepted()) return 0;

  fs::create_directories(Folder());
  const fs::path target = Folder() / "dict.out";
  ConversionRun* runPointer = nullptr;
  CancellingObserver observer(runPointer, cancelAt);
  ConversionRun run(observer, DefaultFileSystem());
  runPointer = &run;
  const auto outcome = run.RunConversion(loaded.database, options, "THAIDIC.dbf", target);

  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(Folder())) left.push_back(entry.path());
  for (const fs::path& p : left)
    Check(p.filename().string().find(".ranvelt-") == std::string::npos, "a temporary file was left");
  const std::vector<fs::path> outputs = OutputFilePaths(options, target);
  switch (outcome) {
    case RunOutcome::Completed:
      Check(!observer.failed, "completed after a failure");
      for (const fs::path& p : outputs) Check(fs::exists(p), "an output file is missing");
      Check(left.size() == outputs.size(), "files beside the output");
      if (options.format == OutputFormat::StarDict)
        CheckStarDict(target, options.direction == DicType::JapaneseToThai);
      if (options.format == OutputFormat::Sqlite) CheckSqlite(target);
      break;
    case RunOutcome::Cancelled:
      Check(left.empty(), "a cancelled run left a file");
      break;
    case RunOutcome::Failed:
      // Nothing in a private in-memory folder should make a small run fail.
      Check(false, "the run failed");
      break;
    case RunOutcome::NotStarted:
      Check(false, "an accepted database did not start");
      break;
  }
  fs::remove_all(Folder());
  return 0;
}
