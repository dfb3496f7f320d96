// Writes a StarDict dictionary or an SQLite database from lines on standard
// input, through the real file layer, so that outside readers can check
// the files.
//
//   ranvelt-format-fixture stardict DIR/NAME.ifo
//     entry<TAB>HEADWORD<TAB>PIECE | synonym<TAB>WORD<TAB>HEADWORD
//     | info<TAB>bookname|description|date<TAB>VALUE
//   ranvelt-format-fixture sqlite OUT.sqlite|-
//     column<TAB>NAME | row<TAB>VALUE... | meta<TAB>KEY<TAB>VALUE
//
// Fields are UTF-8 with \t, \n, \r and \\ for a tab, a line feed, a
// carriage return and a backslash.
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "output/sqlite_database.h"
#include "output/stardict.h"
#include "platform/file.h"

namespace {

using namespace ranvelt;

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      fields.emplace_back();
    } else if (c == '\\' && i + 1 < line.size()) {
      const char e = line[++i];
      fields.back() += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

int StarDict(const std::filesystem::path& ifo) {
  StarDictBuilder builder;
  StarDictInfo info;
  for (std::string line; std::getline(std::cin, line);) {
    const auto f = Fields(line);
    if (f.size() != 3) throw std::invalid_argument("three fields a line: " + line);
    if (f[0] == "entry") builder.Add(f[1], f[2]);
    else if (f[0] == "synonym") builder.AddSynonym(f[1], f[2]);
    else if (f[0] == "info" && f[1] == "bookname") info.bookname = f[2];
    else if (f[0] == "info" && f[1] == "description") info.description = f[2];
    else if (f[0] == "info" && f[1] == "date") info.date = f[2];
    else throw std::invalid_argument("unknown line: " + line);
  }
  WorkPool pool;
  if (!builder.Prepare(pool)) return 1;

  // As a run does it: every file complete before any is put in place.
  FileSystem& fs = DefaultFileSystem();
  const StarDictPaths paths = StarDictFilePaths(ifo);
  std::vector<std::unique_ptr<PendingOutput>> outputs;
  const auto write = [&](const std::filesystem::path& path, auto&& writeFile) {
    outputs.push_back(fs.BeginOutput(path));
    outputs.back()->Finish(writeFile(outputs.back()->file()));
  };
  write(paths.ifo, [&](OutputFile& f) { return builder.WriteIfo(f, info); });
  write(paths.idx, [&](OutputFile& f) { return builder.WriteIndex(f, pool); });
  write(paths.dict, [&](OutputFile& f) { return builder.WriteDictionary(f); });
  if (builder.synonymCount() != 0) write(paths.syn, [&](OutputFile& f) { return builder.WriteSynonyms(f); });
  for (auto& o : outputs) o->Commit();
  return 0;
}

int Sqlite(const std::string& out) {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows, meta;
  for (std::string line; std::getline(std::cin, line);) {
    auto f = Fields(line);
    const std::string kind = f.front();
    f.erase(f.begin());
    if (kind == "column") columns.push_back(f.at(0));
    else if (kind == "row") rows.push_back(f);
    else if (kind == "meta") meta.push_back(f);
    else throw std::invalid_argument("unknown line: " + line);
  }
  SqliteDatabaseWriter db(columns);
  for (const auto& row : rows) {
    const std::vector<std::string_view> values(row.begin(), row.end());
    db.AddRow(values);
  }
  for (const auto& m : meta) db.AddMeta(m.at(0), m.at(1));
  if (!db.Finish()) return 1;

  FileSystem& fs = DefaultFileSystem();
  auto output = out == "-" ? fs.BeginStandardOutput() : fs.BeginOutput(out);
  output->Finish(db.WriteTo(output->file()));
  output->Commit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 2 && args[0] == "stardict") return StarDict(args[1]);
    if (args.size() == 2 && args[0] == "sqlite") return Sqlite(args[1]);
  } catch (const FileError& e) {
    std::cerr << e.what() << ": " << e.reason() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  std::cerr << "usage: ranvelt-format-fixture stardict DIR/NAME.ifo | sqlite OUT.sqlite|- < LINES\n";
  return 2;
}
