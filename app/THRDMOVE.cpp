// Changing the thread directory: moving the thread memory, or using the one already there.
#include "app/THRDMOVE.h"

#include <algorithm>
#include <vector>

#include "app/RULEFILE.h"
#include "app/THRDIDX.h"
#include "framework/ASSERT.h"
#include "framework/QRUTIL.h"
#include "platform/msgbox.h"
#include "platform/os/dirs.h"
#include "platform/os/search.h"
#include "platform/strings.h"
#include "resources/messages.h"

namespace {

// What the thread memory is made of in a thread directory: what a move carries, one pattern a
// line.
constexpr const char* kThreadMemoryFiles[] = {
    "*.TDB",
    kRulesFileName,
};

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
// a trailing separator for one, or letter case on Win32): such a file stays where it is.
bool SamePlace(const std::string& from, const std::string& to) {
  std::string full_from, full_to;
  return os::GetFullPath(from, full_from) && os::GetFullPath(to, full_to) &&
         QrSamePathText(full_from, full_to);
}

// The names of the thread memory's files in `directory`, each once; false when a search failed
// (reported).
bool ListThreadMemory(const std::string& directory, std::vector<std::string>& names) {
  for (const char* pattern : kThreadMemoryFiles) {
    std::vector<std::string> found;
    if (!ListDatabaseFiles(PathIn(directory, pattern), found)) return false;
    for (const std::string& name : found)
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return true;
}

// Yes or No to using the memory in `new_directory` instead of the one in `old_directory`.
bool UseTheMemoryThere(const std::string& old_directory, const std::string& new_directory) {
  const std::string question = QrSubstitute(win::LoadStringResource(MSG_USE_THREAD_MEMORY_THERE),
                                            {new_directory.c_str(), old_directory.c_str()});
  AddMessage(question);
  return win::ShowMessageBox(question, win::kBoxYesNo | win::kBoxIconQuestion,
                             MSG_USE_THREAD_MEMORY_THERE) == win::kAnswerYes;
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
  if (!ListThreadMemory(old_directory, names)) return false;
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

bool QrHoldsThreadMemory(const std::string& directory) {
  return os::FileExists(PathIn(directory, kThreadIndexFileName));
}

QrThreadDirectoryChange QrChangeThreadDirectory(const std::string& old_directory,
                                                const std::string& new_directory) {
  // An empty text would name the root of the drive.
  if (new_directory.empty()) return QrThreadDirectoryChange::kKept;
  QrThreadDatabaseIndex::Instance().Flush();
  const bool same_directory = SamePlace(PathIn(old_directory, kThreadIndexFileName),
                                        PathIn(new_directory, kThreadIndexFileName));
  if (!same_directory && QrHoldsThreadMemory(new_directory)) {
    return UseTheMemoryThere(old_directory, new_directory) ? QrThreadDirectoryChange::kUsedThere
                                                           : QrThreadDirectoryChange::kKept;
  }
  return QrMoveThreadDatabase(old_directory, new_directory) ? QrThreadDirectoryChange::kMoved
                                                            : QrThreadDirectoryChange::kKept;
}
