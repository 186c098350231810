// Shows the form dialog over a main window long enough for scripts/screenshot to take the
// screen. Disabled in ordinary runs; the script runs it in Wine's virtual desktop.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/gui/gui_fixture.h"
#include "tests/gui/test_dialogs.h"

namespace test {
namespace {

using Screenshot = GuiTest;

// The test writes this file once the dialog is drawn, and keeps it shown a few seconds more.
const char* MarkerPath() { return std::getenv("NIMBREL_SCREENSHOT_MARKER"); }

void ShowFor(DWORD milliseconds) {
  const DWORD end = ::GetTickCount() + milliseconds;
  for (DWORD now = ::GetTickCount(); now < end; now = ::GetTickCount()) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
    PumpUntilIdle();
  }
}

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
    ShowFor(1500);
    if (const char* marker = MarkerPath(); marker != nullptr) {
      if (std::FILE* file = std::fopen(marker, "w")) std::fclose(file);
    }
    ShowFor(4000);
    Click(form.hwnd(), IDCANCEL);
  });
  EXPECT_EQ(form.DoModal(), IDCANCEL);
}

}  // namespace
}  // namespace test
