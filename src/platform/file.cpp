// The real file system behind FileSystem. The system calls live here and
// nowhere else: descriptors with positioned writes, so that a flush never
// depends on a shared file pointer and nothing is buffered behind our back.
#include "platform/file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <new>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "platform/catalogue.h"
#include "platform/signals.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include "platform/file_windows.h"
#include "platform/windows_names.h"
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ranvelt {
namespace {

namespace fs = std::filesystem;

std::string PathForMessage(const fs::path& path) { return ToUtf8(PathText(path)); }

[[noreturn]] void Fail(const fs::path& path, std::error_code code, const char* action, std::string reason = {}) {
  const std::string shown = reason.empty() ? code.message() : reason;
  throw FileError(path, code, PathForMessage(path) + ": " + action + " (" + shown + ")", std::move(reason));
}

std::error_code LastError() { return {errno, std::generic_category()}; }

constexpr const char* kOpenWrite = "書き込み用に開けません";
constexpr const char* kOpenRead = "読み込み用に開けません";
constexpr const char* kWrite = "書き込めません";
constexpr const char* kRead = "読み込めません";
constexpr const char* kTruncate = "長さを変えられません";
constexpr const char* kClose = "閉じられません";
constexpr const char* kSync = "ディスクに書き込めません";
constexpr const char* kMode = "アクセス権を設定できません";
constexpr const char* kRename = "名前を変えられません";
constexpr const char* kRemove = "削除できません";

// What a path or descriptor is, as far as an output needs to know.
struct Status {
  enum class Kind { Missing, Regular, Folder, Fifo, Device, Socket } kind = Kind::Missing;
  std::uint64_t size = 0;
  std::uint64_t links = 1;
  unsigned mode = 0;
  long long owner = -1, group = -1;
  std::uint64_t device = 0, inode = 0;
};

const char* KindReason(Status::Kind kind) {
  switch (kind) {
    case Status::Kind::Fifo: return RANVELT_TRANSLATE_NOOP("FileReasons", "通常のファイルではありません（名前付きパイプです）");
    case Status::Kind::Device: return RANVELT_TRANSLATE_NOOP("FileReasons", "通常のファイルではありません（デバイスです）");
    case Status::Kind::Socket: return RANVELT_TRANSLATE_NOOP("FileReasons", "通常のファイルではありません（ソケットです）");
    default: return RANVELT_TRANSLATE_NOOP("FileReasons", "通常のファイルではありません");
  }
}

// The same for the target of an output of several files.
const char* SetKindReason(Status::Kind kind) {
  switch (kind) {
    case Status::Kind::Fifo:
      return RANVELT_TRANSLATE_NOOP(
          "FileReasons", "通常のファイルではありません（名前付きパイプです）。複数のファイルからなる形式は通常のファイルにしか書き出せません");
    case Status::Kind::Socket:
      return RANVELT_TRANSLATE_NOOP(
          "FileReasons", "通常のファイルではありません（ソケットです）。複数のファイルからなる形式は通常のファイルにしか書き出せません");
    default:
      return RANVELT_TRANSLATE_NOOP(
          "FileReasons", "通常のファイルではありません（デバイスです）。複数のファイルからなる形式は通常のファイルにしか書き出せません");
  }
}

// ---- The system's calls, one small function each ------------------------

#ifdef _WIN32
using Offset = __int64;
constexpr int kReadFlags = _O_RDONLY;
constexpr int kWriteExistingFlags = _O_WRONLY;
constexpr int kNoFollow = 0;
constexpr int kTemporaryFlags = _O_RDWR | _O_CREAT | _O_EXCL;

int OpenDescriptor(const fs::path& path, int flags, std::error_code& ec) {
  if ((flags & _O_EXCL) != 0) return windows::CreatePrivateFile(path, false, ec);
  int fd = -1;
  const errno_t err = _wsopen_s(&fd, path.c_str(), flags | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, _S_IREAD | _S_IWRITE);
  ec = err != 0 ? std::error_code(err, std::generic_category()) : std::error_code();
  return err != 0 ? -1 : fd;
}
// Deleted by the system once closed.
int OpenNameless(const fs::path& path, std::error_code& ec) { return windows::CreatePrivateFile(path, true, ec); }
Status ToStatus(const struct _stat64& st) {
  Status s;
  switch (st.st_mode & _S_IFMT) {
    case _S_IFREG: s.kind = Status::Kind::Regular; break;
    case _S_IFDIR: s.kind = Status::Kind::Folder; break;
    case _S_IFIFO: s.kind = Status::Kind::Fifo; break;
    default: s.kind = Status::Kind::Device; break;  // NUL, CON
  }
  s.size = static_cast<std::uint64_t>(st.st_size);
  s.device = static_cast<std::uint64_t>(st.st_dev);
  return s;
}
std::error_code StatPath(const fs::path& path, Status& s) {
  struct _stat64 st {};
  if (_wstat64(path.c_str(), &st) != 0) return LastError();
  s = ToStatus(st);
  return {};
}
std::error_code StatDescriptor(int fd, Status& s) {
  struct _stat64 st {};
  if (_fstat64(fd, &st) != 0) return LastError();
  s = ToStatus(st);
  return {};
}
// The CRT has no positioned write: seek, then write. Only this object uses the
// descriptor, so nothing moves the pointer in between.
long long WriteSome(int fd, const std::uint8_t* data, std::size_t size, std::uint64_t offset) {
  if (_lseeki64(fd, static_cast<Offset>(offset), SEEK_SET) < 0) return -1;
  return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 0x40000000u)));
}
long long WriteNext(int fd, const std::uint8_t* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 0x40000000u)));
}
long long ReadSome(int fd, std::uint8_t* data, std::size_t size, std::uint64_t offset) {
  if (_lseeki64(fd, static_cast<Offset>(offset), SEEK_SET) < 0) return -1;
  return _read(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 0x40000000u)));
}
long long ReadNext(int fd, std::uint8_t* data, std::size_t size) {
  return _read(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 0x40000000u)));
}
std::error_code TruncateDescriptor(int fd, std::uint64_t length) {
  const errno_t err = _chsize_s(fd, static_cast<Offset>(length));
  return err != 0 ? std::error_code(err, std::generic_category()) : std::error_code();
}
std::error_code SyncDescriptor(int fd) { return _commit(fd) != 0 ? LastError() : std::error_code(); }
std::error_code CloseDescriptor(int fd) { return _close(fd) != 0 ? LastError() : std::error_code(); }
// Windows keeps no POSIX permissions: a new file gets the folder's, in
// place of the temporary file's private ones (a replaced file keeps its own
// through ReplaceFileW).
std::error_code SetMode(int fd, unsigned) { return windows::InheritFolderPermissions(fd); }
void KeepOwner(int, const Status&) {}
unsigned NewFileMode() { return 0; }
std::error_code ReplaceFile(const fs::path& from, const fs::path& to) { return windows::ReplaceWith(from, to); }
std::error_code RemoveFile(const fs::path& path) { return _wunlink(path.c_str()) != 0 ? LastError() : std::error_code(); }
void SyncFolder(const fs::path&) {}  // MOVEFILE_WRITE_THROUGH has done it
int DuplicateStandardOutput() {
  const int fd = _dup(1);
  if (fd >= 0) _setmode(fd, _O_BINARY);
  return fd;
}
int StandardInputDescriptor() {
  _setmode(0, _O_BINARY);
  return 0;
}
bool RefusedForPermission(std::error_code ec) { return ec == std::errc::permission_denied; }
// Links on Windows need a privilege to make; there is no sticky folder.
bool MayFollowLink(const fs::path&, const fs::path&) { return true; }
// No locks here yet, so no temporary file can be told stale: none is
// removed. (A share mode that denies deletion would be the way.)
int LockedCopy(int) { return -1; }
int OpenIfStale(const fs::path&) { return -1; }
bool StillAtPath(int, const fs::path&) { return false; }
// The console read waits as it is; Ctrl-C is acted on once it returns.
bool WaitReadable(int) { return true; }
#else
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK;  // a pipe or device must not block the open
constexpr int kWriteExistingFlags = O_WRONLY;
constexpr int kNoFollow = O_NOFOLLOW;
constexpr int kTemporaryFlags = O_RDWR | O_CREAT | O_EXCL;

