// The static splitter: creating the panes, laying out the rows, dragging bars, pane focus.
#include "platform/ui/splitter.h"

#include <windowsx.h>

#include <algorithm>

namespace win {

// Stacks child windows as the rows of one column, with bars between them drawn on the splitter's
// own surface. rows_ holds the heights: CreatePane, SetRowInfo and MoveBar set what a row asks
// for, ComputeHeights turns that into current heights, and placing, painting and hit testing
// derive positions from those through RowTop. Panes are not stored but looked up by window id,
// kFirstPaneId plus the row. CreateStatic must come first, since it makes the rows and the parent
// window that panes need.
WIN_DEFINE_CLASS(Splitter, Window)

namespace {

const char kSplitterClass[] = "NimbrelSplitter";

HCURSOR BarCursor() { return ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_SIZENS)); }

}  // namespace

bool Splitter::CreateStatic(HWND parent, int rows, DWORD style, UINT id) {
  if (rows <= 0) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // The bars are the splitter's background; the panes paint the rest.
  if (!RegisterWindowClass(kSplitterClass, CS_HREDRAW | CS_VREDRAW, nullptr,
                           reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1))) {
    return false;
  }
  // The rows must exist before Create: a WM_SIZE during creation may already run the layout, which
  // indexes the last row and so needs at least one.
  rows_.assign(static_cast<std::size_t>(rows), RowInfo{});
  RECT rect = {};
  ::GetClientRect(parent, &rect);
  return Create("", style | WS_CHILD | WS_CLIPCHILDREN, rect, parent, 0,
                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), kSplitterClass);
}

bool Splitter::CreatePane(int row, PaneFactory& factory, SIZE size) {
  if (hwnd() == nullptr || !ValidRow(row) || PaneWindow(row) != nullptr) return false;
  rows_[row].ideal = size.cy;
  // The position is provisional, taken from the last layout; RecalcLayout below gives the pane its
  // final place and width.
  const RECT rect = {0, RowTop(row), size.cx, RowTop(row) + size.cy};
  Window* pane = factory.CreatePane(row, hwnd(), kFirstPaneId + row, rect);
  // The new window must be found under the id and parent passed to the factory, because every
  // later lookup relies on them.
  if (pane == nullptr || pane->hwnd() == nullptr || PaneWindow(row) != pane->hwnd()) return false;
  RecalcLayout();
  return true;
}

HWND Splitter::PaneWindow(int row) const {
  if (hwnd() == nullptr || !ValidRow(row)) return nullptr;
  return ::GetDlgItem(hwnd(), static_cast<int>(kFirstPaneId) + row);
}

Window* Splitter::GetPane(int row) const { return FromHandle(PaneWindow(row)); }

// Climbs from the window to the splitter's direct child that holds it, so focus in a control deep
// inside a pane counts for that pane's row. A direct child that is no pane gives -1.
int Splitter::RowOf(HWND window) const {
  if (hwnd() == nullptr || window == nullptr) return -1;
  HWND pane = window;
  while (pane != nullptr && ::GetParent(pane) != hwnd()) pane = ::GetParent(pane);
  if (pane == nullptr) return -1;
  for (int row = 0; row < row_count(); ++row)
    if (PaneWindow(row) == pane) return row;
  return -1;
}

int Splitter::ActiveRow() const { return RowOf(::GetFocus()); }

Splitter* Splitter::FromPane(HWND pane) {
  Window* parent = FromHandle(pane != nullptr ? ::GetParent(pane) : nullptr);
  if (parent == nullptr || !parent->IsKindOf(WIN_RUNTIME_CLASS(Splitter))) return nullptr;
  return static_cast<Splitter*>(parent);
}

bool Splitter::SetActivePane(int row) {
  HWND pane = PaneWindow(row);
  if (pane == nullptr || !::IsWindowVisible(pane) || !::IsWindowEnabled(pane)) return false;
  ::SetFocus(pane);
  return true;
}

