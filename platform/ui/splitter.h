// A static splitter: panes stacked in rows of one column, with bars that the user drags.
#pragma once

#include <vector>

#include "platform/ui/dpi.h"
#include "platform/ui/window.h"

namespace win {

// The commands that move the focus to the next and the previous pane (F6 and Shift+F6 in a
// frame's accelerators).
enum : UINT {
  kCmdNextPane = 57680,
  kCmdPrevPane = 57681,
};

// The window id of what fills a frame's client area (its view, or a splitter). A splitter's
// own panes take this id plus their row.
inline constexpr UINT kFirstPaneId = 0xEA00;

// Makes the window of one pane; a splitter calls it once per row.
class PaneFactory {
 public:
  // Creates the pane of `row` as a visible child of `parent` with window id `id`, at `rect`;
  // nullptr when that failed. The window goes with the splitter; who owns the object is the
  // factory's affair (a self-deleting view, or an owner outside).
  virtual Window* CreatePane(int row, HWND parent, UINT id, const RECT& rect) = 0;

 protected:
  ~PaneFactory() = default;
};

class Splitter : public Window {
  WIN_DECLARE_CLASS(Splitter);

 public:
  // The bar between two rows: 6 pixels at 96 dpi, grown with the display's scaling. Panes
  // touch the splitter's edges: their borders are their own.
  static constexpr int kDesignBarHeight = 6;
  int bar_height() const { return bar_height_; }

  struct RowInfo {
    int ideal = 0;    // what the row asks for
    int minimum = 0;  // what layout and dragging never go below while there is room
    int current = 0;  // what the last layout gave it
  };

  Splitter() = default;

  // Creates the splitter over the whole client area of `parent`, with `rows` empty rows.
  // False when the system refused (LastError says why) or `rows` is not positive.
  bool CreateStatic(HWND parent, int rows, DWORD style = WS_CHILD | WS_VISIBLE,
                    UINT id = kFirstPaneId);
  // Creates the pane of `row` through `factory`, `size` big; its height becomes the row's
  // ideal height. False when the row is out of range or taken, or the factory failed.
  bool CreatePane(int row, PaneFactory& factory, SIZE size);

  int row_count() const { return static_cast<int>(rows_.size()); }
  // The pane of `row`, or nullptr when it has none (or it is no window object).
  HWND PaneWindow(int row) const;
  Window* GetPane(int row) const;
  // The row whose pane is `window` or holds it; -1 for a window outside the panes.
  int RowOf(HWND window) const;
  // The row of the pane that holds the focus; -1 when the focus is elsewhere.
  int ActiveRow() const;
  // The splitter that `pane` is a pane of, or nullptr.
  static Splitter* FromPane(HWND pane);

  // Gives the focus to the pane of `row`; false when there is none to take it.
  bool SetActivePane(int row);
  // Moves the focus to the next pane down (or up when `previous`), round from the last to the
  // first; from outside the panes, to the first (or the last).
  void ActivateNext(bool previous);

  // Sets a row's ideal and minimum heights; RecalcLayout shows them.
  void SetRowInfo(int row, int ideal, int minimum);
  RowInfo GetRowInfo(int row) const;
  // Lays the rows out in the client area: each row but the last at its ideal height (at least
  // its minimum) while there is room, the last row the rest; when the rest is below the last
  // row's minimum, the rows above give up height down to theirs, nearest first.
  void RecalcLayout();

  // The bar under a point of the client area: the index of the row above it, or -1.
  int BarAt(POINT point) const;
  bool tracking() const { return tracking_bar_ >= 0; }

  bool OnCommand(UINT id, UINT code, HWND control) override;
  bool OnSize(UINT type, int width, int height) override;

 protected:
  bool OnMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

 private:
  bool ValidRow(int row) const { return row >= 0 && row < row_count(); }
  int RowTop(int row) const;
  void ComputeHeights(int height);
  void PlacePanes(int width);
  void PaintBars();
  bool SetBarCursor();
  void StartTracking(int bar, int y);
  // Moves bar `bar` so that its top is at `y`: the rows on either side share their height,
  // each keeping its minimum.
  void MoveBar(int bar, int y);

  std::vector<RowInfo> rows_;
  int bar_height_ = Scaled(kDesignBarHeight);
  int tracking_bar_ = -1;
  int track_offset_ = 0;  // from the bar's top to where the drag took it
};

}  // namespace win