int OpenDescriptor(const fs::path& path, int flags, std::error_code& ec) {
  int fd;
  do {
    // Private until the final mode is set just before the move.
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  ec = fd < 0 ? LastError() : std::error_code();
  return fd;
}
// Unlinked at once: nothing to clean up after a failure or a signal.
int OpenNameless(const fs::path& path, std::error_code& ec) {
  const int fd = OpenDescriptor(path, kTemporaryFlags, ec);
  if (fd >= 0) ::unlink(path.c_str());
  return fd;
}
Status ToStatus(const struct stat& st) {
  Status s;
  if (S_ISREG(st.st_mode)) s.kind = Status::Kind::Regular;
  else if (S_ISDIR(st.st_mode)) s.kind = Status::Kind::Folder;
  else if (S_ISFIFO(st.st_mode)) s.kind = Status::Kind::Fifo;
  else if (S_ISSOCK(st.st_mode)) s.kind = Status::Kind::Socket;
  else s.kind = Status::Kind::Device;
  s.size = static_cast<std::uint64_t>(st.st_size);
  s.links = static_cast<std::uint64_t>(st.st_nlink);
  s.mode = static_cast<unsigned>(st.st_mode) & 07777u;
  s.owner = st.st_uid;
  s.group = st.st_gid;
  s.device = static_cast<std::uint64_t>(st.st_dev);
  s.inode = static_cast<std::uint64_t>(st.st_ino);
  return s;
}
std::error_code StatPath(const fs::path& path, Status& s) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return LastError();
  s = ToStatus(st);
  return {};
}
std::error_code StatDescriptor(int fd, Status& s) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return LastError();
  s = ToStatus(st);
  return {};
}
long long WriteSome(int fd, const std::uint8_t* data, std::size_t size, std::uint64_t offset) {
  return ::pwrite(fd, data, size, static_cast<off_t>(offset));
}
long long WriteNext(int fd, const std::uint8_t* data, std::size_t size) { return ::write(fd, data, size); }
long long ReadSome(int fd, std::uint8_t* data, std::size_t size, std::uint64_t offset) {
  return ::pread(fd, data, size, static_cast<off_t>(offset));
}
long long ReadNext(int fd, std::uint8_t* data, std::size_t size) { return ::read(fd, data, size); }
std::error_code TruncateDescriptor(int fd, std::uint64_t length) {
  int rc;
  do {
    rc = ::ftruncate(fd, static_cast<off_t>(length));
  } while (rc != 0 && errno == EINTR);
  return rc != 0 ? LastError() : std::error_code();
}
std::error_code SyncDescriptor(int fd) {
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc != 0 ? LastError() : std::error_code();
}
// A close interrupted by a signal has released the descriptor already on
// Linux; retrying could close someone else's, so EINTR counts as closed.
std::error_code CloseDescriptor(int fd) {
  return (::close(fd) == 0 || errno == EINTR) ? std::error_code() : LastError();
}
std::error_code SetMode(int fd, unsigned mode) {
  return ::fchmod(fd, static_cast<mode_t>(mode)) != 0 ? LastError() : std::error_code();
}
// Where the process may: root may give the file back to its owner; anyone
// may set the group to one of their own.
void KeepOwner(int fd, const Status& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return;
  if (now.st_uid == static_cast<uid_t>(old.owner) && now.st_gid == static_cast<gid_t>(old.group)) return;
  int refused = ::fchown(fd, static_cast<uid_t>(old.owner), static_cast<gid_t>(old.group));
  if (refused && now.st_gid != static_cast<gid_t>(old.group))
    refused = ::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(old.group));
  (void)refused;  // what may not be kept is the process's own
}
// What open(…, 0666) would give a new file. The mask can only be read by
// setting it; nothing else in the program creates files meanwhile.
unsigned NewFileMode() {
  const mode_t mask = ::umask(077);
  ::umask(mask);
  return 0666u & ~static_cast<unsigned>(mask);
}
std::error_code ReplaceFile(const fs::path& from, const fs::path& to) {
  return ::rename(from.c_str(), to.c_str()) != 0 ? LastError() : std::error_code();
}
std::error_code RemoveFile(const fs::path& path) {
  return ::unlink(path.c_str()) != 0 ? LastError() : std::error_code();
}
// So that the move itself survives a power loss. The file is in place
// already; a folder that cannot be synced has nothing left to undo.
void SyncFolder(const fs::path& folder) {
  const fs::path name = folder.empty() ? fs::path(".") : folder;
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)SyncDescriptor(fd);
  (void)CloseDescriptor(fd);
}
int DuplicateStandardOutput() { return ::fcntl(1, F_DUPFD_CLOEXEC, 3); }
int StandardInputDescriptor() { return 0; }
bool RefusedForPermission(std::error_code ec) {
  return ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
         ec == std::errc::read_only_file_system;
}
// The rule of the kernel's protected_symlinks, which does not see the links
// we follow ourselves: a link in a sticky folder that anyone may write is
// followed only when it is ours or the folder owner's.
bool MayFollowLink(const fs::path& link, const fs::path& folder) {
  struct stat l {}, f {};
  if (::lstat(link.c_str(), &l) != 0 || ::stat(folder.c_str(), &f) != 0) return true;  // nothing to follow
  if ((f.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return l.st_uid == ::geteuid() || l.st_uid == f.st_uid;
}
// A second descriptor of the temporary file holding its lock, so that the
// lock outlives the writing descriptor until the file is moved or removed.
int LockedCopy(int fd) {
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (copy < 0) return -1;
  if (::flock(copy, LOCK_EX | LOCK_NB) != 0) {
    (void)::close(copy);
    return -1;
  }
  return copy;
}
// A regular file (no link) whose lock can be taken: its run is gone.
int OpenIfStale(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  // Between its creation and its lock a live run's file is empty: a young
  // empty one is left alone.
  const bool young = ::fstat(fd, &st) == 0 && st.st_size == 0 && ::time(nullptr) - st.st_mtime < 10;
  if (!S_ISREG(st.st_mode) || young || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    (void)::close(fd);
    return -1;
  }
  return fd;
}
// Whether the name still leads to the file open as fd.
bool StillAtPath(int fd, const fs::path& path) {
  struct stat a {}, b {};
  return ::fstat(fd, &a) == 0 && ::lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
// Waits for standard input to have bytes (or its end) without missing a
// stop signal: the read itself would be restarted after the handler.
bool WaitReadable(int fd) {
  for (;;) {
    if (StopSignalReceived() != 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int rc = ::poll(&p, 1, 100);
    if (rc > 0) return true;
    if (rc < 0 && errno != EINTR) return true;  // the read reports it
  }
}
#endif

// ---- Descriptors, files and streams ---------------------------------------

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    // An error here has no one to go to; Close() is the checked way out.
    if (fd_ >= 0) (void)CloseDescriptor(fd_);
  }
  // One owner per descriptor: a copy would close it twice.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) (void)CloseDescriptor(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  std::error_code Close() { return fd_ >= 0 ? CloseDescriptor(std::exchange(fd_, -1)) : std::error_code(); }

 private:
  int fd_ = -1;
};

// At the offset, or where the descriptor stands when there is none.
void WriteAll(int fd, const fs::path& path, std::span<const std::uint8_t> bytes,
              std::optional<std::uint64_t> offset) {
  const std::uint8_t* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const long long n = offset ? WriteSome(fd, data, left, *offset) : WriteNext(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(path, LastError(), kWrite);
    }
    if (n == 0) Fail(path, std::make_error_code(std::errc::no_space_on_device), kWrite);
    data += n;
    left -= static_cast<std::size_t>(n);
    if (offset) *offset += static_cast<std::uint64_t>(n);
  }
}

std::size_t ReadAllAt(int fd, const fs::path& path, std::uint64_t offset, std::span<std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const long long n = ReadSome(fd, bytes.data() + done, bytes.size() - done, offset + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(path, LastError(), kRead);
    }
    if (n == 0) break;  // end of file
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// The writer flushes 16 KiB blocks; the file takes them in writes of this
// size, which costs fewer system calls and page cache steps per byte.
constexpr std::size_t kLargeWrite = std::size_t{1} << 20;

// Bytes on their way to a file, gathered into large writes. Only what has
// been handed over is kept: the buffer is made at the first bytes.
class HeldBytes {
 public:
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  const std::uint8_t* data() const { return data_.get(); }
  std::uint8_t* Room(std::size_t at, std::size_t n) {
    if (!data_) data_ = std::make_unique_for_overwrite<std::uint8_t[]>(kLargeWrite);
    size_ = std::max(size_, at + n);
    return data_.get() + at;
  }
  void Clear() { size_ = 0; }

 private:
  std::unique_ptr<std::uint8_t[]> data_;
  std::size_t size_ = 0;
};

// The writer's blocks overlap (each starts where the used part of the one
// before ended), so a run of them is one range of the file: it is kept in
// memory and written once it is large, and what the blocks overwrite of
// each other never goes out.
class PositionedFile final : public OutputFile {
 public:
  PositionedFile(fs::path path, Descriptor fd) : path_(std::move(path)), fd_(std::move(fd)) {}
  PositionedFile(const PositionedFile&) = delete;
  PositionedFile& operator=(const PositionedFile&) = delete;

  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
    if (!fd_.open()) Fail(path_, std::make_error_code(std::errc::bad_file_descriptor), kWrite);
    if (!held_.empty() || bytes.size() < kLargeWrite) {
      const std::uint64_t heldEnd = heldAt_ + held_.size();
      const bool inside = !held_.empty() && offset >= heldAt_ && offset <= heldEnd;
      if (inside && offset - heldAt_ + bytes.size() <= kLargeWrite) {
        std::copy(bytes.begin(), bytes.end(), held_.Room(static_cast<std::size_t>(offset - heldAt_), bytes.size()));
        return;
      }
      // Bytes that start inside and do not fit reach past the held end: what
      // they overwrite need not go out first.
      WriteHeld(inside ? std::optional(offset) : std::nullopt);
      if (bytes.size() < kLargeWrite) {
        heldAt_ = offset;
        std::copy(bytes.begin(), bytes.end(), held_.Room(0, bytes.size()));
        return;
      }
    }
    WriteAll(fd_.get(), path_, bytes, offset);
  }
  void Truncate(std::uint64_t length) override {
    if (!fd_.open()) Fail(path_, std::make_error_code(std::errc::bad_file_descriptor), kTruncate);
    WriteHeld(length);
    if (const auto ec = TruncateDescriptor(fd_.get(), length)) Fail(path_, ec, kTruncate);
  }
  void Close() override {
    if (fd_.open()) WriteHeld(std::nullopt);
    // Write errors of network and some local file systems surface only here.
    if (const auto ec = fd_.Close()) Fail(path_, ec, kClose);
  }
  // Closes without writing what is held: the file is being given up.
  void Discard() {
    held_.Clear();
    Close();
  }
  int descriptor() const { return fd_.get(); }

 private:
  // The held bytes below end (all of them without it). They stay held until
  // written, so a failed write changes nothing.
  void WriteHeld(std::optional<std::uint64_t> end) {
    if (held_.empty()) return;
    std::size_t n = held_.size();
    if (end) n = static_cast<std::size_t>(std::clamp<std::uint64_t>(*end, heldAt_, heldAt_ + n) - heldAt_);
    WriteAll(fd_.get(), path_, std::span(held_.data(), n), heldAt_);
    held_.Clear();
  }

  fs::path path_;
  Descriptor fd_;
  HeldBytes held_;
  std::uint64_t heldAt_ = 0;
};

// A target that can only be written front to back. The writer puts whole
// buffers at positions that move on by the part in use, so the bytes of a
// write become final only when the next write (or the final cut) starts
// past them: they are kept until then, and what the writer overwrites or
// cuts never goes out. Final bytes go out in large writes; closing sends
// what is left of them, also after a cancel, since the writer had let them go.
class StreamFile final : public OutputFile {
 public:
  StreamFile(fs::path path, Descriptor fd) : path_(std::move(path)), fd_(std::move(fd)) {}
  StreamFile(const StreamFile&) = delete;
  StreamFile& operator=(const StreamFile&) = delete;

  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
    EmitUpTo(offset);
    if (kept_.size() < bytes.size()) kept_.resize(bytes.size());
    std::copy(bytes.begin(), bytes.end(), kept_.begin());
  }
  void Truncate(std::uint64_t length) override {
    EmitUpTo(length);
    kept_.clear();
    SendFinal();
  }
  void Close() override {
    if (fd_.open()) SendFinal();
    if (const auto ec = fd_.Close()) Fail(path_, ec, kClose);
  }
  bool touched() const { return touched_; }

 private:
  // Makes the kept bytes below offset final (NUL bytes for a gap, as a file
  // would read); afterwards kept_ starts at offset.
  void EmitUpTo(std::uint64_t offset) {
    if (offset < emitted_) Fail(path_, std::make_error_code(std::errc::invalid_seek), kWrite);
    const auto fromKept = static_cast<std::size_t>(std::min<std::uint64_t>(offset - emitted_, kept_.size()));
    Emit(kept_.data(), fromKept);
    kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(fromKept));
    if (emitted_ < offset) {
      const std::vector<std::uint8_t> gap(static_cast<std::size_t>(offset - emitted_), 0);
      Emit(gap.data(), gap.size());
    }
  }
  void Emit(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    if (!fd_.open()) Fail(path_, std::make_error_code(std::errc::bad_file_descriptor), kWrite);
    if (final_.size() + size > kLargeWrite) SendFinal();
    if (size >= kLargeWrite) {
      Send(data, size);
    } else {
      std::copy(data, data + size, final_.Room(final_.size(), size));
    }
    emitted_ += size;
  }
  void SendFinal() {
    if (final_.empty()) return;
    Send(final_.data(), final_.size());
    final_.Clear();
  }
  void Send(const std::uint8_t* data, std::size_t size) {
    touched_ = true;
    WriteAll(fd_.get(), path_, std::span(data, size), std::nullopt);
  }

  fs::path path_;
  Descriptor fd_;
  std::vector<std::uint8_t> kept_;
  HeldBytes final_;  // emitted, not yet sent
  std::uint64_t emitted_ = 0;
  bool touched_ = false;
};

