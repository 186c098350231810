// File probes and attributes on POSIX.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/os/fileinfo.h"

namespace os {

bool FindFileEntry(const std::string& path) {
  // stat follows symbolic links, so a link whose target is gone counts as no entry.
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// Closed on every way out, a failed allocation's included.
struct ListingCloser {
  void operator()(DIR* listing) const { ::closedir(listing); }
};

bool ListDirectory(const std::string& dir, std::vector<std::string>& names) {
  std::unique_ptr<DIR, ListingCloser> listing(::opendir(dir.c_str()));
  if (listing == nullptr) return false;
  // Cleared only once the directory is open, so a failed opendir leaves the caller's list as it
  // was.
  names.clear();
  // readdir returns null both at the end and on failure, and only errno tells them apart; it is
  // reset before each call because push_back may have changed it.
  errno = 0;
  for (const dirent* entry; (entry = ::readdir(listing.get())) != nullptr; errno = 0) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  // Kept across the reset, since closedir may set errno itself.
  const int error = errno;
  listing.reset();
  errno = error;
  return error == 0;
}

bool CanOpenFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool SetReadOnly(const std::string& path, bool read_only) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return false;
  const mode_t writable = S_IWUSR | S_IWGRP | S_IWOTH;
  // Clearing restores the owner's write bit alone: 0664 made read-only is 0444, and made writable
  // again is 0644.
  const mode_t mode = read_only ? (info.st_mode & ~writable) : (info.st_mode | S_IWUSR);
  return ::chmod(path.c_str(), mode & 07777) == 0;
}

bool GetModifiedTime(const std::string& path, std::int64_t& seconds) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return false;
  seconds = static_cast<std::int64_t>(info.st_mtime);
  return true;
}

}  // namespace os
