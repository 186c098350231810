// How the thread window divides its height between its three panes by what each one lists.
#pragma once

#include <array>

// What one pane shows, in pixels and lines.
struct QrPaneContents {
  int title_height;  // the pane title; the top pane's column header is as high
  int line_height;   // one list line; an empty list counts a title height instead
  int line_count;
};

inline constexpr int kQrPaneCount = 3;
using QrPaneContentsList = std::array<QrPaneContents, kQrPaneCount>;
using QrPaneHeights = std::array<int, kQrPaneCount>;

// The ideal heights of the top, middle and bottom panes within `available_height`, on a display
// of `dpi` dots per inch. Each pane asks for its lines, its title (the top pane also its
// header) and 2 pixels; when they ask for more than there is (with 10 pixels spare), the bottom
// pane gives up height first, then the middle one, then the top one, each keeping one line and
// its title. The 2 and the 10 are pixels at 96 dpi, scaled to `dpi`.
QrPaneHeights QrFitPaneHeights(const QrPaneContentsList& panes, int available_height, int dpi);