class StreamOutput final : public PendingOutput {
 public:
  StreamOutput(fs::path path, Descriptor fd) : file_(std::move(path), std::move(fd)) {}
  StreamOutput(const StreamOutput&) = delete;
  StreamOutput& operator=(const StreamOutput&) = delete;
  OutputFile& file() override { return file_; }
  void Finish(std::uint64_t length) override {
    file_.Truncate(length);
    file_.Close();
  }
  void Commit() override {}
  // What has gone out cannot be taken back: just stop.
  void Abandon() override {
    try {
      file_.Close();
    } catch (const FileError&) {
    }
  }
  bool TargetTouched() const override { return file_.touched(); }
  bool WritesThrough() const override { return true; }

 private:
  StreamFile file_;
};

// ---- Temporary files -------------------------------------------------------

std::string RandomTag() {
  static std::atomic<std::uint64_t> counter{0};
  static thread_local std::mt19937_64 random(
      std::random_device{}() ^ static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (counter.fetch_add(1) << 32));
  char tag[17];
  std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(random()));
  return tag;
}

struct TemporaryFile {
  fs::path path;
  Descriptor fd;
  // Held until the file is moved or removed: a later run to the same
  // output takes a file whose lock it can take for one left by a run that
  // died.
  Descriptor lock;
  // Named: removed when abandoned or on a signal. A nameless one has been
  // unlinked (or is deleted on close) and needs neither.
  bool named = false;
  int slot = -1;

