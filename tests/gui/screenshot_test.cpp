// Shows the form dialog over a main window, or a splitter of three panes, long enough for
// scripts/screenshot to take the screen. Disabled in ordinary runs; the script runs one of them
// in Wine's virtual desktop.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "framework/SUBMDLG.h"
#include "platform/ui/dpi.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/splitter_support.h"
#include "tests/gui/test_dialogs.h"

namespace test {
namespace {

using Screenshot = GuiTest;

TEST_F(Screenshot, DISABLED_ShowsTheFormDialogOverTheMainWindow) {
  const HICON icon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(2));
  ASSERT_NE(icon, nullptr) << "the program icon is in the resources";
  ASSERT_TRUE(win::Window::RegisterWindowClass("NimbrelShotFrame", CS_HREDRAW | CS_VREDRAW, icon,
                                               reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1)));
  win::Window frame;
  ASSERT_TRUE(frame.Create("Nimbrel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {60, 40, 760, 560}, nullptr,
                           0, nullptr, "NimbrelShotFrame"));
  app.set_main_window(&frame);
  FormDialog form(&frame);
  form.name = "Grace Hopper";
  form.count = 7;
  form.kind = 1;
  app.Then([&] {
    FocusOn(::GetDlgItem(form.hwnd(), IDC_NAME));
    ShowForThePicture();
    Click(form.hwnd(), IDCANCEL);
  });
  EXPECT_EQ(form.DoModal(), IDCANCEL);
}

// The feedback dialog over a main window, filled in as a user would before pressing OK.
TEST_F(Screenshot, DISABLED_ShowsTheFeedbackDialog) {
  using win::Scaled;
  win::Window& frame = MainWindow({Scaled(60), Scaled(40), Scaled(760), Scaled(560)});
  ::SetWindowTextA(frame.hwnd(), "Nimbrel");
  QrSubmitDlg dialog(MODERATE, true);
  dialog.name = "Ada Byron";
  dialog.address = "12 Mill Lane\r\nLittle Hampton\r\nEX4 7QT";
  dialog.email = "ada@example.org";
  dialog.phone = "+44 20 7946 0000";
  dialog.description =
      "After opening summary.zip the list of newsgroups stays empty.\r\n"
      "The packet opens in the archiver and holds SUMMARY.";
  dialog.include_summary = true;
  app.Then([&] {
    FocusOn(::GetDlgItem(dialog.hwnd(), kIdSubmitDescription));
    ShowForThePicture();
    Click(dialog.hwnd(), IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// Three panes at a third of the height each, as a thread window starts, with the bottom bar
// dragged down to give the middle list room; the top list has the focus.
TEST_F(Screenshot, DISABLED_ShowsASplitterOfThreePanes) {
  SplitterHost host;
  ASSERT_TRUE(host.CreateWithClient("Splitter", 60, 40, 640, 480));
  app.set_main_window(&host);
  ListPaneFactory panes;
  panes.titles = {"New Threads", "Previously Read Threads", "Skipped Threads"};
  panes.lines = {{"3\tWine under a virtual display", "1\tRe: Static splitters by hand",
                  "12\tWhich archiver for packets?", "2\tOffline readers in 1995",
                  "5\tRe: Threading by subject"},
                 {"4\tRe: Expiring remembered threads", "1\tTab stops in list boxes"},
                 {"7\tRe: Off-topic: keyboards", "2\tFor sale: modem", "1\tTest, please ignore"}};
  ASSERT_TRUE(host.splitter.CreateStatic(host.hwnd(), 3));
  for (int row = 0; row < 3; ++row)
    ASSERT_TRUE(host.splitter.CreatePane(row, panes, SIZE{100, 480 / 3}));
  HWND top_list = panes.panes[0]->list();
  ::SendMessageA(top_list, LB_SETSEL, TRUE, 0);
  ::SendMessageA(top_list, LB_SETSEL, TRUE, 2);
  ::SendMessageA(panes.panes[1]->list(), LB_SETSEL, TRUE, 0);
  const int bar_top = host.splitter.GetRowInfo(0).current + host.splitter.bar_height() +
                      host.splitter.GetRowInfo(1).current;
  ::SendMessageA(host.splitter.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, bar_top + 1));
  ::SendMessageA(host.splitter.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, bar_top + 41));
  ::SendMessageA(host.splitter.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(200, bar_top + 41));
  FocusOn(top_list);
  ShowForThePicture();
}

}  // namespace
}  // namespace test
