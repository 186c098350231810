// Unbuffered files on Win32.
#include <windows.h>

#include "platform/os/file.h"

namespace os {
namespace {

// Puts a Win32 handle behind File, kept as an integer so that the class needs no Windows header
// and turned back into a HANDLE for each system call. Open stores it, and Close or the destructor
// gives it back. A failed system call goes through Fail(), which keeps the last error in error_
// until another failure or a successful Open replaces it.
HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

File::~File() {
  if (is_open()) ::CloseHandle(AsHandle(handle_));
}

bool File::Fail() {
  error_ = ::GetLastError();
  // A failure must not leave 0 in error_, since that reads as no error.
  if (error_ == 0) error_ = kNoErrorCode;
  return false;
}

bool File::Open(const std::string& path, Mode mode) {
  if (is_open()) Close();
  const DWORD access = mode == Mode::kRead ? GENERIC_READ : GENERIC_WRITE;
  const DWORD disposition = mode == Mode::kCreate ? CREATE_ALWAYS : OPEN_EXISTING;
  // While the file is open others may open it for reading, but not for writing or deleting.
  HANDLE handle = ::CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Fail();
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  error_ = 0;
  return true;
}

bool File::Read(void* buffer, std::size_t size, std::size_t& bytes_read) {
  bytes_read = 0;
  if (const ErrorCode fault = InjectedFileFault(FileOperation::kRead)) return FailWith(fault);
  DWORD got = 0;
  if (!::ReadFile(AsHandle(handle_), buffer, static_cast<DWORD>(size), &got, nullptr)) {
    bytes_read = 0;
    return Fail();
  }
  // At the end of the file ReadFile succeeds with 0 bytes, so the result is true with nothing
  // read.
  bytes_read = got;
  return true;
}

bool File::Write(const void* data, std::size_t size) {
  if (const ErrorCode fault = InjectedFileFault(FileOperation::kWrite)) return FailWith(fault);
  DWORD written = 0;
  if (!::WriteFile(AsHandle(handle_), data, static_cast<DWORD>(size), &written, nullptr))
    return Fail();
  // WriteFile can succeed and yet write less than asked. It leaves no code for that, so one is set
  // for Fail() to pick up.
  if (written != size) {
    ::SetLastError(ERROR_DISK_FULL);
    return Fail();
  }
  return true;
}

bool File::Seek(std::int64_t offset) {
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  if (!::SetFilePointerEx(AsHandle(handle_), distance, nullptr, FILE_BEGIN)) return Fail();
  return true;
}

bool File::SeekToEnd() {
  LARGE_INTEGER distance;
  distance.QuadPart = 0;
  if (!::SetFilePointerEx(AsHandle(handle_), distance, nullptr, FILE_END)) return Fail();
  return true;
}

bool File::GetSize(std::uint64_t& size) {
  LARGE_INTEGER bytes;
  if (!::GetFileSizeEx(AsHandle(handle_), &bytes)) return Fail();
  size = static_cast<std::uint64_t>(bytes.QuadPart);
  return true;
}

bool File::Sync() {
  if (const ErrorCode fault = InjectedFileFault(FileOperation::kSync)) return FailWith(fault);
  // FlushFileBuffers needs a handle with write access, so this fails for a file opened with kRead.
  if (!::FlushFileBuffers(AsHandle(handle_))) return Fail();
  return true;
}

bool File::Close() {
  if (!is_open()) return true;
  HANDLE handle = AsHandle(handle_);
  // Cleared first, so the destructor does not close the same handle again when CloseHandle fails.
  handle_ = kClosed;
  if (!::CloseHandle(handle)) return Fail();
  return true;
}

}  // namespace os