  void Forget() {
    ForgetTemporaryFile(slot);
    slot = -1;
    named = false;
    (void)lock.Close();
  }
  std::error_code Remove() {
    if (!named) return {};
    const std::error_code ec = RemoveFile(path);
    if (ec && ec != std::errc::no_such_file_or_directory) return ec;
    Forget();
    return {};
  }
};

constexpr const char* kTemporarySuffix = ".tmp";
// A copy of the old bytes of a file rewritten in place; never removed by
// anyone but its own run, since after a crash it may be all that is left.
constexpr const char* kOldBytesSuffix = ".old";

// The name of a temporary file: ".NAME.ranvelt-<16 hex digits>SUFFIX", or
// without "NAME." where that would be too long.
fs::path TemporaryName(const fs::path& targetName, const char* suffix) {
  fs::path name(".");
  if (!targetName.empty()) {
    name += targetName;
    name += ".";
  }
  name += "ranvelt-" + RandomTag() + suffix;
  return name;
}

bool IsTemporaryNameOf(const fs::path& name, const fs::path& targetName) {
  const auto& n = name.native();
  fs::path prefix(".");
  prefix += targetName;
  prefix += ".ranvelt-";
  const auto& p = prefix.native();
  const std::size_t suffix = std::char_traits<char>::length(kTemporarySuffix);
  if (n.size() != p.size() + 16 + suffix || n.compare(0, p.size(), p) != 0) return false;
  for (std::size_t i = p.size(); i < p.size() + 16; ++i) {
    const auto c = n[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return std::equal(n.end() - static_cast<std::ptrdiff_t>(suffix), n.end(), kTemporarySuffix);
}

// Removes the temporary files of earlier runs to this target whose runs are
// gone (killed, or the machine stopped): their lock can be taken.
void RemoveStaleTemporaryFiles(const fs::path& folder, const fs::path& targetName) {
  if (targetName.empty()) return;
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::path path = it->path();
    if (!IsTemporaryNameOf(path.filename(), targetName)) continue;
    Descriptor stale(OpenIfStale(path));
    if (stale.open() && StillAtPath(stale.get(), path)) (void)RemoveFile(path);
  }
}

// Creates a new file in folder, never one that exists (a planted link
// included), readable by the owner only, and takes its lock. Its name tells
// what it is for; when that name would be too long for the folder, a
// shorter one is used. A named temporary file is removed on a signal
// unless remembered is false.
std::error_code CreateTemporaryFile(const fs::path& folder, const fs::path& targetName, bool nameless,
                                    TemporaryFile& out, const char* suffix = kTemporarySuffix,
                                    bool remembered = true) {
  bool shortName = targetName.empty();
  std::error_code ec;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path name = TemporaryName(shortName ? fs::path() : targetName, suffix);
    const fs::path path = folder.empty() ? name : folder / name;
    const int fd = nameless ? OpenNameless(path, ec) : OpenDescriptor(path, kTemporaryFlags, ec);
    if (fd >= 0) {
      out.path = path;
      out.fd = Descriptor(fd);
      out.named = !nameless;
      if (out.named) out.lock = Descriptor(LockedCopy(fd));
      if (out.named && remembered) out.slot = RememberTemporaryFile(path);
      return {};
    }
    if (ec == std::errc::filename_too_long && !shortName) {
      shortName = true;
      continue;
    }
    if (ec != std::errc::file_exists) return ec;
  }
  return ec;
}

