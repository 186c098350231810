// Removing what setup installed: the files its list names, and files by a name pattern (the
// program's own data, when the user asks for it to go).
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace setup {

// Results of a removal: 0 is success, every positive value a failure.
enum RemoveResult : int {
  kRemoveDone = 0,
  kRemoveNoList = 2,      // the list of installed files is missing or cannot be read
  kRemoveIncomplete = 3,  // a file could not be removed; it stays, and so does its line
};

struct Removal {
  int result = kRemoveDone;
  // The first file that stayed, and the code of the call that failed on it.
  std::string failed;
  DWORD error = 0;
};

// Removes every file the list at `path` names (what a killed copy left beside them too), the
// directories that leaves empty, and then the list and its directory when nothing else is in
// it. When files stay, the list is rewritten with those, for the next try.
Removal RemoveFilesInList(const std::string& path);
// Removes the files directly in `directory` whose names match `pattern`.
Removal RemoveMatchingFiles(const std::string& directory, const std::string& pattern);
// Whether `name` matches `pattern`: '*' stands for any run of characters, '?' for one, '#' for
// one digit; letters match without regard to case.
bool MatchesPattern(const std::string& name, const std::string& pattern);

}  // namespace setup
