#include "platform/file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace ranvelt {
namespace {

namespace fs = std::filesystem;

const std::string kOld = "the file that was there before\n";

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(RANVELT_TEST_TMP) / "file_test" / info->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  static std::string Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Put(const fs::path& p, const std::string& s) {
    std::ofstream out(p, std::ios::binary);
    out << s;
  }
  static std::span<const std::uint8_t> Span(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
  }
  // Every name under the folder, links not followed, sorted.
  static std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      names.push_back(e.path().lexically_relative(folder).generic_string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Writes content as the output writer does: whole blocks with a stale
  // tail, each where the used part of the one before ended. A stream must
  // let no stale byte through.
  static void WriteLikeTheWriter(OutputFile& file, const std::string& content, std::size_t used = 7,
                                 std::size_t block = 12) {
    std::uint64_t at = 0;
    for (std::size_t i = 0; i < content.size(); i += used) {
      std::string part = content.substr(i, used);
      const std::size_t n = part.size();
      part.resize(block, '#');
      file.WriteAt(at, Span(part));
      at += n;
    }
    file.WriteAt(at, Span(std::string(block, '#')));  // the last flush of an empty buffer
  }

  fs::path dir_;
  FileSystem& files_ = DefaultFileSystem();
};

TEST_F(FileTest, PositionedWritesAndTheFinalLength) {
  struct Case {
    std::uint64_t length;
    std::string expected;
  } cases[] = {
      {14, std::string("#1ab\0\0\0\0\0\0\0\0XY", 14)},  // a gap reads as NUL bytes
      {4, "#1ab"},
      {16, std::string("#1ab\0\0\0\0\0\0\0\0XY\0\0", 16)},
  };
  for (const Case& c : cases) {
    const fs::path p = dir_ / ("out" + std::to_string(c.length));
    auto out = files_.BeginOutput(p);
    out->file().WriteAt(0, Span("01"));
    out->file().WriteAt(2, Span("ab"));
    out->file().WriteAt(12, Span("XY"));
    out->file().WriteAt(0, Span("#"));
    out->Finish(c.length);
    out->Commit();
    EXPECT_EQ(Contents(p), c.expected) << c.length;
  }
}

// The file gathers writes into large ones; whatever their order, overlaps,
// gaps and sizes, it ends up with the bytes that plain writes would leave.
TEST_F(FileTest, GatheredWritesLeaveTheBytesOfPlainOnes) {
  std::mt19937 random(12);
  auto below = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  for (int trial = 0; trial < 8; ++trial) {
    SCOPED_TRACE(trial);
    std::string model;
    const fs::path p = dir_ / ("out" + std::to_string(trial));
    auto out = files_.BeginOutput(p);
    for (int w = 0; w < 300; ++w) {
      const std::size_t size = below(20) == 0 ? (1 << 20) + below(300000) : 1 + below(20000);
      std::size_t at = below(4) == 0 ? below(model.size() + 5000) : model.size() - std::min(model.size(), below(3000));
      std::string bytes(size, '\0');
      for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (w + i / 127) % 26);
      out->file().WriteAt(at, Span(bytes));
      if (model.size() < at + size) model.resize(at + size, '\0');
      model.replace(at, size, bytes);
    }
    const std::size_t length = below(model.size() + 100);
    model.resize(length, '\0');
    out->Finish(length);
    out->Commit();
    EXPECT_TRUE(Contents(p) == model);
  }
}

TEST_F(FileTest, ReadsAtOffsetsAndStopsAtTheEnd) {
  const fs::path p = dir_ / "in.dbf";
  Put(p, "hello world");
  auto f = files_.OpenForReading(p);
  EXPECT_EQ(f->Size(), 11u);
  std::vector<std::uint8_t> buf(8);
  EXPECT_EQ(f->ReadAt(6, buf), 5u);
  EXPECT_EQ(std::string(buf.begin(), buf.begin() + 5), "world");
  EXPECT_EQ(f->ReadAt(11, buf), 0u);
  EXPECT_EQ(f->ReadAt(100, buf), 0u);
}