constexpr const char* kPlantedLink = RANVELT_TRANSLATE_NOOP(
    "FileReasons", "誰でも書き込めるフォルダーにある他のユーザーのシンボリックリンクです（安全のため、たどりません）");

// Walks the path as the system would, every link on the way included, and
// refuses a link that MayFollowLink refuses. What cannot be walked (a
// missing folder, a loop) is left for the system to report.
void RefusePlantedLinks(const fs::path& target) {
  std::error_code ec;
  const fs::path start = target.is_absolute() ? target : fs::current_path(ec) / target;
  if (ec) return;
  std::vector<fs::path> left;  // the parts still to walk, the next one last
  const auto push = [&left](const fs::path& parts) {
    std::vector<fs::path> in(parts.begin(), parts.end());
    left.insert(left.end(), in.rbegin(), in.rend());
  };
  push(start.relative_path());
  fs::path at = start.root_path();  // holds no link
  for (int links = 0; !left.empty();) {
    const fs::path part = std::move(left.back());
    left.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      at = at.parent_path();
      continue;
    }
    const fs::path next = at / part;
    const fs::file_status status = fs::symlink_status(next, ec);
    if (ec || status.type() == fs::file_type::not_found) return;
    if (!fs::is_symlink(status)) {
      at = next;
      continue;
    }
    if (!MayFollowLink(next, at)) Fail(next, std::make_error_code(std::errc::permission_denied), kOpenWrite, kPlantedLink);
    const fs::path to = fs::read_symlink(next, ec);
    if (ec || ++links > 40) return;
    if (to.is_absolute()) at = to.root_path();
    push(to.relative_path());
  }
}

// The file a chain of symbolic links ends at, or the first name that does
// not exist (a dangling link: the file it names is created).
fs::path FollowLinks(const fs::path& target) {
  fs::path at = target;
  for (int hops = 0;; ++hops) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(at, ec);
    if (ec || !fs::is_symlink(status)) return at;
    if (hops == 40) Fail(target, std::make_error_code(std::errc::too_many_symbolic_link_levels), kOpenWrite);
    const fs::path next = fs::read_symlink(at, ec);
    if (ec) Fail(at, ec, kOpenWrite);
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
}

