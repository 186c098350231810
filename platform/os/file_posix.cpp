// Unbuffered files on POSIX.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/file.h"

namespace os {

// Puts a file descriptor behind File: Open stores it in handle_, the other calls work on it, and
// Close or the destructor gives it back. A failed system call goes through Fail(), which keeps
// errno in error_, and an injected fault is stored there directly. A later success does not clear
// error_; only a successful Open does.
File::~File() {
  if (is_open()) ::close(static_cast<int>(handle_));
}

bool File::Fail() {
  // Must run right after the failed call, before anything else can change errno.
  error_ = errno != 0 ? static_cast<ErrorCode>(errno) : kNoErrorCode;
  return false;
}

bool File::Open(const std::string& path, Mode mode) {
  if (is_open()) Close();
  // The descriptor is closed on exec, so programs started by this process do not inherit it.
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::kRead: flags |= O_RDONLY; break;
    case Mode::kCreate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case Mode::kWrite: flags |= O_WRONLY; break;
  }
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return Fail();
  handle_ = fd;
  error_ = 0;
  return true;
}

bool File::Read(void* buffer, std::size_t size, std::size_t& bytes_read) {
  bytes_read = 0;
  if (const ErrorCode fault = InjectedFileFault(FileOperation::kRead)) return FailWith(fault);
  ssize_t got;
  do {
    // A signal that arrives before any data interrupts the read, which is then simply repeated.
    got = ::read(static_cast<int>(handle_), buffer, size);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    bytes_read = 0;
    return Fail();
  }
  // Zero bytes with a result of true means the end of the file; fewer than `size` is no error
  // either.
  bytes_read = static_cast<std::size_t>(got);
  return true;
}

bool File::Write(const void* data, std::size_t size) {
  if (const ErrorCode fault = InjectedFileFault(FileOperation::kWrite)) return FailWith(fault);
  const char* bytes = static_cast<const char*>(data);
  // The system may take only part of the data: if 4 of 10 bytes went out, the next round offers
  // the other 6. After a failure the earlier parts stay written.
  while (size > 0) {
    const ssize_t written = ::write(static_cast<int>(handle_), bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return Fail();
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool File::Seek(std::int64_t offset) {
  if (::lseek(static_cast<int>(handle_), static_cast<off_t>(offset), SEEK_SET) < 0) return Fail();
  return true;
}

bool File::SeekToEnd() {
  if (::lseek(static_cast<int>(handle_), 0, SEEK_END) < 0) return Fail();
  return true;
}

bool File::GetSize(std::uint64_t& size) {
  struct stat facts;
  if (::fstat(static_cast<int>(handle_), &facts) != 0) return Fail();
  size = static_cast<std::uint64_t>(facts.st_size);
  return true;
}

bool File::Sync() {
  if (const ErrorCode fault = InjectedFileFault(FileOperation::kSync)) return FailWith(fault);
  if (::fsync(static_cast<int>(handle_)) != 0) return Fail();
  return true;
}

bool File::Close() {
  if (!is_open()) return true;
  const int fd = static_cast<int>(handle_);
  // Cleared before the close, so that even after a failure the destructor cannot close a number
  // that may by then belong to another file.
  handle_ = kClosed;
  if (::close(fd) != 0) return Fail();
  return true;
}

}  // namespace os
