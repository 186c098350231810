// Looking for a file, testing whether it can be opened now, and its read-only attribute.
#pragma once

#include <string>

namespace os {

// Whether a directory entry matches `path` (FindFirstFileA on Win32).
bool FindFileEntry(const std::string& path);
// Whether the file can be opened at once; false while its producer still holds it exclusively.
bool CanOpenFile(const std::string& path);
// Sets or clears the read-only attribute (on POSIX: every write permission bit).
bool SetReadOnly(const std::string& path, bool read_only);

}  // namespace os
