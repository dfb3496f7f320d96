// The real file system behind FileSystem. The system calls live here and
// nowhere else: descriptors with positioned writes, so that a flush never
// depends on a shared file pointer and nothing is buffered behind our back.
#include "platform/file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ranvelt {
namespace {

namespace fs = std::filesystem;

std::string PathForMessage(const fs::path& path) {
  const std::u8string u8 = path.u8string();
  return std::string(u8.begin(), u8.end());
}

[[noreturn]] void Fail(const fs::path& path, std::error_code code, const char* action) {
  throw FileError(path, code, PathForMessage(path) + ": " + action + " (" + code.message() + ")");
}

[[noreturn]] void FailErrno(const fs::path& path, const char* action) {
  Fail(path, std::error_code(errno, std::generic_category()), action);
}

constexpr const char* kOpenWrite = "書き込み用に開けません";
constexpr const char* kOpenRead = "読み込み用に開けません";
constexpr const char* kWrite = "書き込めません";
constexpr const char* kRead = "読み込めません";
constexpr const char* kTruncate = "長さを変えられません";
constexpr const char* kClose = "閉じられません";
constexpr const char* kRename = "名前を変えられません";
constexpr const char* kRemove = "削除できません";

#ifdef _WIN32
using Offset = __int64;
int OpenDescriptor(const fs::path& path, int flags) {
  int fd = -1;
  const errno_t err = _wsopen_s(&fd, path.c_str(), flags | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                                _S_IREAD | _S_IWRITE);
  if (err != 0) {
    errno = err;
    return -1;
  }
  return fd;
}
// The CRT has no positioned write: seek, then write. Only this object uses the
// descriptor, so nothing moves the pointer in between.
long long WriteSome(int fd, const std::uint8_t* data, std::size_t size, std::uint64_t offset) {
  if (_lseeki64(fd, static_cast<Offset>(offset), SEEK_SET) < 0) return -1;
  const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
  return _write(fd, data, chunk);
}
long long ReadSome(int fd, std::uint8_t* data, std::size_t size, std::uint64_t offset) {
  if (_lseeki64(fd, static_cast<Offset>(offset), SEEK_SET) < 0) return -1;
  const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
  return _read(fd, data, chunk);
}
int TruncateDescriptor(int fd, std::uint64_t length) {
  const errno_t err = _chsize_s(fd, static_cast<Offset>(length));
  if (err != 0) {
    errno = err;
    return -1;
  }
  return 0;
}
int CloseDescriptor(int fd) { return _close(fd); }
bool SizeOfDescriptor(int fd, std::uint64_t& size, bool& isFolder) {
  struct _stat64 st {};
  if (_fstat64(fd, &st) != 0) return false;
  size = static_cast<std::uint64_t>(st.st_size);
  isFolder = (st.st_mode & _S_IFDIR) != 0;
  return true;
}
constexpr int kWriteFlags = _O_WRONLY | _O_CREAT;
constexpr int kReadFlags = _O_RDONLY;
#else
int OpenDescriptor(const fs::path& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}
long long WriteSome(int fd, const std::uint8_t* data, std::size_t size, std::uint64_t offset) {
  return ::pwrite(fd, data, size, static_cast<off_t>(offset));
}
long long ReadSome(int fd, std::uint8_t* data, std::size_t size, std::uint64_t offset) {
  return ::pread(fd, data, size, static_cast<off_t>(offset));
}
int TruncateDescriptor(int fd, std::uint64_t length) {
  int rc;
  do {
    rc = ::ftruncate(fd, static_cast<off_t>(length));
  } while (rc != 0 && errno == EINTR);
  return rc;
}
// A close interrupted by a signal has released the descriptor already on
// Linux; retrying could close someone else's, so EINTR counts as closed.
int CloseDescriptor(int fd) { return (::close(fd) == 0 || errno == EINTR) ? 0 : -1; }
bool SizeOfDescriptor(int fd, std::uint64_t& size, bool& isFolder) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  size = static_cast<std::uint64_t>(st.st_size);
  isFolder = S_ISDIR(st.st_mode);
  return true;
}
constexpr int kWriteFlags = O_WRONLY | O_CREAT;
constexpr int kReadFlags = O_RDONLY;
#endif

