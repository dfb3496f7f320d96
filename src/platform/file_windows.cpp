#ifdef _WIN32
#include "platform/file_windows.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

#include <cstring>
#include <memory>
#include <vector>

namespace ranvelt::windows {
namespace {

struct HandleCloser {
  void operator()(HANDLE h) const {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};
using Handle = std::unique_ptr<void, HandleCloser>;

std::error_code LastError() { return FromWindowsError(GetLastError()); }

// The current user's SID, for a private file's one entry.
std::vector<unsigned char> CurrentUser() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  Handle owner(token);
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
  const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
  const DWORD length = GetLengthSid(user->User.Sid);
  std::vector<unsigned char> sid(length);
  if (!CopySid(length, sid.data(), user->User.Sid)) return {};
  return sid;
}

}  // namespace

std::error_code FromWindowsError(unsigned long code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return std::make_error_code(std::errc::file_exists);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return std::make_error_code(std::errc::permission_denied);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_WRITE_PROTECT:
      return std::make_error_code(std::errc::read_only_file_system);
    case ERROR_FILENAME_EXCED_RANGE:
      return std::make_error_code(std::errc::filename_too_long);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return std::make_error_code(std::errc::not_enough_memory);
    default:
      return {static_cast<int>(code), std::system_category()};
  }
}

int CreatePrivateFile(const std::filesystem::path& path, bool deleteOnClose, std::error_code& ec) {
  // One entry, full access for the current user; nothing from the folder.
  std::vector<unsigned char> sid = CurrentUser();
  SECURITY_DESCRIPTOR descriptor;
  std::vector<unsigned char> aclBuffer;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
  if (!sid.empty()) {
    aclBuffer.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + sid.size());
    auto* acl = reinterpret_cast<ACL*>(aclBuffer.data());
    if (InitializeAcl(acl, static_cast<DWORD>(aclBuffer.size()), ACL_REVISION) &&
        AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, sid.data()) &&
        InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
        SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) &&
        SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
      attributes.lpSecurityDescriptor = &descriptor;
    }
  }
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  if (deleteOnClose) flags = FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE;
  // Shared for deletion only: the process may remove it by name (a stop
  // signal), no one may read it.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | WRITE_DAC | DELETE, FILE_SHARE_DELETE,
                         &attributes, CREATE_NEW, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    ec = LastError();
    return -1;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    ec = std::make_error_code(std::errc::too_many_files_open);
    CloseHandle(h);
    return -1;
  }
  ec.clear();
  return fd;
}

std::error_code InheritFolderPermissions(int fd) {
  const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (h == INVALID_HANDLE_VALUE) return std::make_error_code(std::errc::bad_file_descriptor);
  // An empty list no longer protected from the folder: the folder's
  // inheritable entries become the file's.
  ACL empty;
  if (!InitializeAcl(&empty, sizeof empty, ACL_REVISION)) return LastError();
  const DWORD err = SetSecurityInfo(h, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, &empty, nullptr);
  return err == ERROR_SUCCESS ? std::error_code() : FromWindowsError(err);
}

std::error_code ReplaceWith(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES) {
    // Full paths: Wine's ReplaceFileW takes no name relative to the
    // current folder.
    std::error_code ec;
    const std::filesystem::path replaced = to.is_absolute() ? to : std::filesystem::absolute(to, ec);
    const std::filesystem::path replacement = from.is_absolute() || ec ? from : std::filesystem::absolute(from, ec);
    if (ec) return ec;
    if (ReplaceFileW(replaced.c_str(), replacement.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr))
      return {};
    const DWORD err = GetLastError();
    // Only failures that left both files as they were may try the move;
    // the others say why the target cannot be replaced. (Wine's takes no
    // \\?\ name.)
    if (err != ERROR_UNABLE_TO_REMOVE_REPLACED && err != ERROR_INVALID_PARAMETER && err != ERROR_NOT_SUPPORTED &&
        err != ERROR_INVALID_FUNCTION && err != ERROR_INVALID_NAME)
      return FromWindowsError(err);
  }
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return {};
  return LastError();
}

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  // No access asked for: a file another program holds open still answers.
  Handle h(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (h.get() == INVALID_HANDLE_VALUE) return std::nullopt;
  // The 128-bit identity of ReFS where the system gives it.
  FILE_ID_INFO id{};
  if (GetFileInformationByHandleEx(h.get(), FileIdInfo, &id, sizeof id)) {
    FileIdentity identity;
    identity.volume = id.VolumeSerialNumber;
    std::memcpy(&identity.low, id.FileId.Identifier, 8);
    std::memcpy(&identity.high, id.FileId.Identifier + 8, 8);
    return identity;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h.get(), &info)) return std::nullopt;
  FileIdentity identity;
  identity.volume = info.dwVolumeSerialNumber;
  identity.low = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return identity;
}

}  // namespace ranvelt::windows
#endif