// Each failure names the path and carries the system's reason. Opening a
// pipe or a device for reading is refused at once, never waiting for data.
TEST_F(FileTest, FailuresCarryThePathAndTheSystemCode) {
  const fs::path missing = dir_ / "no-such-folder" / "out.txt";
  struct Case {
    const char* name;
    std::function<void()> action;
    fs::path path;
    std::errc code;
  };
  std::vector<Case> cases = {
      {"write into a missing folder", [&] { files_.BeginOutput(missing); }, missing,
       std::errc::no_such_file_or_directory},
      {"write over a folder", [&] { files_.BeginOutput(dir_); }, dir_, std::errc::is_a_directory},
      {"read a missing file", [&] { files_.OpenForReading(missing); }, missing, std::errc::no_such_file_or_directory},
      {"read a folder", [&] { files_.OpenForReading(dir_); }, dir_, std::errc::is_a_directory},
  };
#ifndef _WIN32
  const fs::path pipe = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  cases.push_back({"read a named pipe", [&] { files_.OpenForReading(pipe); }, pipe, std::errc::invalid_argument});
  cases.push_back(
      {"read a device", [&] { files_.OpenForReading("/dev/null"); }, "/dev/null", std::errc::invalid_argument});
#endif
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.action();
      ADD_FAILURE() << "no FileError";
    } catch (const FileError& e) {
      EXPECT_EQ(e.path(), c.path);
      EXPECT_EQ(e.code(), std::make_error_code(c.code)) << e.code().message();
      EXPECT_FALSE(e.reason().empty());
      EXPECT_NE(std::string(e.what()).find(c.path.filename().string()), std::string::npos);
    }
  }
}

// What each kind of target holds after a committed and after an abandoned
// output, and that nothing else is left beside it.
TEST_F(FileTest, EachKindOfTargetAfterCommitAndAbandon) {
  // Several large writes' worth, in the writer's blocks.
  std::string fresh;
  for (int i = 0; fresh.size() < 3'000'000; ++i) fresh += "line " + std::to_string(i) + "\r\n";
  constexpr std::size_t kUsed = 16'300, kBlock = 16'384;
  struct Kind {
    const char* name;
    // Makes the target in the folder and returns the path to write to.
    std::function<fs::path(const fs::path&)> make;
    // The file whose bytes tell the outcome, relative to the folder.
    const char* holder;
    bool existedBefore;
    std::function<void(const fs::path&)> alsoCheck;
  };
  std::thread reader;
  std::string received;
  std::vector<Kind> kinds = {
      {"new file", [](const fs::path& d) { return d / "o.txt"; }, "o.txt", false, nullptr},
      {"existing file",
       [](const fs::path& d) {
         Put(d / "o.txt", kOld);
         return d / "o.txt";
       },
       "o.txt", true, nullptr},
  };
#ifndef _WIN32
  kinds.push_back({"chain of links across folders",
                   [](const fs::path& d) {
                     fs::create_directories(d / "real");
                     fs::create_directories(d / "links");
                     Put(d / "real" / "o.txt", kOld);
                     fs::create_symlink("../real/o.txt", d / "links" / "b");
                     fs::create_symlink("links/b", d / "a");
                     return d / "a";
                   },
                   "real/o.txt", true,
                   [](const fs::path& d) {
                     EXPECT_TRUE(fs::is_symlink(d / "a"));
                     EXPECT_TRUE(fs::is_symlink(d / "links" / "b"));
                   }});
  kinds.push_back({"dangling link",
                   [](const fs::path& d) {
                     fs::create_symlink("made.txt", d / "a");
                     return d / "a";
                   },
                   "made.txt", false, [](const fs::path& d) { EXPECT_TRUE(fs::is_symlink(d / "a")); }});
  kinds.push_back({"file with two names",
                   [](const fs::path& d) {
                     Put(d / "o.txt", kOld);
                     fs::create_hard_link(d / "o.txt", d / "other.txt");
                     return d / "o.txt";
                   },
                   "o.txt", true,
                   [](const fs::path& d) {
                     EXPECT_EQ(fs::hard_link_count(d / "o.txt"), 2u);
                     EXPECT_EQ(Contents(d / "other.txt"), Contents(d / "o.txt"));
                   }});
  kinds.push_back({"named pipe",
                   [&](const fs::path& d) {
                     EXPECT_EQ(::mkfifo((d / "pipe").c_str(), 0600), 0);
                     received.clear();
                     reader = std::thread([&received, p = d / "pipe"] { received = Contents(p); });
                     return d / "pipe";
                   },
                   nullptr, false,
                   [&](const fs::path& d) {
                     reader.join();
                     EXPECT_TRUE(fs::is_fifo(d / "pipe"));
                   }});
  kinds.push_back({"device", [](const fs::path&) { return fs::path("/dev/null"); }, nullptr, false,
                   [](const fs::path&) {
                     EXPECT_TRUE(fs::is_character_file("/dev/null"));
                     for (const auto& e : fs::directory_iterator("/dev"))
                       EXPECT_EQ(e.path().filename().string().find(".null."), std::string::npos);
                   }});
#endif

  for (const Kind& kind : kinds) {
    for (const bool commit : {true, false}) {
      SCOPED_TRACE(std::string(kind.name) + (commit ? ", committed" : ", abandoned"));
      const fs::path d = dir_ / (std::to_string(&kind - kinds.data()) + (commit ? "c" : "a"));
      fs::create_directories(d);
      const fs::path target = kind.make(d);
      const std::vector<std::string> before = Listing(d);

      try {
        auto out = files_.BeginOutput(target);
        WriteLikeTheWriter(out->file(), fresh, kUsed, kBlock);
        if (commit) {
          out->Finish(fresh.size());
          out->Commit();
        } else {
          out->Abandon();
        }
      } catch (const FileError& e) {
        ADD_FAILURE() << e.what();
      }
      if (kind.alsoCheck) kind.alsoCheck(d);

      std::vector<std::string> after = before;
      if (commit && !kind.existedBefore && kind.holder) after.push_back(kind.holder);
      std::sort(after.begin(), after.end());
      EXPECT_EQ(Listing(d), after);
      if (kind.holder) {
        const fs::path holder = d / kind.holder;
        const std::string expected = commit ? fresh : kind.existedBefore ? kOld : "";
        EXPECT_EQ(fs::exists(holder) ? Contents(holder) : "", expected);
      } else if (std::string(kind.name) == "named pipe") {
        // Written straight through: all that the writer let go, also when
        // abandoned, since what goes out cannot be called back anyway.
        EXPECT_TRUE(received == fresh);
      }
    }
  }
}

