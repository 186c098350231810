// Paths, directories and whole-file operations.
#pragma once

#include <string>

namespace os {

// The path separator of this platform.
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

// The longest path the program's fixed buffers hold, as on Win32.
constexpr std::size_t kMaxPath = 260;

// Every failure leaves its code in LastError().
bool GetCurrentDir(std::string& dir);
bool SetCurrentDir(const std::string& dir);
// The system's directory for temporary files, ending with a separator.
bool GetTempDir(std::string& dir);
bool GetFullPath(const std::string& path, std::string& full_path);

bool CreateDir(const std::string& dir);
bool RemoveDir(const std::string& dir);
bool RemoveFile(const std::string& path);
// Moves `from` to `to`, replacing a file that `to` names.
bool MoveFileReplacing(const std::string& from, const std::string& to);
// As MoveFileReplacing, and returns only once the move is on the disk: written through on
// Win32; on POSIX the directory of `to` is synced after the rename.
bool MoveFileDurably(const std::string& from, const std::string& to);
// Moves the file `from` out of the way to the new name `to`, refused wherever deleting it
// would be: a directory, a read-only file on Win32, a file in use. Never replaces `to`.
bool MoveFileAside(const std::string& from, const std::string& to);
bool FileExists(const std::string& path);
bool DirExists(const std::string& path);

// `dir` followed by `name`, with one separator between them.
std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace os
