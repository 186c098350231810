// The move of the thread database files between thread directories.
#include "app/THRDMOVE.h"

#include <vector>

#include "app/RULEFILE.h"
#include "framework/ASSERT.h"
#include "platform/os/dirs.h"
#include "platform/os/search.h"
#include "resources/messages.h"

namespace {

// A directory text and a file name with one separator between them, whether or not the text
// already ends with one: the system takes a doubled separator as one.
std::string PathIn(const std::string& directory, const std::string& name) {
  return directory + os::kPathSeparator + name;
}

// The names that `pattern` matches, in the system's order; false when the search failed
// (reported). Listing them all before moving any keeps the search clear of the moves.
bool ListDatabaseFiles(const std::string& pattern, std::vector<std::string>& names) {
  os::FileSearch search;
  std::string name;
  if (!search.First(pattern, name)) {
    const os::ErrorCode error = os::LastError();
    if (os::IsNothingFound(error)) return true;
    QrReportError(error, MSG_CANNOT_SEARCH_THREAD_DB, pattern);
    return false;
  }
  do {
    names.push_back(name);
  } while (search.Next(name));
  bool listed = true;
  if (const os::ErrorCode error = os::LastError(); error != os::kNoMoreFiles) {
    QrReportError(error, MSG_CANNOT_SEARCH_THREAD_DB, pattern);
    listed = false;
  }
  if (!search.Close()) QrReportError(os::LastError(), MSG_CANNOT_SEARCH_THREAD_DB, pattern);
  return listed;
}

// Whether two paths name one file already (the two directory texts differ only in spelling,
// a trailing separator for one): such a file stays where it is.
bool SamePlace(const std::string& from, const std::string& to) {
  std::string full_from, full_to;
  return os::GetFullPath(from, full_from) && os::GetFullPath(to, full_to) && full_from == full_to;
}

void MoveBack(const std::vector<std::string>& moved, const std::string& old_directory,
              const std::string& new_directory) {
  for (auto name = moved.rbegin(); name != moved.rend(); ++name) {
    if (!os::MoveFileNoReplace(PathIn(new_directory, *name), PathIn(old_directory, *name)))
      QrReportError(os::LastError(), MSG_CANNOT_MOVE_THREAD_DB_BACK, *name);
  }
}

}  // namespace

bool QrMoveThreadDatabase(const std::string& old_directory, const std::string& new_directory) {
  std::vector<std::string> names;
  if (!ListDatabaseFiles(PathIn(old_directory, "*.TDB"), names)) return false;
  // The rules belong to the thread memory they were made beside.
  if (os::FileExists(PathIn(old_directory, kRulesFileName))) names.push_back(kRulesFileName);
  std::vector<std::string> moved;
  for (const std::string& name : names) {
    const std::string from = PathIn(old_directory, name);
    const std::string to = PathIn(new_directory, name);
    if (SamePlace(from, to)) continue;
    if (!os::MoveFileNoReplace(from, to)) {
      // Half a database in each directory would forget the threads of the newsgroups left
      // behind: everything goes back.
      QrReportError(os::LastError(), MSG_CANNOT_MOVE_THREAD_DB, name);
      MoveBack(moved, old_directory, new_directory);
      return false;
    }
    moved.push_back(name);
  }
  return true;
}
