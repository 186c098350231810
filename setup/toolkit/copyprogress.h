// What a copy shows while it runs: the gauge with the file being copied, and the billboards,
// each for its share of the copy.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace setup {

struct Billboard {
  int dialog_id;
  int ticks;
};

class CopyProgress {
 public:
  CopyProgress(const std::vector<Billboard>& billboards, POINT gauge_position, HWND frame,
               std::uint64_t total)
      : billboards_(billboards),
        gauge_position_(gauge_position),
        frame_(frame),
        total_(total > 0 ? total : 1) {}
  CopyProgress(const CopyProgress&) = delete;
  CopyProgress& operator=(const CopyProgress&) = delete;
  ~CopyProgress();

  void Show();
  void StartFile(const std::string& name);
  // Counts `bytes` more as copied and lets the windows paint; false when asked to quit.
  bool Advance(std::uint64_t bytes);
  // The window a box about the copy belongs to.
  HWND window() const { return gauge_ != nullptr ? gauge_ : frame_; }

 private:
  void ShowBillboardFor(double share);

  const std::vector<Billboard>& billboards_;
  POINT gauge_position_;
  HWND frame_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  HWND gauge_ = nullptr;
  HWND billboard_ = nullptr;
  std::size_t billboard_index_ = SIZE_MAX;
};

}  // namespace setup
