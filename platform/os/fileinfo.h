// Looking for a file, listing a directory, testing whether a file can be opened now, its
// read-only attribute and when it was last written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace os {

// Whether a directory entry matches `path` (FindFirstFileA on Win32).
bool FindFileEntry(const std::string& path);
// The names of every entry of `dir`, files and directories alike, without "." and "..", in
// no particular order. False with LastError() when the directory cannot be read.
bool ListDirectory(const std::string& dir, std::vector<std::string>& names);
// Whether the file can be opened at once; false while its producer still holds it exclusively.
bool CanOpenFile(const std::string& path);
// Sets or clears the read-only attribute (on POSIX: every write permission bit).
bool SetReadOnly(const std::string& path, bool read_only);
// When the file was last written, in seconds since 1970-01-01 00:00 UTC; false with LastError()
// when it cannot be looked at.
bool GetModifiedTime(const std::string& path, std::int64_t& seconds);

}  // namespace os