#ifndef _WIN32
std::string Hidden(const fs::path& folder, const std::string& except) {
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename() != except) return e.path().filename().string();
  return {};
}

unsigned ModeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return static_cast<unsigned>(st.st_mode) & 07777u;
}

// The temporary file is private until the end; the file in place then has
// the old permissions without setuid, setgid and sticky, and a new file
// what the umask gives.
TEST_F(FileTest, PermissionsOfTheTemporaryAndTheFinalFile) {
  struct Case {
    std::optional<unsigned> old;
    unsigned umask;
    unsigned final;
  } cases[] = {
      {0600, 022, 0600}, {0640, 022, 0640}, {0755, 077, 0755}, {04755, 022, 0755},
      {02750, 022, 0750}, {01777, 022, 0777}, {std::nullopt, 022, 0644}, {std::nullopt, 027, 0640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old ? std::to_string(*c.old) : std::string("new"));
    const fs::path target = dir_ / "o.txt";
    fs::remove(target);
    if (c.old) {
      Put(target, kOld);
      ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(*c.old)), 0);
    }
    const mode_t savedMask = ::umask(static_cast<mode_t>(c.umask));
    auto out = files_.BeginOutput(target);
    out->file().WriteAt(0, Span("new"));
    const std::string temporary = Hidden(dir_, "o.txt");
    ASSERT_FALSE(temporary.empty());
    EXPECT_EQ(ModeOf(dir_ / temporary), 0600u);
    out->Finish(3);
    out->Commit();
    ::umask(savedMask);
    EXPECT_EQ(ModeOf(target), c.final);
    EXPECT_EQ(Listing(dir_), std::vector<std::string>{"o.txt"});
  }
}