// An output into a regular file: written into a temporary file, then moved
// over the target (a new file, or one replaced), or copied into it.
class FileOutput final : public PendingOutput {
 public:
  enum class Placement { Create, Replace, InPlace };

  FileOutput(Placement placement, fs::path target, TemporaryFile temporary, Descriptor existing, Status old)
      : placement_(placement),
        target_(std::move(target)),
        temporary_(std::move(temporary)),
        file_(temporary_.path, std::move(temporary_.fd)),
        existing_(std::move(existing)),
        old_(old) {
    if (placement_ == Placement::Create) newMode_ = NewFileMode();
  }
  FileOutput(const FileOutput&) = delete;
  FileOutput& operator=(const FileOutput&) = delete;
  ~FileOutput() override {
    if (committed_) return;
    try {
      Abandon();
    } catch (const FileError&) {
    }
  }

  OutputFile& file() override { return file_; }

  void Finish(std::uint64_t length) override {
    file_.Truncate(length);
    length_ = length;
    const int fd = file_.descriptor();
    switch (placement_) {
      case Placement::Create:
        if (const auto ec = SetMode(fd, newMode_)) Fail(temporary_.path, ec, kMode);
        file_.Close();
        break;
      case Placement::Replace:
        KeepOwner(fd, old_);
        if (const auto ec = SetMode(fd, old_.mode & 0777u)) Fail(temporary_.path, ec, kMode);
        // The new bytes are on the disk before the name moves: a power loss
        // leaves the old file or the new one, never an empty one.
        if (const auto ec = SyncDescriptor(fd)) Fail(temporary_.path, ec, kSync);
        file_.Close();
        break;
      case Placement::InPlace:
        break;  // copied into the target by Commit
    }
  }

  void Commit() override {
    if (placement_ == Placement::InPlace) {
      CopyIntoTarget();
    } else {
      if (const auto ec = ReplaceFile(temporary_.path, target_)) Fail(temporary_.path, ec, kRename);
      temporary_.Forget();
      if (placement_ == Placement::Replace) SyncFolder(target_.parent_path());
    }
    committed_ = true;
  }

  bool Withdraw() override {
    switch (placement_) {
      case Placement::Create:
        return false;
      case Placement::Replace:
        if (const auto ec = RemoveFile(target_); ec && ec != std::errc::no_such_file_or_directory)
          Fail(target_, ec, kRemove);
        SyncFolder(target_.parent_path());
        return true;
      case Placement::InPlace:
        // Its other names must stay: it is emptied instead.
        touched_ = true;
        if (const auto ec = TruncateDescriptor(existing_.get(), 0)) Fail(target_, ec, kTruncate);
        if (const auto ec = SyncDescriptor(existing_.get())) Fail(target_, ec, kSync);
        return true;
    }
    return false;
  }

  void Abandon() override {
    (void)existing_.Close();
    try {
      file_.Discard();
    } catch (const FileError&) {
    }
    if (const auto ec = temporary_.Remove()) Fail(temporary_.path, ec, kRemove);
  }

  bool TargetTouched() const override { return touched_; }
  bool WritesThrough() const override { return false; }

 private:
  // Keeps every name, owner and permission of the target, at the price of
  // atomicity. A stop signal waits until the copy is done; for a crash or a
  // power loss in the middle, the old bytes are kept in a file of their own
  // until the new ones are all on the disk.
  void CopyIntoTarget() {
    const StopSignalHold hold;
    TemporaryFile old = KeepOldBytes();
    touched_ = true;
    std::vector<std::uint8_t> chunk(1 << 20);
    for (std::uint64_t at = 0; at < length_;) {
      const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), length_ - at));
      const std::size_t got = ReadAllAt(file_.descriptor(), temporary_.path, at, std::span(chunk.data(), want));
      if (got != want) Fail(temporary_.path, std::make_error_code(std::errc::io_error), kRead);
      WriteAll(existing_.get(), target_, std::span<const std::uint8_t>(chunk.data(), got), at);
      at += got;
    }
    if (const auto ec = TruncateDescriptor(existing_.get(), length_)) Fail(target_, ec, kTruncate);
    if (const auto ec = SyncDescriptor(existing_.get())) Fail(target_, ec, kSync);
    if (const auto ec = existing_.Close()) Fail(target_, ec, kClose);
    file_.Close();
    // A failure before here leaves the copy for the user.
    (void)old.Remove();
  }

  // The target's bytes as they are now, synced, beside the target or else
  // in the temporary folder. A target that cannot be read (write-only) is
  // not rewritten: nothing would be left of it after a crash.
  TemporaryFile KeepOldBytes() {
    TemporaryFile old;
    std::error_code ec;
    Descriptor reading(OpenDescriptor(target_, kReadFlags, ec));
    if (!reading.open()) Fail(target_, ec, kOpenRead);
    const fs::path name = target_.filename();
    const std::error_code beside =
        CreateTemporaryFile(target_.parent_path(), name, false, old, kOldBytesSuffix, false);
    if (beside) {
      const fs::path systemFolder = fs::temp_directory_path(ec);
      if (ec || (ec = CreateTemporaryFile(systemFolder, name, false, old, kOldBytesSuffix, false)))
        Fail(target_, beside, kOpenWrite);
    }
    try {
      std::vector<std::uint8_t> chunk(1 << 20);
      for (std::uint64_t at = 0;;) {
        const std::size_t got = ReadAllAt(reading.get(), target_, at, chunk);
        if (got == 0) break;
        WriteAll(old.fd.get(), old.path, std::span<const std::uint8_t>(chunk.data(), got), at);
        at += got;
      }
      if (const auto e = SyncDescriptor(old.fd.get())) Fail(old.path, e, kSync);
    } catch (const FileError&) {
      (void)old.Remove();  // the target is untouched yet
      throw;
    }
    SyncFolder(old.path.parent_path());
    return old;
  }

  Placement placement_;
  fs::path target_;
  TemporaryFile temporary_;
  PositionedFile file_;
  Descriptor existing_;  // InPlace: the target, open since the start
  Status old_;
  unsigned newMode_ = 0;
  std::uint64_t length_ = 0;
  bool committed_ = false;
  bool touched_ = false;
};

