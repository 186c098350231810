// Directory searches and moves on Win32.
#include <windows.h>

#include "platform/os/search.h"

namespace os {

// Runs a directory search over one Win32 find handle and moves files with MoveFileA. First opens
// the handle and tries the match that came with it, Next steps on from there, and both pass over
// directories through TakeFile. First and the destructor call Close, so an old handle is released
// before it is replaced or dropped.
const ErrorCode kNoMoreFiles = ERROR_NO_MORE_FILES;

bool IsNothingFound(ErrorCode code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

namespace {

// The name of `data` unless it is a directory.
bool TakeFile(const WIN32_FIND_DATAA& data, std::string& name) {
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  name = data.cFileName;
  return true;
}

}  // namespace

FileSearch::~FileSearch() { Close(); }

bool FileSearch::First(const std::string& pattern, std::string& name) {
  Close();
  WIN32_FIND_DATAA data;
  const HANDLE search = ::FindFirstFileA(pattern.c_str(), &data);
  // INVALID_HANDLE_VALUE is not null, so it must not reach handle_, where null alone means that no
  // search is open.
  if (search == INVALID_HANDLE_VALUE) return false;
  handle_ = search;
  return TakeFile(data, name) || Next(name);
}

bool FileSearch::Next(std::string& name) {
  if (handle_ == nullptr) {
    ::SetLastError(ERROR_NO_MORE_FILES);
    return false;
  }
  WIN32_FIND_DATAA data;
  do {
    if (!::FindNextFileA(static_cast<HANDLE>(handle_), &data)) return false;
  } while (!TakeFile(data, name));
  return true;
}

bool FileSearch::Close() {
  if (handle_ == nullptr) return true;
  const HANDLE search = static_cast<HANDLE>(handle_);
  handle_ = nullptr;
  return ::FindClose(search) != 0;
}

bool MoveFileNoReplace(const std::string& from, const std::string& to) {
  return ::MoveFileA(from.c_str(), to.c_str()) != 0;
}

}  // namespace os
