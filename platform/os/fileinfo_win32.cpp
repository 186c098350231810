// File probes and attributes on Win32.
#include <windows.h>

#include <memory>

#include "platform/os/dirs.h"
#include "platform/os/fileinfo.h"

namespace os {

// The last part of the path may hold * or ?, in which case one matching entry is enough for true.
bool FindFileEntry(const std::string& path) {
  WIN32_FIND_DATAA data;
  const HANDLE search = ::FindFirstFileA(path.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return false;
  ::FindClose(search);
  return true;
}

// Closed on every way out, a failed allocation's included.
struct SearchCloser {
  void operator()(HANDLE search) const { ::FindClose(search); }
};

bool ListDirectory(const std::string& dir, std::vector<std::string>& names) {
  WIN32_FIND_DATAA data;
  const HANDLE found = ::FindFirstFileA(JoinPath(dir, "*").c_str(), &data);
  if (found == INVALID_HANDLE_VALUE) return false;
  // Wrapped only after the check above: unique_ptr skips its deleter for null alone, and
  // INVALID_HANDLE_VALUE is not null.
  std::unique_ptr<void, SearchCloser> search(found);
  names.clear();
  // FindFirstFileA has already filled in the first entry, so the body runs before the first
  // FindNextFileA.
  do {
    const std::string name = data.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (::FindNextFileA(search.get(), &data));
  // Read before FindClose can replace it; only ERROR_NO_MORE_FILES means that the listing is
  // complete.
  const DWORD error = ::GetLastError();
  search.reset();
  ::SetLastError(error);
  return error == ERROR_NO_MORE_FILES;
}

bool CanOpenFile(const std::string& path) {
  OFSTRUCT info;
  // OF_EXIST opens the file and closes it again, so there is no handle to release.
  return ::OpenFile(path.c_str(), &info, OF_EXIST) != HFILE_ERROR;
}

bool SetReadOnly(const std::string& path, bool read_only) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  const DWORD changed = read_only ? (attributes | FILE_ATTRIBUTE_READONLY)
                                  : (attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  // The whole attribute set is written back, so hidden, system and the like survive the change.
  return ::SetFileAttributesA(path.c_str(), changed) != 0;
}

bool GetModifiedTime(const std::string& path, std::int64_t& seconds) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
  // Hundreds of nanoseconds since 1601-01-01, which lies this many seconds before 1970.
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32.
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
      data.ftLastWriteTime.dwLowDateTime;
  // 116444736000000000 ticks give 11644473600 seconds and so 0; earlier times come out negative.
  seconds = static_cast<std::int64_t>(ticks / 10000000) - kSecondsFrom1601To1970;
  return true;
}

}  // namespace os
