// The static splitter: creating panes, the row layout, dragging bars, the bar cursor and the
// next and previous pane commands, on real windows driven with messages.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>

#include "tests/gui/gui_fixture.h"
#include "tests/gui/splitter_support.h"

namespace test {
namespace {

using Heights = std::array<int, 3>;
const int kBar = win::Scaled(win::Splitter::kDesignBarHeight);
constexpr int kWidth = 300;

class SplitterTest : public GuiTest {
 protected:
  // A host whose client area is kWidth by `height`, split into three rows of these initial
  // heights.
  void Build(int height, Heights initial) {
    ASSERT_TRUE(host.CreateWithClient("Splitter", 50, 50, kWidth, height));
    app.set_main_window(&host);
    ASSERT_TRUE(splitter().CreateStatic(host.hwnd(), 3));
    for (int row = 0; row < 3; ++row)
      ASSERT_TRUE(splitter().CreatePane(row, panes, SIZE{100, initial[row]})) << row;
    PumpUntilIdle();
  }

  void ResizeClient(int height) {
    RECT rect = {0, 0, kWidth, height};
    ::AdjustWindowRectEx(&rect, static_cast<DWORD>(::GetWindowLongA(host.hwnd(), GWL_STYLE)), FALSE,
                         0);
    ::SetWindowPos(host.hwnd(), nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOMOVE | SWP_NOZORDER);
    PumpUntilIdle();
  }

  // Every pane spans the width, the rows are stacked with a bar between them, and each has
  // the height given.
  void ExpectRows(const Heights& heights) {
    int top = 0;
    for (int row = 0; row < 3; ++row) {
      SCOPED_TRACE(row);
      const RECT rect = PaneRect(splitter(), row);
      EXPECT_EQ(rect.top, top);
      EXPECT_EQ(rect.bottom - rect.top, heights[row]);
      EXPECT_EQ(rect.left, 0);
      EXPECT_EQ(rect.right, kWidth);
      EXPECT_EQ(splitter().GetRowInfo(row).current, heights[row]);
      top += heights[row] + kBar;
    }
  }

  LRESULT SendMouse(UINT msg, int x, int y) {
    return ::SendMessageA(splitter().hwnd(), msg, msg == WM_MOUSEMOVE ? 0 : MK_LBUTTON,
                          MAKELPARAM(x, y));
  }
  // A drag of the bar under (x, from_y) to y `to_y`, as the mouse does it.
  void Drag(int from_y, int to_y) {
    SendMouse(WM_LBUTTONDOWN, 150, from_y);
    SendMouse(WM_MOUSEMOVE, 150, to_y);
    SendMouse(WM_LBUTTONUP, 150, to_y);
    PumpUntilIdle();
  }

  win::Splitter& splitter() { return host.splitter; }
  ListPane& pane(int row) { return *panes.panes[static_cast<std::size_t>(row)]; }

