// The copy list: the files to copy from the setup disk, copied with a progress gauge and the
// billboards shown meanwhile.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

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
  bool AddBillboard(int dialog_id, int ticks);
  // Where the gauge goes, in the frame's client coordinates.
  void SetGaugePosition(int x, int y) { gauge_position_ = {x, y}; }
  // Copies every queued file; 0 on success, a positive CopyResult after saying what failed.
  // Each file is written under a temporary name beside its place and moved there only when
  // whole, so a failure never leaves a half-written file. Billboards are used up by a copy.
  int Copy(HWND frame);

  const std::vector<CopyEntry>& entries() const { return entries_; }

 private:
  struct Billboard {
    int dialog_id;
    int ticks;
  };

  std::vector<CopyEntry> entries_;
  std::vector<Billboard> billboards_;
  POINT gauge_position_ = {0, 0};

  friend class CopyProgress;
};

// The directory part of a path, without its last backslash; empty when there is none.
std::string DirectoryOf(const std::string& path);
// Makes `directory` and every missing directory above it.
bool MakeDirectories(const std::string& directory);

}  // namespace setup
