// One copy's files, written beside their places first and put in place together, so that a
// copy that fails anywhere leaves the earlier files as they were.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace setup {

// Where a file is written before it takes its place, and where the file it replaces waits
// until the whole copy has succeeded.
std::string NewFilePath(const std::string& destination);
std::string OldFilePath(const std::string& destination);

// Clears what a killed copy may have left beside `destination`: its new file goes, and its old
// file goes back into the place when that is empty, or goes too.
void ClearLeftovers(const std::string& destination);

class StagedCopy {
 public:
  StagedCopy() = default;
  StagedCopy(const StagedCopy&) = delete;
  StagedCopy& operator=(const StagedCopy&) = delete;

  // Makes `directory` and the missing ones above it, remembering those it made. On failure
  // `error` is the failed call's code.
  bool MakeDirectories(const std::string& directory, DWORD& error);
  // A new file is written whole at NewFilePath(destination); it goes in place with the others.
  void AddStaged(const std::string& destination) { staged_.push_back(destination); }

  // Moves every staged file into its place, each file it replaces aside. On failure,
  // `failed` is the place and `error` the failed call's code; nothing is undone yet.
  bool PlaceAll(std::string& failed, DWORD& error);
  // After a successful PlaceAll: removes the replaced files. One that cannot go (a program
  // still running) stays aside, for the next copy to clear.
  void Finish();
  // After any failure: removes every new file, puts back every replaced one and removes the
  // directories this copy made. False when a replaced file could not be put back; `failed`
  // names it.
  bool RollBack(std::string& failed);

 private:
  std::vector<std::string> staged_;
  // The places whose earlier file is aside, and those already holding their new file.
  std::vector<std::string> aside_;
  std::vector<std::string> placed_;
  std::vector<std::string> made_directories_;
};

}  // namespace setup
