// Paths and directories on Win32.
#include <windows.h>

#include "platform/os/dirs.h"

namespace os {

bool GetCurrentDir(std::string& dir) {
  char buffer[MAX_PATH + 1];
  const DWORD length = ::GetCurrentDirectoryA(sizeof buffer, buffer);
  if (length == 0 || length >= sizeof buffer) {
    if (length != 0) ::SetLastError(ERROR_BUFFER_OVERFLOW);
    return false;
  }
  dir.assign(buffer, length);
  return true;
}

bool SetCurrentDir(const std::string& dir) { return ::SetCurrentDirectoryA(dir.c_str()) != 0; }

bool GetTempDir(std::string& dir) {
  char buffer[MAX_PATH + 1];
  const DWORD length = ::GetTempPathA(sizeof buffer, buffer);
  if (length == 0 || length >= sizeof buffer) {
    if (length != 0) ::SetLastError(ERROR_BUFFER_OVERFLOW);
    return false;
  }
  dir.assign(buffer, length);
  return true;
}

bool GetFullPath(const std::string& path, std::string& full_path) {
  char buffer[MAX_PATH + 1];
  char* file_part = nullptr;
  const DWORD length = ::GetFullPathNameA(path.c_str(), sizeof buffer, buffer, &file_part);
  if (length == 0 || length >= sizeof buffer) {
    if (length != 0) ::SetLastError(ERROR_BUFFER_OVERFLOW);
    return false;
  }
  full_path.assign(buffer, length);
  return true;
}

bool CreateDir(const std::string& dir) { return ::CreateDirectoryA(dir.c_str(), nullptr) != 0; }

bool RemoveDir(const std::string& dir) { return ::RemoveDirectoryA(dir.c_str()) != 0; }

bool RemoveFile(const std::string& path) { return ::DeleteFileA(path.c_str()) != 0; }

bool MoveFileReplacing(const std::string& from, const std::string& to) {
  return ::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool FileExists(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirExists(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace os