class RealInputFile final : public InputFile {
 public:
  RealInputFile(fs::path path, Descriptor fd, std::uint64_t size)
      : path_(std::move(path)), fd_(std::move(fd)), size_(size) {}
  RealInputFile(const RealInputFile&) = delete;
  RealInputFile& operator=(const RealInputFile&) = delete;
  std::uint64_t Size() const override { return size_; }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    return ReadAllAt(fd_.get(), path_, offset, bytes);
  }

 private:
  fs::path path_;
  Descriptor fd_;
  std::uint64_t size_;
};

const fs::path kStandardInputName = "-";

// Standard input, read forward as far as the reader asks and no further:
// what follows the bytes a database promises is never read.
class StreamInputFile final : public InputFile {
 public:
  explicit StreamInputFile(int fd) : fd_(fd) {}
  std::uint64_t Size() const override { return std::numeric_limits<std::uint64_t>::max(); }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    if (offset < position_) Fail(kStandardInputName, std::make_error_code(std::errc::invalid_seek), kRead);
    std::uint8_t skipped[4096];
    while (position_ < offset && !ended_) {
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof skipped, offset - position_));
      position_ += ReadSome(std::span(skipped, n));
    }
    std::size_t done = 0;
    while (done < bytes.size() && !ended_) done += ReadSome(bytes.subspan(done));
    position_ += done;
    return done;
  }

 private:
  std::size_t ReadSome(std::span<std::uint8_t> bytes) {
    for (;;) {
      if (!WaitReadable(fd_))
        Fail(kStandardInputName, std::make_error_code(std::errc::operation_canceled), kRead,
             RANVELT_TRANSLATE_NOOP("FileReasons", "中止しました"));
      const long long n = ReadNext(fd_, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        Fail(kStandardInputName, LastError(), kRead);
      }
      if (n == 0) ended_ = true;
      return static_cast<std::size_t>(n);
    }
  }

  int fd_;
  std::uint64_t position_ = 0;
  bool ended_ = false;
};

const fs::path kStandardOutputName = "-";

class RealFileSystem final : public FileSystem {
 public:
  std::unique_ptr<InputFile> OpenForReading(const fs::path& path) override {
#ifdef _WIN32
    // Windows refuses to open a folder with "permission denied"; say what it is.
    std::error_code isFolder;
    if (fs::is_directory(path, isFolder)) Fail(path, std::make_error_code(std::errc::is_a_directory), kOpenRead);
#endif
    std::error_code ec;
    Descriptor fd(OpenDescriptor(path, kReadFlags, ec));
    if (!fd.open()) {
      // A socket cannot be opened at all: say what it is rather than the
      // system's "no such device or address".
      Status status;
      if (!StatPath(path, status) && status.kind == Status::Kind::Socket)
        Fail(path, std::make_error_code(std::errc::invalid_argument), kOpenRead, KindReason(status.kind));
      Fail(path, ec, kOpenRead);
    }
    Status status;
    if (const auto statError = StatDescriptor(fd.get(), status)) Fail(path, statError, kOpenRead);
    if (status.kind == Status::Kind::Folder) Fail(path, std::make_error_code(std::errc::is_a_directory), kOpenRead);
    if (status.kind != Status::Kind::Regular)
      Fail(path, std::make_error_code(std::errc::invalid_argument), kOpenRead, KindReason(status.kind));
#ifndef _WIN32
    // Opened without waiting; reads of a regular file wait as usual.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) (void)::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
#endif
    return std::make_unique<RealInputFile>(path, std::move(fd), status.size);
  }

  std::unique_ptr<InputFile> ReadStandardInput() override {
    return std::make_unique<StreamInputFile>(StandardInputDescriptor());
  }

  void RequireRegularTarget(const fs::path& target) override {
    Status status;
    if (const auto ec = StatPath(target, status); ec && ec != std::errc::no_such_file_or_directory)
      Fail(target, ec, kOpenWrite);
    if (status.kind == Status::Kind::Folder) Fail(target, std::make_error_code(std::errc::is_a_directory), kOpenWrite);
    if (status.kind != Status::Kind::Regular && status.kind != Status::Kind::Missing)
      Fail(target, std::make_error_code(std::errc::not_supported), kOpenWrite, SetKindReason(status.kind));
  }

