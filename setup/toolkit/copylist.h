// The copy list: the files to copy from the setup disk, copied with a progress gauge and the
// billboards shown meanwhile, all put in place together or not at all.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "setup/toolkit/copyprogress.h"
#include "setup/toolkit/files.h"
#include "setup/toolkit/inf.h"

namespace setup {

struct CopyEntry {
  std::string source;
  std::string destination;
};

class CopyList {
 public:
  void Reset() { entries_.clear(); }
  // Queues every file that `section` of `inf` lists, from `source_directory` into
  // `destination_directory` (both ending in a backslash). Fails when the section is missing.
  bool AddSection(const Inf& inf, const std::string& section, const std::string& source_directory,
                  const std::string& destination_directory);
  // Queues one file from the full path `source` to the full path `destination`.
  bool AddFile(const std::string& source, const std::string& destination);
  bool AddBillboard(int dialog_id, int ticks);
  // Where the gauge goes, in the frame's client coordinates.
  void SetGaugePosition(int x, int y) { gauge_position_ = {x, y}; }
  // Copies every queued file; 0 on success, a positive CopyResult after saying what failed.
  // Each file is written whole beside its place first; only when all are, they take their
  // places, the files they replace kept aside until the end. A failure anywhere removes the
  // new files and puts the replaced ones back. Billboards are used up by a copy.
  int Copy(HWND frame);

  const std::vector<CopyEntry>& entries() const { return entries_; }
  // The files the last successful copy put in place.
  const std::vector<std::string>& copied() const { return copied_; }

 private:
  std::vector<CopyEntry> entries_;
  std::vector<Billboard> billboards_;
  std::vector<std::string> copied_;
  POINT gauge_position_ = {0, 0};
};

}  // namespace setup