TEST_F(FileTest, ReplacedFileKeepsItsOwnerWhereAllowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  const fs::path target = dir_ / "o.txt";
  Put(target, kOld);
  ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
  struct stat before {};
  ASSERT_EQ(::stat(target.c_str(), &before), 0);
  auto out = files_.BeginOutput(target);
  WriteLikeTheWriter(out->file(), "new");
  out->Finish(3);
  out->Commit();
  struct stat after {};
  ASSERT_EQ(::stat(target.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not rewritten
  EXPECT_EQ(after.st_uid, 65534u);
  EXPECT_EQ(after.st_gid, 65534u);
  EXPECT_EQ(Contents(target), "new");
}

// Names the system takes: one of 250 bytes (the temporary name beside it
// would be too long) and, on Linux, one that is no UTF-8.
TEST_F(FileTest, LongAndNonUtf8Names) {
  std::vector<std::string> names = {std::string(250, 'n')};
#ifdef __linux__
  names.push_back("out\xff.txt");
#endif
  for (const std::string& name : names) {
    const fs::path target = dir_ / fs::path(name);
    for (const bool existed : {false, true}) {
      auto out = files_.BeginOutput(target);
      WriteLikeTheWriter(out->file(), existed ? "second" : "first");
      out->Finish(existed ? 6 : 5);
      out->Commit();
      EXPECT_EQ(Contents(target), existed ? "second" : "first");
      EXPECT_EQ(Listing(dir_), std::vector<std::string>{name});
    }
    fs::remove(target);
  }
#ifndef _WIN32
  EXPECT_EQ(PathText(fs::path("out\xff.txt")), u"out\uFFFD.txt");
#endif
}

// Runs check as a user without root's rights over the test's files: as root
// in a child process of user 65534, else here. Returns what check returned.
bool AsOrdinaryUser(const std::function<bool()>& check) {
  if (::geteuid() != 0) return check();
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) _exit(::setgid(65534) == 0 && ::setuid(65534) == 0 && check() ? 0 : 1);
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// No file can be made beside the target: the finished bytes are written into
// the target itself, from a nameless temporary file in the system's temp
// folder. The file keeps its inode and so its names, owner and permissions;
// the price is that a failure during that last copy leaves it partly
// rewritten. As root the test runs as another user, for whom the folder is
// read-only.
TEST_F(FileTest, ReadOnlyFolderHoldingAWritableTarget) {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path() / ("ranvelt-ro-" + std::to_string(::getpid()));
  fs::remove_all(base, ec);
  const fs::path folder = base / "ro", systemTemp = base / "tmp", target = folder / "o.txt";
  fs::create_directories(folder);
  fs::create_directories(systemTemp);
  ::chmod(base.c_str(), 0755);
  Put(target, kOld);
  const bool asOtherUser = ::geteuid() == 0;
  if (asOtherUser) {
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(systemTemp.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  struct stat before {};
  ASSERT_EQ(::stat(target.c_str(), &before), 0);

  for (const bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "committed" : "abandoned");
    const auto write = [&] {
      ::setenv("TMPDIR", systemTemp.c_str(), 1);
      try {
        auto out = files_.BeginOutput(target);
        WriteLikeTheWriter(out->file(), commit ? "new" : "never");
        if (!commit) return true;
        out->Finish(3);
        out->Commit();
        return true;
      } catch (const FileError&) {
        return false;
      }
    };
    const char* savedTemp = std::getenv("TMPDIR");
    const std::string saved = savedTemp ? savedTemp : "";
    EXPECT_TRUE(AsOrdinaryUser(write));
    if (savedTemp) ::setenv("TMPDIR", saved.c_str(), 1);
    else ::unsetenv("TMPDIR");
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(Contents(target), commit ? "new" : kOld);
    EXPECT_EQ(Listing(folder), std::vector<std::string>{"o.txt"});
    EXPECT_TRUE(Listing(systemTemp).empty());
  }
  ::chmod(folder.c_str(), 0755);
  fs::remove_all(base, ec);
}
// A file that may not be written may not be replaced either, whatever
// the folder allows: refused before any temporary file is made, by any of
// its names. As root the test runs as another user, as root may write
// anything.
TEST_F(FileTest, ReadOnlyTargetIsRefused) {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path() / ("ranvelt-rot-" + std::to_string(::getpid()));
  fs::remove_all(base, ec);
  struct Case {
    const char* name;
    const char* writtenTo;
    std::function<void(const fs::path&)> alsoMake;
  } cases[] = {
      {"one name", "o.txt", nullptr},
      {"two names", "o.txt", [](const fs::path& d) { fs::create_hard_link(d / "o.txt", d / "other.txt"); }},
      {"through a link", "link", [](const fs::path& d) { fs::create_symlink("o.txt", d / "link"); }},
  };
  const bool asOtherUser = ::geteuid() == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = base / c.name;
    fs::create_directories(folder);
    ::chmod(base.c_str(), 0755);
    Put(folder / "o.txt", kOld);
    ASSERT_EQ(::chmod((folder / "o.txt").c_str(), 0444), 0);
    if (c.alsoMake) c.alsoMake(folder);
    if (asOtherUser) {
      ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
      ASSERT_EQ(::chown((folder / "o.txt").c_str(), 65534, 65534), 0);
    }
    const std::vector<std::string> before = Listing(folder);
    const auto refused = [&] {
      try {
        auto out = files_.BeginOutput(folder / c.writtenTo);
        WriteLikeTheWriter(out->file(), "new");
        out->Finish(3);
        out->Commit();
      } catch (const FileError& e) {
        return e.code() == std::errc::permission_denied && e.path() == folder / c.writtenTo;
      }
      return false;
    };
    EXPECT_TRUE(AsOrdinaryUser(refused));
    EXPECT_EQ(Contents(folder / "o.txt"), kOld);
    EXPECT_EQ(Listing(folder), before);
  }
  fs::remove_all(base, ec);
}
#endif


#ifdef __linux__
// The descriptors open in this process, but for the one that lists them.
std::set<int> OpenDescriptors() {
  std::set<int> fds;
  DIR* listing = ::opendir("/proc/self/fd");
  if (listing == nullptr) return fds;
  while (const dirent* e = ::readdir(listing)) {
    if (e->d_name[0] != '.' && std::atoi(e->d_name) != ::dirfd(listing)) fds.insert(std::atoi(e->d_name));
  }
  ::closedir(listing);
  return fds;
}

// Write errors of network and some local file systems show only when the
// file is closed; a close that fails must not pass for a written file. Here
// the descriptor is closed behind the file's back, so that its own close fails.
TEST_F(FileTest, AFailingCloseIsReported) {
  for (const fs::path& target : {dir_ / "o.txt", fs::path("/dev/null")}) {
    SCOPED_TRACE(target);
    const std::set<int> before = OpenDescriptors();
    auto out = files_.BeginOutput(target);
    const std::set<int> after = OpenDescriptors();
    std::vector<int> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    // A temporary file also has its lock, on a second descriptor opened after it.
    ASSERT_EQ(added.size(), target == "/dev/null" ? 1u : 2u);
    WriteLikeTheWriter(out->file(), "new");
    ASSERT_EQ(::close(added[0]), 0);
    try {
      out->file().Close();
      ADD_FAILURE() << "no FileError";
    } catch (const FileError& e) {
      EXPECT_EQ(e.code(), std::errc::bad_file_descriptor) << e.what();
    }
  }
  EXPECT_EQ(Listing(dir_), std::vector<std::string>{});
}
#endif

#ifndef _WIN32
// Root follows a link that another user has put in a sticky folder that
// anyone may write only where the system's protected_symlinks would: the
// link is its own or the folder owner's. Whether the system's setting is on
// does not matter, since the file layer follows the links itself.
TEST_F(FileTest, LinksPlantedInStickyFoldersAreNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to plant links as another user";
  constexpr uid_t kNobody = 65534;
  // Where nobody can reach, whatever the folders above the build allow.
  const fs::path base = fs::temp_directory_path() / ("ranvelt-file-test-" + std::to_string(::getpid()));
  fs::remove_all(base);
  fs::create_directories(base);
  fs::permissions(base, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  struct Remove {
    fs::path path;
    ~Remove() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } removeBase{base};
  const fs::path sticky = base / "sticky", secret = base / "secret", own = base / "own";
  fs::create_directories(sticky);
  fs::create_directories(secret);
  fs::create_directories(own);
  fs::permissions(sticky, fs::perms::all | fs::perms::sticky_bit);
  fs::permissions(secret, fs::perms::owner_all);
  ASSERT_EQ(::chown(own.c_str(), kNobody, kNobody), 0);
  Put(secret / "root.txt", kOld);
  // Links made by nobody in a child process.
  const auto plant = [](const fs::path& to, const fs::path& link) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) _exit(2);
      _exit(::symlink(to.c_str(), link.c_str()) == 0 ? 0 : 3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << link;
  };
  plant(secret / "root.txt", sticky / "to-file");
  plant(secret / "new.txt", sticky / "dangling");
  plant(secret, sticky / "to-folder");
  plant(base / "followed.txt", own / "in-own-folder");  // nobody's link in nobody's folder
  fs::create_symlink(base / "roots.txt", sticky / "roots-own");

  const struct {
    fs::path target;
    bool refused;
  } cases[] = {
      {sticky / "to-file", true},
      {sticky / "dangling", true},
      {sticky / "to-folder" / "root.txt", true},  // a link on the way counts as well
      {own / "in-own-folder", false},
      {sticky / "roots-own", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    try {
      auto out = files_.BeginOutput(c.target);
      WriteLikeTheWriter(out->file(), "new");
      out->Finish(3);
      out->Commit();
      EXPECT_FALSE(c.refused) << "followed";
    } catch (const FileError& e) {
      EXPECT_TRUE(c.refused) << e.what();
      EXPECT_EQ(e.code(), std::errc::permission_denied);
      EXPECT_NE(e.ownReason().find("シンボリックリンク"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(Contents(secret / "root.txt"), kOld);
  EXPECT_FALSE(fs::exists(secret / "new.txt"));
  EXPECT_EQ(Contents(base / "followed.txt"), "new");
  EXPECT_EQ(Contents(base / "roots.txt"), "new");
  for (const auto& e : fs::directory_iterator(secret))
    EXPECT_EQ(e.path().filename(), "root.txt");  // no temporary file either
}

// A temporary file whose run has died (its lock is free) is removed by the
// next run to the same output; one of a live run, a copy of old bytes and
// those of other outputs stay.
TEST_F(FileTest, StaleTemporaryFilesOfTheOutputAreRemoved) {
  const fs::path target = dir_ / "o.txt";
  const fs::path stale = dir_ / ".o.txt.ranvelt-0123456789abcdef.tmp";
  const fs::path old = dir_ / ".o.txt.ranvelt-0123456789abcdef.old";
  const fs::path other = dir_ / ".p.txt.ranvelt-0123456789abcdef.tmp";
  for (const fs::path& p : {stale, old, other}) Put(p, "left by a run that was killed");
  auto live = files_.BeginOutput(target);
  EXPECT_FALSE(fs::exists(stale));
  const std::vector<std::string> during = Listing(dir_);
  ASSERT_EQ(during.size(), 3u);
  auto second = files_.BeginOutput(target);
  EXPECT_EQ(Listing(dir_).size(), 4u) << "the live run's file was taken for stale";
  second->Abandon();
  live->Abandon();
  EXPECT_EQ(Listing(dir_), (std::vector<std::string>{old.filename().string(), other.filename().string()}));
}

// Several files are put in place as one: the first withdrawn before the
// others go in, and put in place last.
TEST_F(FileTest, OutputsOfOneSetAreCommittedFirstFileLast) {
  const std::vector<fs::path> paths = {dir_ / "d.ifo", dir_ / "d.idx", dir_ / "d.dict.dz"};
  for (const fs::path& p : paths) Put(p, kOld);
  std::vector<std::unique_ptr<PendingOutput>> outputs;
  for (const fs::path& p : paths) {
    outputs.push_back(files_.BeginOutput(p));
    WriteLikeTheWriter(outputs.back()->file(), "new");
    outputs.back()->Finish(3);
  }
  // The set as a reader would find it at each step.
  std::vector<std::string> seen;
  struct Watching : PendingOutput {
    Watching(std::unique_ptr<PendingOutput> o, std::function<void()> s) : inner(std::move(o)), see(std::move(s)) {}
    OutputFile& file() override { return inner->file(); }
    void Finish(std::uint64_t n) override { inner->Finish(n); }
    void Commit() override {
      inner->Commit();
      see();
    }
    void Abandon() override { inner->Abandon(); }
    bool Withdraw() override {
      const bool changed = inner->Withdraw();
      see();
      return changed;
    }
    bool TargetTouched() const override { return inner->TargetTouched(); }
    bool WritesThrough() const override { return false; }
    std::unique_ptr<PendingOutput> inner;
    std::function<void()> see;
  };
  const auto see = [&] {
    std::string state;
    for (const fs::path& p : paths) state += !fs::exists(p) ? '-' : Contents(p) == "new" ? 'N' : 'O';
    seen.push_back(state);
  };
  for (auto& o : outputs) o = std::make_unique<Watching>(std::move(o), see);
  std::size_t changed = 0;
  CommitOutputs(outputs, changed);
  EXPECT_EQ(changed, 3u);
  EXPECT_EQ(seen, (std::vector<std::string>{"-OO", "-ON", "-NN", "NNN"}));
  EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"d.dict.dz", "d.idx", "d.ifo"}));
}

// What only regular files can hold refuses anything else without opening
// it, a pipe included (whose opening would wait for a reader).
TEST_F(FileTest, RegularTargetsOnly) {
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Put(dir_ / "file", kOld);
  const struct {
    fs::path path;
    const char* reason;  // empty: passes
  } cases[] = {
      {dir_ / "file", ""},
      {dir_ / "missing", ""},
      {"/dev/null", "デバイスです"},
      {fifo, "名前付きパイプです"},
      {dir_, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      files_.RequireRegularTarget(c.path);
      EXPECT_TRUE(c.path != dir_ && std::string(c.reason).empty()) << "passed";
    } catch (const FileError& e) {
      if (c.path == dir_) {
        EXPECT_EQ(e.code(), std::errc::is_a_directory);
        continue;
      }
      EXPECT_NE(e.ownReason().find(c.reason), std::string::npos) << e.what();
      EXPECT_NE(e.ownReason().find("複数のファイルからなる形式"), std::string::npos) << e.what();
    }
  }
}
#endif

TEST_F(FileTest, NameSameExistingFile) {
  const fs::path a = dir_ / "a.txt";
  Put(a, "x");
  EXPECT_TRUE(NameSameExistingFile(a, a));
  EXPECT_TRUE(NameSameExistingFile(a, dir_ / "." / "a.txt"));
  EXPECT_FALSE(NameSameExistingFile(a, dir_ / "b.txt"));
  EXPECT_FALSE(NameSameExistingFile(dir_ / "b.txt", dir_ / "b.txt"));
  Put(dir_ / "b.txt", "x");
  EXPECT_FALSE(NameSameExistingFile(a, dir_ / "b.txt"));
}

TEST(IsBlank, OnlyAsciiSpacesAreBlank) {
  EXPECT_TRUE(IsBlank(u""));
  EXPECT_TRUE(IsBlank(u"   "));
  EXPECT_FALSE(IsBlank(u"\t"));
  EXPECT_FALSE(IsBlank(u"\u3000"));
  EXPECT_FALSE(IsBlank(u" a "));
}

// An error of another system that it takes for "permission denied", as
// Windows does with a file locked by another program.
class LockingCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "locking"; }
  std::string message(int) const override { return "used by another program"; }
  std::error_condition default_error_condition(int) const noexcept override {
    return std::errc::permission_denied;
  }
};

TEST(ReasonText, CommonReasonsInJapaneseOthersAsTheSystemSaysThem) {
  static const LockingCategory locking;
  const auto code = [](std::errc e) { return std::make_error_code(e); };
  const struct {
    std::error_code code;
    Text reason;
  } cases[] = {
      {code(std::errc::no_such_file_or_directory), u"ファイルまたはフォルダーが見つかりません"},
      {code(std::errc::permission_denied), u"アクセスが許可されていません"},
      {code(std::errc::operation_not_permitted), u"操作が許可されていません"},
      {code(std::errc::no_space_on_device), u"ディスクの空き領域が足りません"},
      {code(std::errc::read_only_file_system), u"読み取り専用のファイルシステムです"},
      {code(std::errc::filename_too_long), u"ファイル名が長すぎます"},
      {code(std::errc::is_a_directory), u"通常のファイルではありません（フォルダーです）"},
      {code(std::errc::io_error), u"入出力エラーが発生しました"},
#ifndef _WIN32  // the system's codes of Windows are no errno values
      {std::error_code(ENOSPC, std::system_category()), u"ディスクの空き領域が足りません"},
#endif
      {std::error_code(5, locking), u"アクセスが許可されていません（used by another program）"},
      {code(std::errc::too_many_files_open), FromUtf8(code(std::errc::too_many_files_open).message())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code.message());
    EXPECT_EQ(ReasonText(c.code), c.reason);
    EXPECT_EQ(ReasonText(FileError("f", c.code, "failed")), c.reason);
  }
  EXPECT_EQ(ReasonText(FileError("f", code(std::errc::invalid_argument), "failed", "通常のファイルではありません")),
            u"通常のファイルではありません");
}

}  // namespace
}  // namespace ranvelt
