// The toolkit's small helpers for paths, files and directories.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace setup {

// The directory part of a path, without its last backslash; empty when there is none.
std::string DirectoryOf(const std::string& path);
// The last part of a path.
std::string NameOf(const std::string& path);
// `directory` with a backslash at its end.
std::string WithBackslash(std::string directory);
// Makes `directory` and every missing directory above it; those it made are added to `made`,
// the highest first, when it is given.
bool MakeDirectories(const std::string& directory, std::vector<std::string>* made = nullptr);
bool IsFile(const std::string& path);
bool IsDirectory(const std::string& path);
// Removes a file, read-only or not; true when it is gone, also when it was never there.
bool RemoveFile(const std::string& path);
// Reads a whole file of at most `largest` bytes; false, with the failed call's error (or
// ERROR_INVALID_DATA for a file too large), when it cannot.
bool ReadWholeFile(const std::string& path, DWORD largest, std::string& text);
// Writes all of `size` bytes, again after a short write, so that a full volume shows as the
// error of the write that could not go on; `error` is that call's code.
bool WriteAll(HANDLE file, const char* data, DWORD size, DWORD& error);
// The names in a directory (no "." or ".."), files and directories alike.
std::vector<std::string> NamesIn(const std::string& directory);

}  // namespace setup
