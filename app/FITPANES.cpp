// Fitting the thread window's pane heights to the lengths of their lists.
#include "app/FITPANES.h"

#include <algorithm>

#include "platform/scaling.h"

namespace {

// Room between and around the panes that the heights leave free, at 96 dpi.
constexpr int kSpareHeight = 10;
// Around a list's lines, at 96 dpi.
constexpr int kListMargin = 2;

int LineHeightOf(const QrPaneContents& pane) {
  return pane.line_count > 0 ? pane.line_height : pane.title_height;
}

// The top pane shows the column header above its title.
int TitleRowsOf(int row) { return row == 0 ? 2 : 1; }

int DesiredHeight(const QrPaneContents& pane, int row, int margin) {
  return pane.line_count * LineHeightOf(pane) + margin + TitleRowsOf(row) * pane.title_height;
}

// What a pane can give up and still show one line, one title height and the margin.
int ReducibleHeight(const QrPaneContents& pane, int desired, int margin) {
  return std::max(0, desired - LineHeightOf(pane) - pane.title_height - margin);
}

}  // namespace

QrPaneHeights QrFitPaneHeights(const QrPaneContentsList& panes, int available_height, int dpi) {
  const int margin = win::ScaleToDpi(kListMargin, dpi);
  QrPaneHeights heights{};
  int excess = win::ScaleToDpi(kSpareHeight, dpi) - available_height;
  for (int row = 0; row < kQrPaneCount; ++row) {
    heights[row] = DesiredHeight(panes[row], row, margin);
    excess += heights[row];
  }
  for (int row = kQrPaneCount - 1; row >= 0 && excess > 0; --row) {
    const int cut = std::min(excess, ReducibleHeight(panes[row], heights[row], margin));
    heights[row] -= cut;
    excess -= cut;
  }
  return heights;
}