void Splitter::ActivateNext(bool previous) {
  const int count = row_count();
  if (count == 0) return;
  // Stepping by count - 1 modulo count moves one row back without a negative remainder: with 3
  // rows, going back from row 0 gives (0 + 2) % 3 = 2.
  const int step = previous ? count - 1 : 1;
  int row = ActiveRow();
  // From outside the panes the start is chosen so that the first step lands on the right end: with
  // 3 rows, forward goes from 2 to 0 and backward from 0 to 2.
  if (row < 0) row = previous ? 0 : count - 1;
  // Rows without a pane that can take the focus are passed over.
  for (int tried = 0; tried < count; ++tried) {
    row = (row + step) % count;
    if (SetActivePane(row)) return;
  }
}

void Splitter::SetRowInfo(int row, int ideal, int minimum) {
  if (!ValidRow(row)) return;
  rows_[row].ideal = ideal;
  rows_[row].minimum = std::max(0, minimum);
}

Splitter::RowInfo Splitter::GetRowInfo(int row) const {
  return ValidRow(row) ? rows_[row] : RowInfo{};
}

void Splitter::RecalcLayout() {
  if (hwnd() == nullptr) return;
  RECT client = {};
  ::GetClientRect(hwnd(), &client);
  ComputeHeights(client.bottom);
  PlacePanes(client.right);
  ::InvalidateRect(hwnd(), nullptr, TRUE);
}

// Needs at least one row. Example with height 212, two 6-pixel bars, ideals 80 and 100, minimums
// 20, 90 and 50: 200 pixels are shared out as 80, 100 and 20. The last row is owed 30, so row 1
// gives 10 and row 0 gives 20, ending at 60, 90 and 50.
void Splitter::ComputeHeights(int height) {
  const int last = row_count() - 1;
  int left = std::max(0, height - last * bar_height_);
  for (int row = 0; row < last; ++row) {
    const RowInfo& info = rows_[row];
    // Only current is cut when room runs out. The ideal stays, so the row regains its height when
    // the window grows again.
    rows_[row].current = std::min(std::max(info.ideal, info.minimum), left);
    left -= rows_[row].current;
  }
  rows_[last].current = left;
  int owed = rows_[last].minimum - rows_[last].current;
  for (int row = last - 1; row >= 0 && owed > 0; --row) {
    // A row that the shortage already left below its minimum has nothing to give, hence the floor
    // of 0.
    const int given = std::min(owed, std::max(0, rows_[row].current - rows_[row].minimum));
    rows_[row].current -= given;
    rows_[last].current += given;
    owed -= given;
  }
}

int Splitter::RowTop(int row) const {
  int top = 0;
  for (int above = 0; above < row; ++above) top += rows_[above].current + bar_height_;
  return top;
}

