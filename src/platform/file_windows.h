// The Windows calls of the file layer that the C runtime has no word for:
// private new files, permissions handed back to the folder, replacing a
// file, and file identity. Windows only.
#pragma once
#ifdef _WIN32

#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

namespace ranvelt::windows {

// A new file that no other program may open, nor read through its
// permissions (they name the current user only); a C runtime descriptor for
// reading and writing. deleteOnClose: gone once closed. Fails with
// file_exists when the name is taken.
int CreatePrivateFile(const std::filesystem::path& path, bool deleteOnClose, std::error_code& ec);

// The permissions the folder gives its new files, in place of the private
// ones of CreatePrivateFile.
std::error_code InheritFolderPermissions(int fd);

// Puts `from` at `to`: over an existing file with ReplaceFileW, which keeps
// its attributes and permissions; else (or where the volume cannot) moved
// there, written through.
std::error_code ReplaceWith(const std::filesystem::path& from, const std::filesystem::path& to);

// A file's identity: its volume's serial number and its index there.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t low = 0, high = 0;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

// errno from a Windows error code, for the messages of the common reasons.
std::error_code FromWindowsError(unsigned long code);

}  // namespace ranvelt::windows

#endif
