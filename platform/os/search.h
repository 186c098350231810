// Searching a directory for the files whose names match a pattern, and moving a file without
// replacing another.
#pragma once

#include <string>

#include "platform/os/error.h"

namespace os {

// The code that ends a search after its last file (18 on Win32).
extern const ErrorCode kNoMoreFiles;

// Whether `code`, from a search that could not start, means that nothing matched or that the
// directory is missing, rather than a failure.
bool IsNothingFound(ErrorCode code);

// One search, in the order the system returns the names; directories are passed over.
class FileSearch {
 public:
  FileSearch() = default;
  FileSearch(const FileSearch&) = delete;
  FileSearch& operator=(const FileSearch&) = delete;
  ~FileSearch();

  // Starts a search for `pattern`: a directory, a separator and a file name in which "*" and
  // "?" match as on Win32 (letter case ignored). Gives the first name; false when nothing
  // matched or the search failed (LastError() says which).
  bool First(const std::string& pattern, std::string& name);
  // The next name; false at the end (LastError() is kNoMoreFiles) or on a failure.
  bool Next(std::string& name);
  // Ends the search; false when the system failed to.
  bool Close();

 private:
  void* handle_ = nullptr;
  // Where POSIX matches the names itself: the directory and the name part of the pattern.
  std::string dir_;
  std::string name_pattern_;
};

// Moves `from` to `to`, which must not exist; false otherwise (LastError() says why).
bool MoveFileNoReplace(const std::string& from, const std::string& to);

}  // namespace os