void Splitter::PlacePanes(int width) {
  for (int row = 0; row < row_count(); ++row) {
    if (HWND pane = PaneWindow(row)) {
      ::SetWindowPos(pane, nullptr, 0, RowTop(row), width, rows_[row].current,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

int Splitter::BarAt(POINT point) const {
  if (hwnd() == nullptr) return -1;
  RECT client = {};
  ::GetClientRect(hwnd(), &client);
  if (point.x < 0 || point.x >= client.right) return -1;
  for (int bar = 0; bar + 1 < row_count(); ++bar) {
    const int top = RowTop(bar) + rows_[bar].current;
    // The bar's top pixel belongs to it and the one after its end does not: under a first row 80
    // high, a 6-pixel bar answers to y 80 through 85.
    if (point.y >= top && point.y < top + bar_height_) return bar;
  }
  return -1;
}

void Splitter::PaintBars() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(hwnd(), &paint);
  RECT client = {};
  ::GetClientRect(hwnd(), &client);
  for (int bar = 0; bar + 1 < row_count(); ++bar) {
    const int top = RowTop(bar) + rows_[bar].current;
    RECT rect = {0, top, client.right, top + bar_height_};
    ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_3DFACE));
    ::DrawEdge(dc, &rect, EDGE_RAISED, BF_TOP | BF_BOTTOM);
  }
  ::EndPaint(hwnd(), &paint);
}

bool Splitter::SetBarCursor() {
  POINT point = {};
  ::GetCursorPos(&point);
  ::ScreenToClient(hwnd(), &point);
  if (BarAt(point) < 0) return false;
  ::SetCursor(BarCursor());
  return true;
}

void Splitter::StartTracking(int bar, int y) {
  tracking_bar_ = bar;
  // Remembers where inside the bar it was grabbed so that it does not jump. Grabbed at y 83 with
  // its top at 80, the offset is 3, and moving to y 103 asks for a top of 100.
  track_offset_ = y - (RowTop(bar) + rows_[bar].current);
  ::SetCapture(hwnd());
  ::SetCursor(BarCursor());
}

void Splitter::MoveBar(int bar, int y) {
  RowInfo& above = rows_[bar];
  RowInfo& below = rows_[bar + 1];
  const int shared = above.current + below.current;
  int height = y - RowTop(bar);
  // The order of the limits decides conflicts. With 100 pixels shared and both minimums 60, the
  // height is first capped at 40 and then raised to 60, so the upper row's minimum wins. The clamp
  // afterwards keeps it within the shared space.
  height = std::min(height, shared - below.minimum);
  height = std::max(height, above.minimum);
  height = std::clamp(height, 0, shared);
  // The drag is stored as an ideal height, because RecalcLayout recomputes current from the ideals
  // and would undo a change made there.
  above.ideal = height;
  // The last row takes the rest anyway; a middle row keeps the rows under it where they are.
  if (bar + 1 < row_count() - 1) below.ideal = shared - height;
  RecalcLayout();
  ::UpdateWindow(hwnd());
}

bool Splitter::OnCommand(UINT id, UINT code, HWND control) {
  // A null control means a menu item or accelerator, so a child control's notification with the
  // same id is not mistaken for a pane command.
  if (control == nullptr && (id == kCmdNextPane || id == kCmdPrevPane)) {
    ActivateNext(id == kCmdPrevPane);
    return true;
  }
  return Window::OnCommand(id, code, control);
}

bool Splitter::OnSize(UINT, int, int) {
  RecalcLayout();
  return true;
}

bool Splitter::OnMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  switch (msg) {
    case WM_PAINT:
      PaintBars();
      result = 0;
      return true;
    case WM_SETCURSOR:
      // A wait or help mode cursor comes first.
      if (Window::OnMessage(msg, wparam, lparam, result)) return true;
      // Child windows pass WM_SETCURSOR up to their parent, so wparam is checked to leave the
      // cursor over the panes alone.
      if (reinterpret_cast<HWND>(wparam) != hwnd() || LOWORD(lparam) != HTCLIENT) return false;
      result = TRUE;
      return SetBarCursor();
    case WM_LBUTTONDOWN: {
      const POINT point = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      const int bar = BarAt(point);
      if (bar < 0) return false;
      StartTracking(bar, point.y);
      result = 0;
      return true;
    }
    case WM_MOUSEMOVE:
      if (!tracking()) return false;
      ::SetCursor(BarCursor());
      // While the mouse is captured, y can be negative above the window. GET_Y_LPARAM keeps the
      // sign, and MoveBar limits the resulting height.
      MoveBar(tracking_bar_, GET_Y_LPARAM(lparam) - track_offset_);
      result = 0;
      return true;
    case WM_LBUTTONUP:
      if (!tracking()) return false;
      ::ReleaseCapture();
      tracking_bar_ = -1;
      result = 0;
      return true;
    // Also ends the drag when another window takes the capture and no button-up arrives here;
    // otherwise later mouse moves would go on dragging the bar.
    case WM_CAPTURECHANGED: tracking_bar_ = -1; return false;
    default: return Window::OnMessage(msg, wparam, lparam, result);
  }
}

}  // namespace win
