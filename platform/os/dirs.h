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
// As MoveFileReplacing, for many moves into a few directories: each move is on the disk once
// SyncDirectory has then succeeded for the directory of `to` (on Win32, where a directory
// cannot be synced, it is written through at once).
bool MoveFileSyncedLater(const std::string& from, const std::string& to);
// Returns once every move into `dir` is on the disk.
bool SyncDirectory(const std::string& dir);
// The directory part of `path` ("." for a bare name).
std::string DirectoryOf(const std::string& path);
// Whether `path` is taken in the current directory: it starts at no root (and on Win32 names
// no drive).
bool IsRelativePath(const std::string& path);
// Moves the file `from` out of the way to the new name `to`, refused wherever deleting it
// would be: a directory, a read-only file on Win32, a file in use. Never replaces `to`.
bool MoveFileAside(const std::string& from, const std::string& to);
bool FileExists(const std::string& path);
bool DirExists(const std::string& path);

// `dir` followed by `name`, with one separator between them.
std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace os
