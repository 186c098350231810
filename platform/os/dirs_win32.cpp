// Paths and directories on Win32.
#include <windows.h>

#include "platform/os/dirs.h"
#include "platform/os/error.h"
#include "platform/os/file.h"

namespace os {

namespace {

// Runs a path query of the Win32 kind (length on success, 0 on failure, the needed size when the
// buffer is short) into a buffer of the program's path size.
template <typename Query>
bool QueryPath(std::string& path, Query query) {
  // One more than MAX_PATH, so 260 characters and their terminating null still fit.
  char buffer[MAX_PATH + 1];
  const DWORD length = query(buffer, static_cast<DWORD>(sizeof buffer));
  if (length == 0) return false;
  // A length that fitted leaves out the null and is at most 260; a short buffer gives the needed
  // size with the null, so 261 characters report 262. The error is set here because the query
  // itself need not leave one for a short buffer.
  if (length >= sizeof buffer) {
    ::SetLastError(ERROR_BUFFER_OVERFLOW);
    return false;
  }
  // Reached only on success, so a failed query leaves the caller's string as it was.
  path.assign(buffer, length);
  return true;
}

}  // namespace

bool GetCurrentDir(std::string& dir) {
  return QueryPath(dir,
                   [](char* buffer, DWORD size) { return ::GetCurrentDirectoryA(size, buffer); });
}

bool SetCurrentDir(const std::string& dir) { return ::SetCurrentDirectoryA(dir.c_str()) != 0; }

bool GetTempDir(std::string& dir) {
  return QueryPath(dir, [](char* buffer, DWORD size) { return ::GetTempPathA(size, buffer); });
}

bool GetFullPath(const std::string& path, std::string& full_path) {
  // The system resolves the path against the current directory and drive without checking that the
  // file exists.
  return QueryPath(full_path, [&path](char* buffer, DWORD size) {
    return ::GetFullPathNameA(path.c_str(), size, buffer, nullptr);
  });
}

bool CreateDir(const std::string& dir) { return ::CreateDirectoryA(dir.c_str(), nullptr) != 0; }

bool RemoveDir(const std::string& dir) { return ::RemoveDirectoryA(dir.c_str()) != 0; }

bool RemoveFile(const std::string& path) { return ::DeleteFileA(path.c_str()) != 0; }

bool MoveFileReplacing(const std::string& from, const std::string& to) {
  // Copying is not allowed by these flags, so a file cannot be moved to another volume this way.
  return ::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool MoveFileDurably(const std::string& from, const std::string& to) {
  return ::MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool MoveFileSyncedLater(const std::string& from, const std::string& to) {
  return MoveFileDurably(from, to);
}

// Each move was written through already.
bool SyncDirectory(const std::string&) {
  // The fault routine is still asked, so a test can make this step fail here just as on POSIX.
  if (const ErrorCode fault = InjectedFileFault(FileOperation::kSyncDirectory)) {
    SetLastError(fault);
    return false;
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  // The colon counts as a separator, so that "C:x" is split after its drive.
  const std::size_t separator = path.find_last_of("\\/:");
  if (separator == std::string::npos) return ".";
  // "C:\x" and "\x" keep their root; "C:x" is in C:'s current directory.
  if (separator == 0 || (path[separator] != ':' && separator == 2 && path[1] == ':'))
    return path.substr(0, separator + 1);
  // A colon stays with the directory and a slash does not: "C:x" gives "C:", and "C:\a\b" gives
  // "C:\a".
  return path.substr(0, path[separator] == ':' ? separator + 1 : separator);
}

bool IsRelativePath(const std::string& path) {
  if (!path.empty() && (path[0] == '\\' || path[0] == '/')) return false;
  // "C:x" does not count as relative, because it depends on the current directory of drive C: and
  // not simply on the process's own.
  return path.size() < 2 || path[1] != ':';
}

bool MoveFileAside(const std::string& from, const std::string& to) {
  // The attributes are checked first because the move itself would accept a directory or a
  // read-only file.
  const DWORD attributes = ::GetFileAttributesA(from.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // Without the replace flag the system refuses the move when `to` exists.
  return ::MoveFileExA(from.c_str(), to.c_str(), 0) != 0;
}

bool FileExists(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so a failed query must
  // be ruled out before that bit means anything.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirExists(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace os