  ListPaneFactory panes;
  SplitterHost host;
};

TEST_F(SplitterTest, RowsTakeTheirIdealHeightsAndTheLastRowTheRest) {
  Build(400, {60, 80, 50});
  ExpectRows({60, 80, 400 - 60 - 80 - 2 * kBar});
  EXPECT_EQ(splitter().GetRowInfo(2).ideal, 50) << "the last row keeps what it asked for";
  const Heights initial = {60, 80, 50};
  for (int row = 0; row < 3; ++row) {
    const RECT& rect = panes.creation_rects[static_cast<std::size_t>(row)];
    EXPECT_EQ(rect.right - rect.left, 100) << "created at its initial size";
    EXPECT_EQ(rect.bottom - rect.top, initial[row]);
  }

  ResizeClient(600);
  ExpectRows({60, 80, 600 - 60 - 80 - 2 * kBar});
  // Too small for the ideals: the rows above keep theirs while they can, the last gets none.
  ResizeClient(100);
  ExpectRows({60, 100 - 60 - 2 * kBar, 0});
}

TEST_F(SplitterTest, PanesAreFoundByRowAndRowsByWindow) {
  Build(400, {60, 80, 50});
  EXPECT_EQ(::GetDlgCtrlID(splitter().hwnd()), static_cast<int>(win::kFirstPaneId));
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(splitter().GetPane(row), &pane(row));
    EXPECT_EQ(::GetDlgCtrlID(splitter().PaneWindow(row)),
              static_cast<int>(win::kFirstPaneId) + row);
    EXPECT_EQ(splitter().RowOf(pane(row).hwnd()), row);
    EXPECT_EQ(splitter().RowOf(pane(row).list()), row) << "a pane's control is in its row";
    EXPECT_EQ(win::Splitter::FromPane(pane(row).hwnd()), &splitter());
  }
  EXPECT_EQ(splitter().GetPane(3), nullptr);
  EXPECT_EQ(splitter().GetPane(-1), nullptr);
  EXPECT_EQ(splitter().RowOf(host.hwnd()), -1);
  EXPECT_EQ(splitter().RowOf(splitter().hwnd()), -1);
  EXPECT_EQ(win::Splitter::FromPane(pane(0).list()), nullptr) << "its parent is no splitter";
  EXPECT_EQ(win::Splitter::FromPane(splitter().hwnd()), nullptr);
}

TEST_F(SplitterTest, CreationRefusesBadRowsAndAFailingFactory) {
  win::Splitter fresh;
  EXPECT_FALSE(fresh.CreatePane(0, panes, SIZE{100, 50})) << "no window yet";
  Build(300, {50, 50, 50});
  win::Splitter none;
  EXPECT_FALSE(none.CreateStatic(host.hwnd(), 0));
  EXPECT_EQ(none.hwnd(), nullptr);

  win::Splitter two;
  ASSERT_TRUE(two.CreateStatic(host.hwnd(), 2, WS_CHILD, win::kFirstPaneId + 100));
  EXPECT_EQ(two.row_count(), 2);
  EXPECT_FALSE(two.CreatePane(2, panes, SIZE{100, 50}));
  EXPECT_FALSE(two.CreatePane(-1, panes, SIZE{100, 50}));
  panes.failing_row = 0;
  EXPECT_FALSE(two.CreatePane(0, panes, SIZE{100, 50}));
  EXPECT_EQ(two.PaneWindow(0), nullptr);
  panes.failing_row = -1;
  EXPECT_TRUE(two.CreatePane(0, panes, SIZE{100, 50}));
  EXPECT_FALSE(two.CreatePane(0, panes, SIZE{100, 50})) << "the row has its pane";
}

TEST_F(SplitterTest, MinimumHeightsHoldWhileThereIsRoom) {
  Build(200, {60, 60, 60});
  splitter().SetRowInfo(0, 10, 40);
  splitter().RecalcLayout();
  {
    SCOPED_TRACE("an ideal below the minimum");
    ExpectRows({40, 60, 200 - 100 - 2 * kBar});
  }

  // The last row's minimum is met by the rows above, nearest first, down to theirs.
  splitter().SetRowInfo(0, 80, 40);
  splitter().SetRowInfo(1, 80, 30);
  splitter().SetRowInfo(2, 0, 100);
  splitter().RecalcLayout();
  ExpectRows({200 - 2 * kBar - 30 - 100, 30, 100});

  // When there is not room for every minimum, the top rows still come first.
  ResizeClient(100);
  ExpectRows({40, 100 - 40 - 40 - 2 * kBar, 40});
}

TEST_F(SplitterTest, DraggingABarSharesTheHeightOfTheRowsOnEitherSide) {
  Build(400, {60, 80, 50});
  const int last = 400 - 60 - 80 - 2 * kBar;

  SendMouse(WM_LBUTTONDOWN, 150, 62);
  EXPECT_EQ(::GetCapture(), splitter().hwnd()) << "the drag holds the mouse";
  EXPECT_TRUE(splitter().tracking());
  SendMouse(WM_MOUSEMOVE, 150, 102);
  ExpectRows({100, 40, last});
  SendMouse(WM_LBUTTONUP, 150, 102);
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_FALSE(splitter().tracking());
  EXPECT_EQ(splitter().GetRowInfo(0).ideal, 100);
  EXPECT_EQ(splitter().GetRowInfo(1).ideal, 40);
  SendMouse(WM_MOUSEMOVE, 150, 200);
  {
    SCOPED_TRACE("moving without the button changes nothing");
    ExpectRows({100, 40, last});
  }

  // The bar stops at each neighbour's minimum, however far the mouse goes.
  splitter().SetRowInfo(0, 100, 20);
  splitter().SetRowInfo(1, 40, 30);
  Drag(102, 1000);
  ExpectRows({110, 30, last});
  Drag(112, -50);
  ExpectRows({20, 120, last});

  // The last bar: the last row takes what is left, whatever its ideal.
  Drag(20 + kBar + 120 + 2, 302);
  ExpectRows({20, 300 - 20 - kBar, 400 - 300 - kBar});
  EXPECT_EQ(splitter().GetRowInfo(2).ideal, 50);
}

TEST_F(SplitterTest, APressOffTheBarsOrALostCaptureIsNoDrag) {
  Build(400, {60, 80, 50});
  SendMouse(WM_LBUTTONDOWN, 150, 30);
  EXPECT_FALSE(splitter().tracking());
  EXPECT_NE(::GetCapture(), splitter().hwnd());
  SendMouse(WM_LBUTTONUP, 150, 30);

  SendMouse(WM_LBUTTONDOWN, 150, 62);
  ASSERT_TRUE(splitter().tracking());
  ::ReleaseCapture();
  EXPECT_FALSE(splitter().tracking()) << "losing the mouse ends the drag";
  SendMouse(WM_MOUSEMOVE, 150, 200);
  ExpectRows({60, 80, 400 - 60 - 80 - 2 * kBar});
}

TEST_F(SplitterTest, TheCursorOverABarIsTheSizingCursor) {
  Build(400, {60, 80, 50});
  EXPECT_EQ(splitter().BarAt({150, 59}), -1);
  EXPECT_EQ(splitter().BarAt({150, 60}), 0);
  EXPECT_EQ(splitter().BarAt({0, 60 + kBar - 1}), 0);
  EXPECT_EQ(splitter().BarAt({150, 60 + kBar}), -1);
  EXPECT_EQ(splitter().BarAt({150, 60 + kBar + 80}), 1);
  EXPECT_EQ(splitter().BarAt({kWidth, 62}), -1);

  const HCURSOR arrow = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  const HCURSOR sizing = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_SIZENS));
  const HCURSOR wait = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT));
  auto cursor_at = [&](int x, int y) {
    POINT point = {x, y};
    ::ClientToScreen(splitter().hwnd(), &point);
    ::SetCursorPos(point.x, point.y);
    ::SetCursor(nullptr);
    ::SendMessageA(splitter().hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(splitter().hwnd()),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return ::GetCursor();
  };
  EXPECT_EQ(cursor_at(150, 62), sizing);
  EXPECT_EQ(cursor_at(150, 60 + kBar + 80 + 1), sizing);
  EXPECT_EQ(cursor_at(150, 62 + kBar), arrow) << "off the bar, the window's own cursor";
  app.BeginWaitCursor();
  EXPECT_EQ(cursor_at(150, 62), wait) << "a wait shows over the bars too";
  app.EndWaitCursor();
}

