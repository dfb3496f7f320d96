// Runs the built ranvelt-convert with its output redirected to files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/collation_library.h"
#include "platform/shared_library.h"
#include "platform/sqlite_library.h"
#include "platform/zlib_library.h"
#include "support/dbf_builder.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>
#endif

namespace ranvelt::cli {
namespace {

namespace fs = std::filesystem;
using ranvelt::testing::BuildDbf;
using ranvelt::testing::Cp932Bytes;
using ranvelt::testing::DbfLayout;
using ranvelt::testing::ReadBytes;
using ranvelt::testing::RecordSpec;
using ranvelt::testing::Tis620;
using ranvelt::testing::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

// What one run of the program left behind. On POSIX the exit code is -1 when the command did not
// end by a normal exit.
struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Makes one shell word of the text. In POSIX quotes a single quote cannot be escaped, so the
// quoting is closed, an escaped quote added and the quoting opened again: it's becomes 'it'\''s'.
// The Windows form escapes nothing, so the text must not contain a double quote.
std::string Quote(const std::string& s) {
#ifdef _WIN32
  return "\"" + s + "\"";
#else
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
#endif
}

std::string ReadText(const fs::path& p) {
  const Bytes b = ReadBytes(p);
  return {b.begin(), b.end()};
}

struct Record {
  std::u16string thai, japanese, english, hinshi;
};

// The contents of thai.dbf in each test. Expected dictionaries are built from this table, but the
// 3 in the expected messages is written out, so a change in the number of records must be made
// there too.
const Record kRecords[] = {
    {u"แมว", u"猫", u"cat", u"n"},
    {u"หมา", u"犬", u"dog", u"n"},
    {u"กิน", u"食べる", u"eat", u"v"},
};

// Gives each test a folder of its own with a fresh thai.dbf, and runs the program through the
// shell with its three standard streams redirected. The captured output lies in that same folder,
// which matters to tests that list the folder's files.
class ConvertProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name together keep the folders of different tests apart; what an earlier run
    // left there is removed first.
    dir_ = fs::path(RANVELT_TEST_TMP) / (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    input_ = dir_ / "thai.dbf";
    std::vector<RecordSpec> specs;
    for (const Record& r : kRecords) specs.push_back(RecordSpec::FromText(r.thai, r.japanese, r.english, r.hinshi));
    WriteBytes(input_, BuildDbf(specs));
  }

  // environment: assignments put before the command, as a POSIX shell takes them.
  Result Run(const std::vector<std::string>& args, const std::string& input = NullDevice(),
             const std::string& environment = {}) {
    // The environment goes in unquoted, because the shell would take a quoted assignment for the
    // name of a command. A caller must quote the value itself.
    std::string command = (environment.empty() ? "" : environment + " ") + Quote(RANVELT_CONVERT);
    for (const auto& a : args) command += " " + Quote(a);
    const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
    // Standard input is the null device unless a test names a file, so a run that reads it meets
    // the end at once. The redirections empty both output files first, so a result holds the text
    // of one run only.
    command += " <" + Quote(input) + " >" + Quote(out.string()) + " 2>" + Quote(err.string());
#ifdef _WIN32
    command = "\"" + command + "\"";  // cmd strips one pair of outer quotes
#endif
    const int status = std::system(command.c_str());
    Result r;
#ifdef _WIN32
    r.exitCode = status;
#else
    // On POSIX std::system returns a wait status, from which the exit code has to be extracted.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    r.out = ReadText(out);
    r.err = ReadText(err);
    return r;
  }

  // Static because it serves as a default argument of Run, where a non-static member cannot be
  // called.
  static std::string NullDevice() {
#ifdef _WIN32
    return "NUL";
#else
    return "/dev/null";
#endif
  }

