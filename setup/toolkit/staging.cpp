// Putting a copy's files in place together, and everything back when the copy fails.
#include "setup/toolkit/staging.h"

#include <algorithm>

#include "setup/toolkit/files.h"

namespace setup {
namespace {

// Names no file of ours has, so that clearing a killed copy's files touches nothing else.
const char kNewSuffix[] = ".nimbrel-setup-new";
// Shares the directory of the destination with the new file's name, so each move in PlaceAll and
// RollBack is a rename within one directory, not a copy across drives.
const char kOldSuffix[] = ".nimbrel-setup-old";

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

std::string NewFilePath(const std::string& destination) { return destination + kNewSuffix; }

std::string OldFilePath(const std::string& destination) { return destination + kOldSuffix; }

void ClearLeftovers(const std::string& destination) {
  RemoveFile(NewFilePath(destination));
  const std::string old = OldFilePath(destination);
  if (!IsFile(old)) return;
  // A kill between PlaceAll's two moves leaves the place empty and the old file as the earlier
  // version, so it goes back before the removal below is reached.
  if (!IsFile(destination) && ::MoveFileA(old.c_str(), destination.c_str())) return;
  RemoveFile(old);
}

bool StagedCopy::MakeDirectories(const std::string& directory, DWORD& error) {
  // The prefix picks the free function, as the bare name would find this member again. The list it
  // fills is what RollBack walks backwards.
  if (setup::MakeDirectories(directory, &made_directories_)) return true;
  error = ::GetLastError();
  return false;
}

bool StagedCopy::PlaceAll(std::string& failed, DWORD& error) {
  for (const std::string& destination : staged_) {
    // MoveFileA does not replace an existing file, so the place has to be emptied before the new
    // file can move in.
    if (IsFile(destination)) {
      if (!::MoveFileA(destination.c_str(), OldFilePath(destination).c_str())) {
        error = ::GetLastError();
        failed = destination;
        return false;
      }
      // Noted between the two moves: if the second one fails, RollBack still knows that an earlier
      // file has to return.
      aside_.push_back(destination);
    }
    if (!::MoveFileA(NewFilePath(destination).c_str(), destination.c_str())) {
      error = ::GetLastError();
      failed = destination;
      return false;
    }
    placed_.push_back(destination);
  }
  return true;
}

void StagedCopy::Finish() {
  for (const std::string& destination : aside_) RemoveFile(OldFilePath(destination));
  aside_.clear();
  placed_.clear();
  staged_.clear();
  made_directories_.clear();
}

bool StagedCopy::RollBack(std::string& failed) {
  bool restored = true;
  // With a, b and c staged and b's second move failing, a is in both lists, b only in aside_ and c
  // in neither. So a's new file is removed, a and b get their earlier files back, and c merely
  // loses its staged file. Removal comes first because the moves below need empty places.
  for (const std::string& destination : staged_) {
    if (Contains(placed_, destination)) RemoveFile(destination);
    RemoveFile(NewFilePath(destination));
  }
  for (const std::string& destination : aside_) {
    // The move stands left of the &&, so later files are still put back after a failure while
    // `failed` keeps the first name.
    if (!::MoveFileA(OldFilePath(destination).c_str(), destination.c_str()) && restored) {
      restored = false;
      failed = destination;
    }
  }
  // The deepest first; one that holds anything else stays.
  for (auto directory = made_directories_.rbegin(); directory != made_directories_.rend();
       ++directory)
    ::RemoveDirectoryA(directory->c_str());
  staged_.clear();
  aside_.clear();
  placed_.clear();
  made_directories_.clear();
  return restored;
}

}  // namespace setup