TEST_F(SplitterTest, NextAndPreviousPaneCommandsCycleTheFocus) {
  Build(400, {60, 80, 50});
  FocusOn(pane(0).list());
  ASSERT_EQ(splitter().ActiveRow(), 0);
  // As a frame's accelerator sends them: routed from the focus up to the splitter.
  auto command = [&](UINT id) {
    ::SendMessageA(host.hwnd(), WM_COMMAND, MAKEWPARAM(id, 1), 0);
    return splitter().ActiveRow();
  };
  EXPECT_EQ(command(win::kCmdNextPane), 1);
  EXPECT_EQ(::GetFocus(), pane(1).list()) << "the pane passed the focus to its list";
  EXPECT_EQ(command(win::kCmdNextPane), 2);
  EXPECT_EQ(command(win::kCmdNextPane), 0) << "round from the last pane to the first";
  EXPECT_EQ(command(win::kCmdPrevPane), 2);
  EXPECT_EQ(command(win::kCmdPrevPane), 1);
  ::SendMessageA(splitter().hwnd(), WM_COMMAND, MAKEWPARAM(win::kCmdPrevPane, 1), 0);
  EXPECT_EQ(splitter().ActiveRow(), 0) << "sent to the splitter itself";

  ::ShowWindow(pane(1).hwnd(), SW_HIDE);
  EXPECT_EQ(command(win::kCmdNextPane), 2) << "a hidden pane is passed over";
  ::ShowWindow(pane(1).hwnd(), SW_SHOW);

  // From outside the panes: the first pane, or the last one going back.
  ::SetFocus(host.hwnd());
  EXPECT_EQ(splitter().ActiveRow(), -1);
  splitter().ActivateNext(false);
  EXPECT_EQ(splitter().ActiveRow(), 0);
  ::SetFocus(host.hwnd());
  splitter().ActivateNext(true);
  EXPECT_EQ(splitter().ActiveRow(), 2);
}

}  // namespace
}  // namespace test
