// Directory searches and moves on POSIX, matching names as Win32 does.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/os/dirs.h"
#include "platform/os/search.h"

namespace os {

// No errno value means "no more files"; this one is never set by the calls used here.
const ErrorCode kNoMoreFiles = ENODATA;

bool IsNothingFound(ErrorCode code) { return code == ENOENT || code == ENOTDIR; }

FileSearch::~FileSearch() { Close(); }

bool FileSearch::First(const std::string& pattern, std::string& name) {
  Close();
  const std::size_t cut = pattern.rfind(kPathSeparator);
  const std::string dir = cut == std::string::npos ? "." : pattern.substr(0, cut + 1);
  name_pattern_ = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  DIR* search = ::opendir(dir.c_str());
  if (search == nullptr) return false;
  handle_ = search;
  dir_ = dir;
  if (Next(name)) return true;
  if (errno == static_cast<int>(kNoMoreFiles)) errno = ENOENT;
  Close();
  return false;
}

bool FileSearch::Next(std::string& name) {
  DIR* search = static_cast<DIR*>(handle_);
  if (search == nullptr) {
    errno = static_cast<int>(kNoMoreFiles);
    return false;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(search);
    if (entry == nullptr) {
      if (errno == 0) errno = static_cast<int>(kNoMoreFiles);
      return false;
    }
    if (::fnmatch(name_pattern_.c_str(), entry->d_name, FNM_CASEFOLD | FNM_PERIOD) != 0) continue;
    if (DirExists(JoinPath(dir_, entry->d_name))) continue;
    name = entry->d_name;
    return true;
  }
}

bool FileSearch::Close() {
  if (handle_ == nullptr) return true;
  DIR* search = static_cast<DIR*>(handle_);
  handle_ = nullptr;
  return ::closedir(search) == 0;
}

bool MoveFileNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: the check and the rename are two steps.
  struct stat info;
  if (::lstat(to.c_str(), &info) == 0) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace os