  std::unique_ptr<PendingOutput> BeginOutput(const fs::path& target) override {
#ifdef _WIN32
    if (IsWindowsDeviceName(target))
      Fail(target, std::make_error_code(std::errc::invalid_argument), kOpenWrite,
           RANVELT_TRANSLATE_NOOP("FileReasons",
                                  "Windows がデバイスに使う名前です（CON、NUL、COM1 など）。別のファイル名を指定してください"));
#endif
    RefusePlantedLinks(target);
    Status status;
    if (const auto ec = StatPath(target, status); ec && ec != std::errc::no_such_file_or_directory)
      Fail(target, ec, kOpenWrite);
    if (status.kind == Status::Kind::Folder) Fail(target, std::make_error_code(std::errc::is_a_directory), kOpenWrite);
    std::error_code ec;
    if (status.kind != Status::Kind::Regular && status.kind != Status::Kind::Missing) {
      // A device or a pipe: written as it is, front to back, never cut,
      // moved or removed. A pipe's open waits for its reader.
      Descriptor fd(OpenDescriptor(target, kWriteExistingFlags, ec));
      if (!fd.open()) Fail(target, ec, kOpenWrite);
      return std::make_unique<StreamOutput>(target, std::move(fd));
    }

    const fs::path final = FollowLinks(target);
    RemoveStaleTemporaryFiles(final.parent_path(), final.filename());
    TemporaryFile temporary;
    if (status.kind == Status::Kind::Missing) {
      if ((ec = CreateTemporaryFile(final.parent_path(), final.filename(), false, temporary))) Fail(target, ec, kOpenWrite);
      return std::make_unique<FileOutput>(FileOutput::Placement::Create, final, std::move(temporary), Descriptor(),
                                          status);
    }

    // The system's own links (/dev/stdout to a file) may lead where no name
    // of ours does: then the file is reached through the name as given.
    Status finalStatus;
    const bool reachedByName = !StatPath(final, finalStatus) && finalStatus.device == status.device &&
                               finalStatus.inode == status.inode;
    const fs::path through = reachedByName ? final : target;
    // Whatever keeps the file from being written (read-only, locked by
    // another program) must also keep it from being replaced.
    // The name reached is no link: should one be put there meanwhile, it is not followed.
    Descriptor existing(OpenDescriptor(through, kWriteExistingFlags | (reachedByName ? kNoFollow : 0), ec));
    if (!existing.open()) Fail(target, ec, kOpenWrite);
    if (reachedByName && status.links == 1) {
      ec = CreateTemporaryFile(final.parent_path(), final.filename(), false, temporary);
      if (!ec) {
        (void)existing.Close();
        return std::make_unique<FileOutput>(FileOutput::Placement::Replace, final, std::move(temporary), Descriptor(),
                                            status);
      }
      // A folder where no file can be made: rewrite in place instead.
      if (!RefusedForPermission(ec)) Fail(target, ec, kOpenWrite);
    }
    const std::error_code beside = CreateTemporaryFile(final.parent_path(), final.filename(), true, temporary);
    if (beside) {
      std::error_code noFolder;
      const fs::path systemFolder = fs::temp_directory_path(noFolder);
      if (noFolder || (ec = CreateTemporaryFile(systemFolder, {}, true, temporary))) Fail(target, beside, kOpenWrite);
    }
    return std::make_unique<FileOutput>(FileOutput::Placement::InPlace, through, std::move(temporary),
                                        std::move(existing), status);
  }

  std::unique_ptr<PendingOutput> BeginStandardOutput() override {
    Descriptor fd(DuplicateStandardOutput());
    if (!fd.open()) Fail(kStandardOutputName, LastError(), kOpenWrite);
    return std::make_unique<StreamOutput>(kStandardOutputName, std::move(fd));
  }
};

}  // namespace

void CommitOutputs(std::span<const std::unique_ptr<PendingOutput>> outputs, std::size_t& changed) {
  const StopSignalHold hold;
  changed = 0;
  if (outputs.empty()) return;
  const bool withdrawn = outputs.size() > 1 && outputs.front()->Withdraw();
  if (withdrawn) ++changed;
  for (std::size_t i = outputs.size(); i-- > 1; ++changed) outputs[i]->Commit();
  // Last, so that the set is whole once a reader finds it.
  outputs.front()->Commit();
  if (!withdrawn) ++changed;
}

FileSystem& DefaultFileSystem() {
  static RealFileSystem system;
  return system;
}

bool NameSameExistingFile(const fs::path& a, const fs::path& b) {
#ifdef _WIN32
  const auto first = windows::IdentityOf(a);
  return first && first == windows::IdentityOf(b);
#else
  std::error_code ec;
  const bool same = fs::equivalent(a, b, ec);
  return !ec && same;
#endif
}

Text ReasonText(std::error_code code) {
  struct Reason {
    std::errc condition;
    const char* text;
  };
  static constexpr Reason kReasons[] = {
      {std::errc::no_such_file_or_directory, RANVELT_TRANSLATE_NOOP("FileReasons", "ファイルまたはフォルダーが見つかりません")},
      {std::errc::permission_denied, RANVELT_TRANSLATE_NOOP("FileReasons", "アクセスが許可されていません")},
      {std::errc::operation_not_permitted, RANVELT_TRANSLATE_NOOP("FileReasons", "操作が許可されていません")},
      {std::errc::no_space_on_device, RANVELT_TRANSLATE_NOOP("FileReasons", "ディスクの空き領域が足りません")},
      {std::errc::read_only_file_system, RANVELT_TRANSLATE_NOOP("FileReasons", "読み取り専用のファイルシステムです")},
      {std::errc::filename_too_long, RANVELT_TRANSLATE_NOOP("FileReasons", "ファイル名が長すぎます")},
      {std::errc::is_a_directory, RANVELT_TRANSLATE_NOOP("FileReasons", "通常のファイルではありません（フォルダーです）")},
      {std::errc::io_error, RANVELT_TRANSLATE_NOOP("FileReasons", "入出力エラーが発生しました")},
      {std::errc::illegal_byte_sequence, RANVELT_TRANSLATE_NOOP("FileReasons", "ファイル名に使えない文字が含まれています")},
      {std::errc::not_enough_memory, RANVELT_TRANSLATE_NOOP("FileReasons", "メモリが足りません")},
  };
  const Text system = FromUtf8(code.message());
  for (const Reason& r : kReasons) {
    if (code != r.condition) continue;
    const bool sameCode = code.default_error_condition() == std::error_condition(code.value(), std::generic_category());
    const Text text = Tr("FileReasons", r.text);
    return sameCode ? text : text + u"（" + system + u"）";
  }
  return system;
}

Text ReasonText(const FileError& error) {
  const std::string own = error.ownReason();
  return own.empty() ? ReasonText(error.code()) : Tr("FileReasons", own.c_str());
}

Text PathText(const fs::path& path) {
#ifdef _WIN32
  const std::wstring& native = path.native();
  return Text(native.begin(), native.end());
#else
  return FromUtf8(path.native());
#endif
}

}  // namespace ranvelt
