// Fitting the thread window's pane heights to the lengths of their lists.
#include "app/FITPANES.h"

#include <algorithm>

namespace {

// Room between and around the panes that the heights leave free.
constexpr int kSpareHeight = 10;
// Around a list's lines.
constexpr int kListMargin = 2;

int LineHeightOf(const QrPaneContents& pane) {
  return pane.line_count > 0 ? pane.line_height : pane.title_height;
}

// The top pane shows the column header above its title.
int TitleRowsOf(int row) { return row == 0 ? 2 : 1; }

int DesiredHeight(const QrPaneContents& pane, int row) {
  return pane.line_count * LineHeightOf(pane) + kListMargin + TitleRowsOf(row) * pane.title_height;
}

// What a pane can give up and still show one line, one title height and the margin.
int ReducibleHeight(const QrPaneContents& pane, int desired) {
  return std::max(0, desired - LineHeightOf(pane) - pane.title_height - kListMargin);
}

}  // namespace

QrPaneHeights QrFitPaneHeights(const QrPaneContentsList& panes, int available_height) {
  QrPaneHeights heights{};
  int excess = kSpareHeight - available_height;
  for (int row = 0; row < kQrPaneCount; ++row) {
    heights[row] = DesiredHeight(panes[row], row);
    excess += heights[row];
  }
  for (int row = kQrPaneCount - 1; row >= 0 && excess > 0; --row) {
    const int cut = std::min(excess, ReducibleHeight(panes[row], heights[row]));
    heights[row] -= cut;
    excess -= cut;
  }
  return heights;
}