  std::string In() const { return input_.string(); }
  // The names of temporary files in the test's folder.
  std::vector<std::string> TemporaryFiles() const {
    // The signal test also calls this while the program runs: the first name found shows that
    // writing has begun.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().find(".ranvelt-") != std::string::npos)
        names.push_back(e.path().filename().string());
    return names;
  }
  // Records that differ from each other, made quickly.
  static Bytes BigDatabase(int records) {
    // The header is made for the given number of records, then one prepared record is appended
    // that many times with a changed number in it.
    Bytes bytes = ranvelt::testing::BuildDbfHeader(records);
    // Room is taken once to avoid repeated copying while the data grows: 200000 records ask for
    // 33,400,000 bytes beyond the header.
    bytes.reserve(bytes.size() + static_cast<std::size_t>(records) * 167);
    std::vector<std::uint8_t> record;
    ranvelt::testing::AppendRecord(record, RecordSpec::FromText(u"แมว", u"", u"cat 'x'", u"n"));
    for (int i = 0; i < records; ++i) {
      const std::string japanese = std::to_string(i);
      // Overwrites the digits in place without clearing the old ones. That works because i only
      // grows, so a number is never shorter than the one before it: 10 covers the 9 completely.
      std::copy(japanese.begin(), japanese.end(), record.begin() + 46);
      bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
  }
  std::string At(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
  fs::path input_;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(ConvertProgram, ExitStatusesAndMessages) {
  // Two ordinary records under a version byte that the program refuses, so the error comes from
  // the header and not from the data.
  WriteBytes(dir_ / "not-dbase.dbf", BuildDbf({RecordSpec::FromText(u"แมว", u"猫", u"cat", u"n"),
                                               RecordSpec::FromText(u"หมา", u"犬", u"dog", u"n")},
                                              DbfLayout{.version = 0x30}));
  // The expected text may stand anywhere in standard error. Status 2 goes with a command line that
  // cannot be used, status 1 with files that cannot be read or written.
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string mentions;
  };
  const std::string out = At("out.txt");
  const Case cases[] = {
      {{"--bogus", In(), out}, 2, "不明なオプションです: --bogus\n使い方: ranvelt-convert"},
      {{In()}, 2, "出力ファイルを指定してください"},
      {{"-f", "xml", In(), out}, 2, "\"xml\""},
      {{At("missing.dbf"), out}, 1, "入力ファイルが見つかりません: " + At("missing.dbf")},
      {{At("not-dbase.dbf"), out}, 1, "ranvelt-convert: このファイルは dBASE III 互換のデータベースファイルではありません。"},
      {{In(), At("no-folder/out.txt")}, 1, "ranvelt-convert: "},  // the output cannot be created
      {{"--info", At("not-dbase.dbf")}, 1, "dBASE III 互換"},
      {{"--info", At("missing.dbf")}, 1, "見つかりません"},
      // Quiet keeps the errors.
      {{"-q", "--bogus", In(), out}, 2, "不明なオプションです: --bogus"},
      {{"-q", At("not-dbase.dbf"), out}, 1, "dBASE III 互換"},
      {{"-q", In(), At("no-folder/out.txt")}, 1, "ranvelt-convert: "},
  };
  // Copied to a vector so that the POSIX cases can be added to the common ones.
  std::vector<Case> all(std::begin(cases), std::end(cases));
#ifndef _WIN32
  // Refused at once instead of waiting for a writer.
  ASSERT_EQ(::mkfifo(At("pipe.dbf").c_str(), 0600), 0);
  all.push_back({{At("pipe.dbf"), out}, 1, "データベースファイルを開けませんでした。\n（理由：通常のファイルではありません（名前付きパイプです））"});
  all.push_back({{"/dev/null", out}, 1, "（理由：通常のファイルではありません（デバイスです））"});
#endif
  for (const Case& c : all) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.front() << "\n" << r.err;
    EXPECT_TRUE(Has(r.err, c.mentions)) << c.args.front() << "\n" << r.err;
    EXPECT_EQ(r.out, "") << c.args.front();
    // The folder starts without this file and it is never removed in the loop, so a case that
    // created it would fail here.
    EXPECT_FALSE(fs::exists(out)) << c.args.front();
  }
}

TEST_F(ConvertProgram, HelpAndVersionGoToStandardOutput) {
  Result r = Run({"--version"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "ranvelt-convert 1.0.0\n");
  EXPECT_EQ(r.err, "");
  r = Run({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Has(r.out, "使い方: ranvelt-convert")) << r.out;
  EXPECT_TRUE(Has(r.out, "--encoding tis-sjis|utf8|utf16|utf16be|thaifont")) << r.out;
  EXPECT_EQ(r.err, "");
  const Result h = Run({"-h"});
  EXPECT_EQ(h.exitCode, 0);
  EXPECT_EQ(h.out, r.out);
}

// The language: --lang, else LANGUAGE, LC_ALL, LC_MESSAGES and LANG; every
// message of the parse is in it, even one before --lang.
TEST_F(ConvertProgram, MessagesInTheLanguageAskedFor) {
#ifdef _WIN32
  GTEST_SKIP() << "the variables are set the POSIX shell's way; tests/windows/run.sh asks with --lang";
#endif
  const std::string missing = (dir_ / "missing.dbf").string();
  struct Case {
    std::string environment;
    std::vector<std::string> args;
    std::string expected;  // the start of standard error
  };
  const Case cases[] = {
      {"LANGUAGE= LANG=C", {"--info", missing}, "ranvelt-convert: 入力ファイルが見つかりません: "},
      {"LANGUAGE= LANG=en_US.UTF-8", {"--info", missing}, "ranvelt-convert: Input file not found: "},
      {"LANGUAGE= LC_ALL=th_TH.UTF-8 LANG=en_US.UTF-8", {"--info", missing}, "ranvelt-convert: ไม่พบไฟล์ต้นฉบับ: "},
      {"LANGUAGE=fr:th LANG=en_US.UTF-8", {"--info", missing}, "ranvelt-convert: ไม่พบไฟล์ต้นฉบับ: "},
      {"LANGUAGE= LANG=en_US.UTF-8", {"--lang", "ja", "--info", missing}, "ranvelt-convert: 入力ファイルが見つかりません: "},
      {"", {"--bogus", "--lang=en"}, "ranvelt-convert: unknown option: --bogus\nUsage: ranvelt-convert"},
      {"", {"--lang", "xx", In(), "out.txt"},
       "ranvelt-convert: --lang の値が正しくありません: \"xx\"（ja、en、th のいずれかを指定してください）"},
      {"LANGUAGE=en", {"--lang", "th", "-f", "stardict", In(), "-"}, "ranvelt-convert: พจนานุกรม StarDict ประกอบด้วยหลายไฟล์"},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args, NullDevice(), c.environment);
    EXPECT_EQ(r.err.substr(0, c.expected.size()), c.expected) << c.environment << "\n" << r.err;
  }
  Result r = Run({"--lang", "en", "--info", In()});
  EXPECT_EQ(r.out, "File information:  Records: 3   Updated: Feb 15, 2005\n");
  // Thai dates count the years of the Buddhist Era.
  r = Run({"--lang", "th", "--info", In()});
  EXPECT_EQ(r.out, "ข้อมูลไฟล์:  จำนวนระเบียน 3   ปรับปรุงเมื่อ 15 ก.พ. 2548\n");
  r = Run({"--lang=th", "--help"});
  EXPECT_NE(r.out.find("ตัวเลือก:"), std::string::npos);
  EXPECT_NE(r.out.find("--lang ja|en|th"), std::string::npos);
}

TEST_F(ConvertProgram, InfoPrintsTheInformationLine) {
  const Result r = Run({"--info", In()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The count is the number of kRecords; the date comes from the header that BuildDbf wrote.
  EXPECT_EQ(r.out, "ファイル情報：　レコード数 = 3　最終更新日 = 2005年2月15日\n");
  EXPECT_EQ(r.err, "");
}

// Refused before anything is written: the input keeps its bytes.
TEST_F(ConvertProgram, RefusesEveryNameOfTheInputAsOutput) {
  const Bytes before = ReadBytes(input_);
  // The folder must exist, as POSIX resolves sub/.. by really going through sub.
  fs::create_directories(dir_ / "sub");
  std::vector<std::string> names = {In(), (dir_ / "sub" / ".." / "thai.dbf").string()};
  std::error_code ec;
  // With the error code a refused link does not throw, and the test goes on with the other names.
  fs::create_symlink(input_, dir_ / "link.dbf", ec);
  if (!ec) names.push_back(At("link.dbf"));  // Windows may refuse links
  for (const std::string& name : names) {
    const Result r = Run({"-q", In(), name});
    EXPECT_EQ(r.exitCode, 2) << name;
    EXPECT_EQ(r.err, "ranvelt-convert: 変換後のファイル名は変換前のファイル名と違うものを指定してください\n") << name;
    EXPECT_EQ(ReadBytes(input_), before) << name;
  }
  // A StarDict output is several files: dict.ifo comes with dict.idx.
  const fs::path idx = dir_ / "dict.idx";
  // The named output differs from the input here; the clash is with a companion file of that
  // output.
  fs::copy_file(input_, idx);
  const Result r = Run({"-q", "-f", "stardict", idx.string(), At("dict.ifo")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(Has(r.err, "違うものを指定してください")) << r.err;
  EXPECT_EQ(ReadBytes(idx), before);
  EXPECT_FALSE(fs::exists(dir_ / "dict.ifo"));
}

// Joins into a new buffer, so the variable being assigned may also be one of the parts.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Writes the low byte of each code unit first: U+732B becomes 2B 73. A surrogate pair is written
// as its two units in order.
Bytes Utf16Le(std::u16string_view s) {
  Bytes out;
  for (char16_t c : s) {
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return out;
}

// The expected pdic output for a run without English and part of speech: for each record the Thai
// text in TIS-620, the byte A0 and a line end, then the Japanese text in CP932 and a line end.
// Runs compared with it need both --no-english and --no-pos.
Bytes PdicOfTheRecords() {
  Bytes pdic;
  for (const Record& r : kRecords)
    pdic = Concat({pdic, Tis620(r.thai), {0xA0, 0x0D, 0x0A}, Cp932Bytes(r.japanese), {0x0D, 0x0A}});
  return pdic;
}

TEST_F(ConvertProgram, WritesTheDictionaryAndReportsOnStandardError) {
  struct Case {
    std::vector<std::string> options;
    Bytes expected;
    std::string err = "ranvelt-convert: 3 個のレコードを変換しました。\n";
  };
  const Bytes pdic = PdicOfTheRecords();
  Bytes tsv16 = {0xFF, 0xFE};  // UTF-16 selected: chkBOM ticked
  for (const Record& r : kRecords) tsv16 = Concat({tsv16, Utf16Le(r.thai + u"\t" + r.japanese + u"\r\n")});
  // A case that names no message expects the count. In the last one the short options are run
  // together: -qftsv means -q and -f with the value tsv.
  const Case cases[] = {
      {{"--no-english", "--no-pos"}, pdic},
      {{"-f", "tsv", "--encoding=utf16", "--no-english", "--no-pos"}, tsv16},
      // Quiet and successful: not a word.
      {{"-qftsv", "-e", "utf16", "--no-english", "--no-pos"}, tsv16, ""},
  };
  const fs::path out = dir_ / "out.txt";
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back(In());
    args.push_back(out.string());
    const Result r = Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadBytes(out), c.expected) << c.options.front();
    EXPECT_EQ(r.out, "");
    // stderr is a file here: the count, and no progress bar.
    EXPECT_EQ(r.err, c.err);
  }
}

// "-" reads the database from standard input and writes the dictionary to
// standard output; the messages stay on standard error.
TEST_F(ConvertProgram, DashIsStandardInputAndOutput) {
  const std::string file = At("out.txt");
  const struct {
    std::string input, output;
  } cases[] = {{"-", file}, {In(), "-"}, {"-", "-"}};
  for (const auto& c : cases) {
    fs::remove(file);
    const Result r = Run({"--no-english", "--no-pos", c.input, c.output}, In());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "ranvelt-convert: 3 個のレコードを変換しました。\n");
    const Bytes written = c.output == "-" ? Bytes(r.out.begin(), r.out.end()) : ReadBytes(file);
    EXPECT_EQ(written, PdicOfTheRecords()) << c.input << " " << c.output;
    EXPECT_EQ(fs::exists(file), c.output != "-");
  }
  const Result info = Run({"--info", "-"}, In());
  EXPECT_EQ(info.out, "ファイル情報：　レコード数 = 3　最終更新日 = 2005年2月15日\n");
#ifdef __linux__
  // The system's link to standard output, here a file: the file it leads to
  // gets the dictionary, and the link stays what it was.
  const Result linked = Run({"--no-english", "--no-pos", In(), "/dev/stdout"});
  EXPECT_EQ(linked.exitCode, 0) << linked.err;
  EXPECT_EQ(Bytes(linked.out.begin(), linked.out.end()), PdicOfTheRecords());
  EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
#endif
}

#ifdef __linux__
// File names are bytes: neither name needs to be UTF-8.
TEST_F(ConvertProgram, NamesThatAreNoUtf8AreUsedExactly) {
  const fs::path input = dir_ / fs::path("in\xff.dbf"), output = dir_ / fs::path("out\xfe.txt");
  fs::copy_file(input_, input);
  const Result r = Run({"--no-english", "--no-pos", input.string(), output.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadBytes(output), PdicOfTheRecords());
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"in\xff.dbf", "out\xfe.txt", "stderr.txt", "stdout.txt", "thai.dbf"}));
}
#endif

#ifndef _WIN32
// A signal in the middle of a run of the real program: it stops at the next
// progress point, removes its temporary file and leaves the old output.
TEST_F(ConvertProgram, SignalMidRunKeepsTheOldOutput) {
  const fs::path target = dir_ / "out.sql";
  const Bytes old = {'o', 'l', 'd'};
  const struct {
    int signal, status;
  } cases[] = {{SIGTERM, 143}, {SIGHUP, 129}, {SIGINT, 130}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    WriteBytes(target, old);
    int status = 0;
    // A machine fast enough to finish before the signal tries again with
    // twice the records.
    for (int records = 200000; records <= 1600000; records *= 2) {
      const fs::path db = dir_ / "big.dbf";
      WriteBytes(db, BigDatabase(records));
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        const int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
        ::execl(RANVELT_CONVERT, RANVELT_CONVERT, "-q", "-f", "sql", "-e", "utf16", db.c_str(), target.c_str(),
                static_cast<char*>(nullptr));
        _exit(127);
      }
      bool signalled = false;
      while (::waitpid(child, &status, WNOHANG) == 0) {
        if (!TemporaryFiles().empty()) {
          ::kill(child, c.signal);
          signalled = true;
          break;
        }
        ::usleep(500);
      }
      if (signalled) {
        ASSERT_EQ(::waitpid(child, &status, 0), child);
      }
      fs::remove(db);
      if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) break;
      WriteBytes(target, old);
    }
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_TRUE(TemporaryFiles().empty());
  }
}
#endif

#ifdef __linux__
// ---- Stops at the weak moments, the real program ---------------------------

// The program started with its output and errors in files; environment
// assignments are set in the child only. Input from inputFd, or none.
pid_t Start(const fs::path& dir, const std::vector<std::string>& args, const std::vector<std::string>& environment = {},
            int inputFd = -1) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  const int out = ::open((dir / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = ::open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int in = inputFd >= 0 ? inputFd : ::open("/dev/null", O_RDONLY);
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  for (const std::string& assignment : environment) ::putenv(const_cast<char*>(assignment.c_str()));
  std::vector<char*> argv = {const_cast<char*>(RANVELT_CONVERT)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(RANVELT_CONVERT, argv.data());
  _exit(127);
}

int Wait(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

// Two stop signals of different kinds, so that the second is not merged
// into the first while that one is pending.
void SendTwoStopSignals(pid_t child) {
  ::kill(child, SIGINT);
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ::kill(child, SIGTERM);
}

// Polls until done says so or the child has ended; true in the first case.
bool WaitFor(pid_t child, const std::function<bool()>& done) {
  for (;;) {
    if (done()) return true;
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0)
      return false;
  }
}

std::int64_t ModifiedAt(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// A target with a second name is rewritten in place. Signals sent the
// moment its time stamp changes (the copy has begun) wait until the copy is
// done; SIGKILL there leaves the old bytes in a copy of their own.
TEST_F(ConvertProgram, InPlaceRewriteIsNeverLeftHalfDone) {
  const fs::path db = dir_ / "big.dbf", target = dir_ / "out.sql", reference = dir_ / "reference.sql";
  WriteBytes(db, BigDatabase(300000));
  const std::vector<std::string> options = {"-q", "-f", "sql", "-e", "utf16"};
  std::vector<std::string> args = options;
  args.insert(args.end(), {db.string(), reference.string()});
  ASSERT_EQ(Wait(Start(dir_, args)), 0);
  const Bytes expected = ReadBytes(reference);
  const Bytes old(3'000'000, 'o');
  args.back() = target.string();

  for (const bool kill : {false, true}) {
    SCOPED_TRACE(kill ? "SIGKILL" : "two stop signals");
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().starts_with(".out.sql.")) fs::remove(e.path());
    fs::remove(dir_ / "link.sql");
    WriteBytes(target, old);
    fs::create_hard_link(target, dir_ / "link.sql");
    fs::last_write_time(target, fs::file_time_type::clock::now() - std::chrono::hours(24));
    const std::int64_t before = ModifiedAt(target);
    const pid_t child = Start(dir_, args);
    ASSERT_TRUE(WaitFor(child, [&] { return ModifiedAt(target) != before; })) << "ended before the rewrite";
    if (kill) {
      ::kill(child, SIGKILL);
    } else {
      SendTwoStopSignals(child);
    }
    const int status = Wait(child);
    EXPECT_EQ(fs::hard_link_count(target), 2u);
    std::vector<fs::path> copies;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().starts_with(".out.sql.ranvelt-") && e.path().extension() == ".old")
        copies.push_back(e.path());
    if (kill) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
      // Killed in the middle: the old bytes are in their copy.
      ASSERT_EQ(copies.size(), 1u);
      EXPECT_TRUE(ReadBytes(copies[0]) == old);
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
      EXPECT_TRUE(ReadBytes(target) == expected) << "half rewritten";
      EXPECT_TRUE(copies.empty());
    }
  }
}

// The four files of a StarDict output put in place over an older set, on a
// disk whose every sync is slow. Signals between the renames wait until
// all are in; SIGKILL there leaves a set without its .ifo, which no reader
// loads, and the next run completes it.
TEST_F(ConvertProgram, StarDictSetIsNeverHalfOldHalfNew) {
  const fs::path old = dir_ / "old", fresh = dir_ / "fresh", target = dir_ / "dict";
  const std::vector<std::string> extensions = {".ifo", ".idx", ".dict.dz", ".syn"};
  const auto run = [&](const fs::path& folder, const std::vector<std::string>& environment = {}) {
    fs::create_directories(folder);
    return Start(dir_, {"-q", "-f", "stardict", "-d", "japanese-thai", In(), (folder / "dict.ifo").string()},
                 environment);
  };
  // Two sets that differ in every file, synonyms (of katakana) included.
  const fs::path oldDb = dir_ / "old.dbf";
  WriteBytes(oldDb, BuildDbf({RecordSpec::FromText(u"น้ำ", u"水，ミズ", u"water", u"n"),
                              RecordSpec::FromText(u"ไฟ", u"火", u"fire", u"n")}));
  WriteBytes(input_, BuildDbf({RecordSpec::FromText(u"แมว", u"猫，ネコ", u"cat", u"n"),
                               RecordSpec::FromText(u"หมา", u"犬，イヌ", u"dog", u"n"),
                               RecordSpec::FromText(u"กิน", u"食べる", u"eat", u"v")}));
  fs::create_directories(old);
  ASSERT_EQ(Wait(Start(dir_, {"-q", "-f", "stardict", "-d", "japanese-thai", oldDb.string(),
                              (old / "dict.ifo").string()})),
            0);
  ASSERT_EQ(Wait(run(fresh)), 0);
  const auto read = [&](const fs::path& folder) {
    std::vector<Bytes> files;
    for (const std::string& e : extensions) files.push_back(ReadBytes(folder / ("dict" + e)));
    return files;
  };
  const std::vector<Bytes> oldSet = read(old), newSet = read(fresh);
  for (std::size_t i = 0; i < extensions.size(); ++i) ASSERT_NE(oldSet[i], newSet[i]) << extensions[i];

  const std::vector<std::string> slow = {std::string("LD_PRELOAD=") + RANVELT_SLOW_FSYNC};
  for (const bool kill : {false, true}) {
    SCOPED_TRACE(kill ? "SIGKILL" : "two stop signals");
    fs::remove_all(target);
    fs::copy(old, target);
    const pid_t child = run(target, slow);
    // The old .ifo goes first: the commit has begun.
    ASSERT_TRUE(WaitFor(child, [&] { return !fs::exists(target / "dict.ifo"); })) << "ended before the commit";
    if (kill) {
      ::kill(child, SIGKILL);
    } else {
      SendTwoStopSignals(child);
    }
    Wait(child);
    if (!kill) {
      EXPECT_TRUE(read(target) == newSet) << "not the new set";
      continue;
    }
    EXPECT_FALSE(fs::exists(target / "dict.ifo")) << "a set with an .ifo after a kill between the renames";
    ASSERT_EQ(Wait(run(target)), 0);
    EXPECT_TRUE(read(target) == newSet);
    for (const auto& e : fs::directory_iterator(target))
      EXPECT_FALSE(e.path().filename().string().find(".ranvelt-") != std::string::npos) << e.path();
  }
}

// What a killed run leaves is removed by the next run to the same output.
TEST_F(ConvertProgram, TemporaryFilesOfAKilledRunGoWithTheNextRun) {
  const fs::path db = dir_ / "big.dbf", target = dir_ / "out.sql";
  WriteBytes(db, BigDatabase(400000));
  const pid_t child = Start(dir_, {"-q", "-f", "sql", "-e", "utf16", db.string(), target.string()});
  ASSERT_TRUE(WaitFor(child, [&] {
    const auto names = TemporaryFiles();
    std::error_code ec;
    return !names.empty() && fs::file_size(dir_ / names[0], ec) > 0 && !ec;
  }));
  ::kill(child, SIGKILL);
  Wait(child);
  ASSERT_EQ(TemporaryFiles().size(), 1u);
  const Result r = Run({"-q", "--no-english", "--no-pos", In(), target.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(TemporaryFiles().empty());
  EXPECT_EQ(ReadBytes(target), PdicOfTheRecords());
}

// Standard input is read as far as the header says: a database followed by
// more bytes, even endless ones, converts as a file would; what is no
// database is refused at its first bytes. A first Ctrl-C while the read
// waits stops the program with 130.
TEST_F(ConvertProgram, StandardInputIsReadToWhatTheHeaderSays) {
  const std::string file = At("out.txt");
  const struct {
    const char* name;
    std::string command;  // writes the input
    int exitCode;
    const char* mentions;
  } cases[] = {
      {"extra bytes", "cat " + Quote(In()) + "; printf 'extra bytes'", 0, "3 個のレコードを変換しました"},
      {"endless bytes after it", "cat " + Quote(In()) + "; cat /dev/zero", 0, "3 個のレコードを変換しました"},
      {"endless zero bytes", "cat /dev/zero", 1, "dBASE III 互換"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file);
    const std::string command = "(" + c.command + ") 2>/dev/null | timeout 60 " + Quote(RANVELT_CONVERT) +
                                " --no-english --no-pos - " + Quote(file) + " 2>" + Quote(At("stderr.txt"));
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.exitCode);
    EXPECT_TRUE(Has(ReadText(dir_ / "stderr.txt"), c.mentions)) << ReadText(dir_ / "stderr.txt");
    if (c.exitCode == 0) {
      EXPECT_EQ(ReadBytes(file), PdicOfTheRecords());
    }
  }

  // Half a database, then nothing more for now.
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const pid_t child = Start(dir_, {"-", file}, {}, pipe[0]);
  ::close(pipe[0]);
  const Bytes db = ReadBytes(input_);
  ASSERT_EQ(::write(pipe[1], db.data(), 200), 200);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(child, SIGINT);
  const int status = Wait(child);
  ::close(pipe[1]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
  EXPECT_TRUE(Has(ReadText(dir_ / "stderr.txt"), "変換を中止しました。")) << ReadText(dir_ / "stderr.txt");
}

// Several files need a folder: a device, a pipe or a socket as the target
// of a StarDict output is refused, and nothing is made beside it.
TEST_F(ConvertProgram, MultiFileOutputsRefuseWhatIsNoFile) {
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path socket = dir_ / "socket";
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const struct {
    fs::path target;
    const char* reason;
  } cases[] = {
      {"/dev/null", "デバイスです"},
      {fifo, "名前付きパイプです"},
      {socket, "ソケットです"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const Result r = Run({"-q", "-f", "stardict", In(), c.target.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Has(r.err, c.reason)) << r.err;
    EXPECT_TRUE(Has(r.err, "複数のファイルからなる形式は通常のファイルにしか書き出せません")) << r.err;
    for (const char* e : {".ifo", ".idx", ".dict.dz"}) {
      fs::path beside = c.target;
      beside += e;
      EXPECT_FALSE(fs::exists(beside)) << beside;
    }
  }

  // A socket as the input has its own reason, not the system's "no such device".
  const Result r = Run({socket.string(), At("out.txt")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Has(r.err, "（理由：通常のファイルではありません（ソケットです））")) << r.err;
  ::close(fd);
}

// The message names the file of the set that failed.
TEST_F(ConvertProgram, AFailingStarDictFileIsNamed) {
  fs::create_directories(dir_ / "dict.idx");
  const Result r = Run({"-q", "-f", "stardict", In(), At("dict.ifo")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Has(r.err, At("dict.idx") + "\n")) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "dict.ifo"));
}

// As root, a link that another user put in /tmp-like folder is refused for
// every file of the set; nothing is written anywhere.
TEST_F(ConvertProgram, PlantedLinkForAnyFileOfTheSetIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to plant a link as another user";
  const fs::path base = fs::temp_directory_path() / ("ranvelt-cli-test-" + std::to_string(::getpid()));
  fs::remove_all(base);
  fs::create_directories(base / "sticky");
  fs::create_directories(base / "secret");
  fs::permissions(base, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(base / "sticky", fs::perms::all | fs::perms::sticky_bit);
  fs::permissions(base / "secret", fs::perms::owner_all);
  const Bytes kept = {'k', 'e', 'p', 't'};
  WriteBytes(base / "secret" / "file", kept);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
    _exit(::symlink((base / "secret" / "file").c_str(), (base / "sticky" / "dict.idx").c_str()) == 0 ? 0 : 3);
  }
  ASSERT_EQ(Wait(child), 0);
  const Result r = Run({"-q", "-f", "stardict", In(), (base / "sticky" / "dict.ifo").string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Has(r.err, "シンボリックリンク")) << r.err;
  EXPECT_TRUE(Has(r.err, (base / "sticky" / "dict.idx").string())) << r.err;
  EXPECT_EQ(ReadBytes(base / "secret" / "file"), kept);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(base / "sticky")) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"dict.idx"});
  fs::remove_all(base);
}
#endif

TEST_F(ConvertProgram, JapaneseThaiShowsTheCautionAndCountUnlessQuiet) {
  const std::string out = At("out.txt");
  Result r = Run({"-d", "japanese-thai", In(), out});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "ranvelt-convert: 日-タイ辞書は、Velmar氏の元データ（タイ-日）から機械的に生成するため、\n"
                         "必ずしも正確な辞書とはならないことにご注意ください。\n"))
      << r.err;
  EXPECT_TRUE(Has(r.err, " 個の日本語-タイ語データを作成しました。\n")) << r.err;
  // Standard error is a file in these runs, so no bar with its percentage may appear.
  EXPECT_FALSE(Has(r.err, "%")) << r.err;
  EXPECT_TRUE(fs::exists(out));

  r = Run({"-q", "-d", "japanese-thai", In(), out});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
}

#ifdef __linux__
// Stand-ins that the loader finds first and refuses, as it would a damaged
// or missing library.
TEST_F(ConvertProgram, ALibraryThatCannotBeLoadedFailsOnlyTheRunsThatNeedIt) {
  if (!kLibrariesLoadOnDemand) GTEST_SKIP() << "the libraries are linked in";
  const fs::path standIns = dir_ / "unloadable";
  fs::create_directories(standIns);
  for (const char* file : {kCollationLibraryFile, kSqliteLibraryFile, kZlibLibraryFile})
    WriteBytes(standIns / file, Bytes{'n', 'o', 't', '\n'});
  // Only the value is quoted, so that the shell still sees an assignment.
  const std::string environment = "LD_LIBRARY_PATH=" + Quote(standIns.string());
  const Bytes kept = {'k', 'e', 'p', 't'};

  struct Case {
    std::vector<std::string> options;
    const char* output;
    std::string mentions;
  };
  const Case cases[] = {
      {{"-f", "sqlite"}, "out.sqlite", std::string("SQLite ライブラリ（") + kSqliteLibraryFile + "）を読み込めませんでした: "},
      {{"-f", "stardict"}, "dict.ifo", std::string("zlib ライブラリ（") + kZlibLibraryFile + "）を読み込めませんでした: "},
      {{"-d", "japanese-thai"}, "out.txt",
       std::string("ICU の照合ライブラリ（") + kCollationLibraryFile + "）を読み込めませんでした: "},
  };
  for (const Case& c : cases) {
    // Puts an old output in place, so that the checks below can tell an untouched file from one
    // that was replaced or removed.
    WriteBytes(At(c.output), kept);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {In(), At(c.output)});
    const Result r = Run(args, NullDevice(), environment);
    EXPECT_EQ(r.exitCode, 1) << c.options.back() << "\n" << r.err;
    EXPECT_TRUE(Has(r.err, c.mentions)) << r.err;
    EXPECT_TRUE(Has(r.err, "出力先のファイルは変更されていません")) << r.err;
    EXPECT_EQ(ReadBytes(At(c.output)), kept) << c.options.back();
    EXPECT_TRUE(TemporaryFiles().empty()) << c.options.back();
  }

  // Thai to Japanese in the text formats needs none of them.
  for (const char* format : {"pdic", "csv", "tsv", "sql"}) {
    // Uses the same unloadable libraries as the failing cases, so success shows that these formats
    // do not depend on loading them.
    const Result r = Run({"-q", "-e", "utf8", "-f", format, In(), At("thai.txt")}, NullDevice(), environment);
    EXPECT_EQ(r.exitCode, 0) << format << "\n" << r.err;
  }
}
#endif

}  // namespace
}  // namespace ranvelt::cli
