// Paths, files and directories, as the copier, the program groups and removal use them.
#include "setup/toolkit/files.h"

#include <algorithm>

namespace setup {

// Splits paths at the last backslash and wraps the Win32 calls that create, test, read, write,
// list and remove files. Failures come back as false, with the cause in the thread's last error
// or, for WriteAll, in its `error` argument, so errors are saved before cleanup calls that could
// replace them. NamesIn is the exception and returns an empty list.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Without a backslash, npos + 1 wraps to 0 and the whole path is the name.
std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

std::string WithBackslash(std::string directory) {
  if (directory.empty() || directory.back() != '\\') directory += '\\';
  return directory;
}

bool MakeDirectories(const std::string& directory, std::vector<std::string>* made) {
  // Ends the recursion: DirectoryOf turns "C:\A" into "C:", which needs no creating.
  if (directory.empty() || directory.back() == ':') return true;
  const DWORD attributes = ::GetFileAttributesA(directory.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return true;
    ::SetLastError(ERROR_ALREADY_EXISTS);
    return false;
  }
  // Parents come first, so for "C:\A\B" `made` receives "C:\A" and then "C:\A\B"; undoing must go
  // from the back. Entries stay in `made` even when a deeper directory fails.
  if (!MakeDirectories(DirectoryOf(directory), made)) return false;
  if (::CreateDirectoryA(directory.c_str(), nullptr)) {
    if (made != nullptr) made->push_back(directory);
    return true;
  }
  // Also covers a path ending in a backslash, whose directory the recursive call has just made.
  return ::GetLastError() == ERROR_ALREADY_EXISTS && IsDirectory(directory);
}

bool IsFile(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsDirectory(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
  // as a directory.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool RemoveFile(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    // A file that is already gone counts as removed.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // DeleteFileA refuses read-only files, so the attribute is cleared first and put back if the
  // deletion still fails.
  if (attributes & FILE_ATTRIBUTE_READONLY)
    ::SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  if (::DeleteFileA(path.c_str())) return true;
  const DWORD error = ::GetLastError();
  if (attributes & FILE_ATTRIBUTE_READONLY) ::SetFileAttributesA(path.c_str(), attributes);
  ::SetLastError(error);
  return false;
}

bool ReadWholeFile(const std::string& path, DWORD largest, std::string& text) {
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = ::GetFileSize(file, nullptr);
  bool read = size != INVALID_FILE_SIZE && size <= largest;
  if (!read) ::SetLastError(ERROR_INVALID_DATA);
  if (read) {
    // `text` is resized before the read, so its content counts only when the result is true.
    text.resize(size);
    DWORD got = 0;
    read = size == 0 || (::ReadFile(file, text.data(), size, &got, nullptr) && got == size);
  }
  const DWORD error = ::GetLastError();
  ::CloseHandle(file);
  ::SetLastError(error);
  return read;
}

bool WriteAll(HANDLE file, const char* data, DWORD size, DWORD& error) {
  while (size > 0) {
    DWORD written = 0;
    if (!::WriteFile(file, data, size, &written, nullptr)) {
      error = ::GetLastError();
      return false;
    }
    // A successful write of no bytes would otherwise repeat this loop forever.
    if (written == 0) {
      error = ERROR_DISK_FULL;
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

std::vector<std::string> NamesIn(const std::string& directory) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA((WithBackslash(directory) + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  // The search order depends on the file system; sorting makes it fixed, by byte value, so "B"
  // comes before "a".
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace setup
