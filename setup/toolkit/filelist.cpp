// Reading and writing the list of installed files.
#include "setup/toolkit/filelist.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

#include "setup/toolkit/files.h"
#include "setup/toolkit/inf.h"
#include "setup/toolkit/staging.h"

namespace setup {
namespace {

// Keeps a directory's list of installed files as text, one relative path to a line. ReadFileList
// drops comments and unacceptable paths, MergedFileList joins an old list with a new one, and
// WriteFileList puts the header in front and saves through WriteText, which replaces the old list
// by a move once the new one is complete. Paths are compared without regard to case but stored as
// given.
const char kHeader[] =
    "; The files nimbrel-setup installed in this directory, which removing Nimbrel removes.\r\n";
// A list is a few kilobytes; anything far larger is no list of ours.
const DWORD kLargestList = 1024 * 1024;

std::string Lower(std::string text) {
  // The cast matters because tolower is undefined for negative values, which ANSI characters above
  // 127 have where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool WriteText(const std::string& path, const std::string& text) {
  const std::string written = NewFilePath(path);
  HANDLE file = ::CreateFileA(written.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD error = 0;
  bool whole = WriteAll(file, text.data(), static_cast<DWORD>(text.size()), error);
  // Flushed before the move, so that the list's name isn't given to data still waiting to be
  // written.
  if (whole && !::FlushFileBuffers(file)) {
    whole = false;
    error = ::GetLastError();
  }
  // The file must be closed before the move, as it was opened without sharing. Each step saves its
  // error at once, because the cleanup calls can overwrite it.
  if (!::CloseHandle(file) && whole) {
    whole = false;
    error = ::GetLastError();
  }
  if (whole && !::MoveFileExA(written.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    whole = false;
    error = ::GetLastError();
  }
  if (!whole) {
    ::DeleteFileA(written.c_str());
    ::SetLastError(error);
  }
  return whole;
}

}  // namespace

bool ReadFileList(const std::string& path, std::vector<std::string>& files) {
  std::string text;
  if (!ReadWholeFile(path, kLargestList, text)) return false;
  // Cleared after the read has succeeded, so a failure leaves the caller's list alone.
  files.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line counts even without a line end.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line.front() == ';' || !IsSafeRelativePath(line)) continue;
    files.push_back(line);
  }
  return true;
}

bool WriteFileList(const std::string& path, const std::vector<std::string>& files) {
  std::string text = kHeader;
  for (const std::string& file : files) text += file + "\r\n";
  return WriteText(path, text);
}

std::vector<std::string> MergedFileList(const std::vector<std::string>& earlier,
                                        const std::vector<std::string>& later) {
  std::vector<std::string> merged;
  std::vector<std::string> seen;
  auto add = [&](const std::string& file) {
    const std::string key = Lower(file);
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) return;
    seen.push_back(key);
    merged.push_back(file);
  };
  // Earlier {A.DLL, b.dll} and later {a.dll, c.dll} give b.dll, a.dll, c.dll: a file in both takes
  // its place and spelling from `later`.
  for (const std::string& file : earlier)
    if (std::none_of(later.begin(), later.end(),
                     [&](const std::string& other) { return Lower(other) == Lower(file); }))
      add(file);
  for (const std::string& file : later) add(file);
  return merged;
}

// "C:\App\Bin\x.dll" in "c:\app\" gives "Bin\x.dll". The closing backslash matters: without it,
// "C:\Apple" would pass as lying inside "C:\App".
std::string RelativePath(const std::string& path, const std::string& directory) {
  if (path.size() <= directory.size() ||
      Lower(path.substr(0, directory.size())) != Lower(directory))
    return std::string();
  return path.substr(directory.size());
}

}  // namespace setup