class RealOutputFile final : public OutputFile {
 public:
  RealOutputFile(fs::path path, int fd) : path_(std::move(path)), fd_(fd) {}
  ~RealOutputFile() override {
    // An error here has no one to go to; Close() is the checked way out.
    if (fd_ >= 0) CloseDescriptor(fd_);
  }

  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
    if (fd_ < 0) Fail(path_, std::make_error_code(std::errc::bad_file_descriptor), kWrite);
    const std::uint8_t* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
      const long long n = WriteSome(fd_, data, left, offset);
      if (n < 0) {
        if (errno == EINTR) continue;
        FailErrno(path_, kWrite);
      }
      if (n == 0) Fail(path_, std::make_error_code(std::errc::no_space_on_device), kWrite);
      data += n;
      left -= static_cast<std::size_t>(n);
      offset += static_cast<std::uint64_t>(n);
    }
  }

  void Truncate(std::uint64_t length) override {
    if (fd_ < 0) Fail(path_, std::make_error_code(std::errc::bad_file_descriptor), kTruncate);
    if (TruncateDescriptor(fd_, length) != 0) FailErrno(path_, kTruncate);
  }

  void Close() override {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    // Write errors of network and some local file systems surface only here.
    if (CloseDescriptor(fd) != 0) FailErrno(path_, kClose);
  }

 private:
  fs::path path_;
  int fd_;
};

class RealInputFile final : public InputFile {
 public:
  RealInputFile(fs::path path, int fd, std::uint64_t size) : path_(std::move(path)), fd_(fd), size_(size) {}
  ~RealInputFile() override { CloseDescriptor(fd_); }

  std::uint64_t Size() const override { return size_; }

  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    std::uint8_t* data = bytes.data();
    std::size_t done = 0;
    while (done < bytes.size()) {
      const long long n = ReadSome(fd_, data + done, bytes.size() - done, offset + done);
      if (n < 0) {
        if (errno == EINTR) continue;
        FailErrno(path_, kRead);
      }
      if (n == 0) break;  // end of file
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

 private:
  fs::path path_;
  int fd_;
  std::uint64_t size_;
};

class RealFileSystem final : public FileSystem {
 public:
  std::unique_ptr<OutputFile> OpenForWriting(const fs::path& path) override {
    const int fd = OpenDescriptor(path, kWriteFlags);
    if (fd < 0) FailErrno(path, kOpenWrite);
    return std::make_unique<RealOutputFile>(path, fd);
  }

  std::unique_ptr<InputFile> OpenForReading(const fs::path& path) override {
    // Some systems open a folder for reading without complaint; a folder is
    // never a database, so say so plainly instead of failing on the first read.
    std::error_code ec;
    if (fs::is_directory(path, ec)) Fail(path, std::make_error_code(std::errc::is_a_directory), kOpenRead);
    const int fd = OpenDescriptor(path, kReadFlags);
    if (fd < 0) FailErrno(path, kOpenRead);
    std::uint64_t size = 0;
    bool isFolder = false;
    if (!SizeOfDescriptor(fd, size, isFolder)) {
      const int err = errno;
      CloseDescriptor(fd);
      Fail(path, std::error_code(err, std::generic_category()), kOpenRead);
    }
    if (isFolder) {
      CloseDescriptor(fd);
      Fail(path, std::make_error_code(std::errc::is_a_directory), kOpenRead);
    }
    return std::make_unique<RealInputFile>(path, fd, size);
  }

  fs::path TemporaryPathBeside(const fs::path& target) override {
    static std::atomic<std::uint64_t> counter{0};
    std::mt19937_64 random(std::random_device{}() ^
                           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                           (counter.fetch_add(1) << 32));
    const fs::path folder = target.parent_path();
    for (;;) {
      char tag[17];
      std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(random()));
      fs::path name(".");
      name += target.filename();
      name += ".ranvelt-";
      name += tag;
      name += ".tmp";
      fs::path candidate = folder / name;
      std::error_code ec;
      if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
    }
  }

  void Rename(const fs::path& from, const fs::path& to) override {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) Fail(from, ec, kRename);
  }

  void Remove(const fs::path& path) override {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) Fail(path, ec, kRemove);
  }
};

}  // namespace

FileSystem& DefaultFileSystem() {
  static RealFileSystem system;
  return system;
}

bool NameSameExistingFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  const bool same = fs::equivalent(a, b, ec);
  return !ec && same;
}

}  // namespace ranvelt
