// Paths and directories on POSIX.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/os/dirs.h"
#include "platform/os/error.h"
#include "platform/os/file.h"
#include "platform/os/env.h"

namespace os {

// Wraps the POSIX path and directory calls so that failure comes back as false with the reason in
// errno, where LastError() finds it. GetFullPath works on the text alone: it joins a relative path
// to the current directory and has NormalizeAbsolute fold the result, without following links or
// asking whether anything exists. A durable move is a rename and then a sync of the directory
// holding the new name, so many renames can share one SyncDirectory call.
bool GetCurrentDir(std::string& dir) {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return false;
  dir = buffer;
  return true;
}

bool SetCurrentDir(const std::string& dir) { return ::chdir(dir.c_str()) == 0; }

bool GetTempDir(std::string& dir) {
  std::string tmpdir;
  // An empty TMPDIR counts as unset, which also keeps the back() below from being called on an
  // empty string.
  if (!GetEnv("TMPDIR", tmpdir) || tmpdir.empty()) tmpdir = "/tmp";
  if (tmpdir.back() != kPathSeparator) tmpdir += kPathSeparator;
  dir = tmpdir;
  return true;
}

namespace {

// Drops "." and empty components and folds ".." into its parent, as GetFullPathNameA does.
std::string NormalizeAbsolute(const std::string& path) {
  // Each component goes in with its separator in front: "/a/./b//../c" grows to "/a", "/a/b",
  // shrinks back to "/a" and ends as "/a/c".
  std::string result;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(kPathSeparator, start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      // At the root there is nothing left to cut, so "/.." stays at the root.
      const std::size_t cut = result.rfind(kPathSeparator);
      result.erase(cut == std::string::npos ? 0 : cut);
    } else if (!part.empty() && part != ".") {
      result += kPathSeparator;
      result += part;
    }
    start = end + 1;
  }
  if (result.empty()) result = kPathSeparator;
  // A separator at the end of the input is kept, "/a/b/" staying as it is, but the root does not
  // get a second one.
  if (!path.empty() && path.back() == kPathSeparator && result.back() != kPathSeparator)
    result += kPathSeparator;
  return result;
}

}  // namespace

bool GetFullPath(const std::string& path, std::string& full_path) {
  // Without this check an empty path would come out as the current directory with a separator
  // after it.
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  if (path.front() == kPathSeparator) {
    full_path = NormalizeAbsolute(path);
    return true;
  }
  std::string current;
  if (!GetCurrentDir(current)) return false;
  full_path = NormalizeAbsolute(JoinPath(current, path));
  return true;
}

bool CreateDir(const std::string& dir) { return ::mkdir(dir.c_str(), 0777) == 0; }

bool RemoveDir(const std::string& dir) { return ::rmdir(dir.c_str()) == 0; }

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool MoveFileReplacing(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool MoveFileDurably(const std::string& from, const std::string& to) {
  // A failed rename skips the sync and leaves its own errno. False can also mean that the file has
  // moved but the sync failed.
  return MoveFileSyncedLater(from, to) && SyncDirectory(DirectoryOf(to));
}

bool MoveFileSyncedLater(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// A rename is on the disk once the directory that holds the new name is.
bool SyncDirectory(const std::string& dir) {
  if (const ErrorCode fault = InjectedFileFault(FileOperation::kSyncDirectory)) {
    SetLastError(fault);
    return false;
  }
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  // close() may overwrite errno, so the code that fsync left is saved across it.
  const int error = errno;
  ::close(fd);
  errno = error;
  return synced;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // "a/b" gives "a", while "/x" gives "/", since cutting at the slash would leave an empty string.
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool IsRelativePath(const std::string& path) { return path.empty() || path.front() != '/'; }

bool MoveFileAside(const std::string& from, const std::string& to) {
  struct stat info;
  // lstat looks at a symbolic link itself, which is also what rename moves, so a link to a
  // directory passes the check below.
  if (::lstat(from.c_str(), &info) != 0) return false;
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    return false;
  }
  // rename would replace an existing file without a word, so a taken name is refused here; lstat
  // also sees a link whose target is gone.
  if (::lstat(to.c_str(), &info) == 0) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool FileExists(const std::string& path) {
  struct stat info;
  // stat follows links, so a link to a regular file counts, while a directory or a device does
  // not.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DirExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace os
