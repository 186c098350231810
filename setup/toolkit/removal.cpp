// Removing installed files, the directories they leave empty, and files by pattern.
#include "setup/toolkit/removal.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "setup/toolkit/filelist.h"
#include "setup/toolkit/files.h"
#include "setup/toolkit/staging.h"

namespace setup {
namespace {

// Removes files in two ways: those a saved list names, and those in one directory whose names
// match a pattern. Both carry on past a file that will not go and return a Removal that describes
// the first failure. Paths in a list are relative to the list's own directory. There the order
// matters: files, then the directories they leave empty, then the list, and last its directory.
bool SameLetter(char one, char other) {
  return std::tolower(static_cast<unsigned char>(one)) ==
         std::tolower(static_cast<unsigned char>(other));
}

bool MatchesOne(char c, char mark) {
  if (mark == '?') return true;
  if (mark == '#') return std::isdigit(static_cast<unsigned char>(c)) != 0;
  return SameLetter(c, mark);
}

// Every directory between each file and `base` (ending in a backslash), without `base`
// itself, the deepest first.
std::vector<std::string> DirectoriesBelow(const std::string& base,
                                          const std::vector<std::string>& files) {
  // Climbs from each file until the path is shorter than `base`. With base "C:\App\" and file
  // "a\b\c.txt" it collects "C:\App\a\b" and "C:\App\a", and stops at "C:\App".
  std::vector<std::string> directories;
  for (const std::string& file : files)
    for (std::string directory = DirectoryOf(base + file); directory.size() >= base.size();
         directory = DirectoryOf(directory))
      if (std::find(directories.begin(), directories.end(), directory) == directories.end())
        directories.push_back(directory);
  // A directory's path is longer than its parent's, so sorting by length puts children first; a
  // parent can be removed only once they are gone.
  std::sort(directories.begin(), directories.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  return directories;
}

void Note(Removal& removal, const std::string& path) {
  // Only the first failure is kept. Call this right after the failing call, while its last error
  // still stands.
  if (removal.result != kRemoveDone) return;
  removal.result = kRemoveIncomplete;
  removal.failed = path;
  removal.error = ::GetLastError();
}

}  // namespace

bool MatchesPattern(const std::string& name, const std::string& pattern) {
  // The classic walk with one remembered star: on a mismatch, the last star takes one more.
  std::size_t n = 0, p = 0, star = std::string::npos, after_star = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // The star first takes nothing. Matching "aXbb7" against "a*b#", it grows to "X" and then to
      // "Xb", after which "b7" fits the rest.
      star = p++;
      after_star = n;
    } else if (p < pattern.size() && MatchesOne(name[n], pattern[p])) {
      ++n;
      ++p;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++after_star;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

Removal RemoveFilesInList(const std::string& path) {
  Removal removal;
  std::vector<std::string> files;
  if (!ReadFileList(path, files)) {
    removal.result = kRemoveNoList;
    removal.failed = path;
    removal.error = ::GetLastError();
    return removal;
  }
  const std::string base = WithBackslash(DirectoryOf(path));
  std::vector<std::string> staying;
  for (const std::string& file : files) {
    ClearLeftovers(base + file);
    if (RemoveFile(base + file)) continue;
    Note(removal, base + file);
    staying.push_back(file);
  }
  // One that holds anything else stays.
  for (const std::string& directory : DirectoriesBelow(base, files))
    ::RemoveDirectoryA(directory.c_str());
  // The list is cut down to the files that stayed, so a later run can try them again.
  if (!staying.empty()) {
    WriteFileList(path, staying);
    return removal;
  }
  // The list goes only after its files, since it is the record of what to remove; an interrupted
  // run can be repeated, as files already gone count as removed.
  if (!RemoveFile(path)) {
    Note(removal, path);
    return removal;
  }
  ::RemoveDirectoryA(DirectoryOf(path).c_str());
  return removal;
}

Removal RemoveMatchingFiles(const std::string& directory, const std::string& pattern) {
  Removal removal;
  const std::string base = WithBackslash(directory);
  // The names are gathered before the first removal, and a directory whose name matches is left
  // alone.
  for (const std::string& name : NamesIn(base))
    if (MatchesPattern(name, pattern) && IsFile(base + name) && !RemoveFile(base + name))
      Note(removal, base + name);
  return removal;
}

}  // namespace setup
