// The setup screens as a user sees them, held long enough for setup/screenshots to take them:
// the welcome, the destination dialog and the copy with its gauge. Disabled in ordinary runs.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>

#include "setup/toolkit/resource_ids.h"
#include "setup/toolkit/win32_toolkit.h"
#include "tests/setup/setup_support.h"

namespace test {
namespace {

const char kLibrary[] = "mscuistf.dll";

class Screenshot : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(toolkit.InitializeFrame(""), 0);
    ASSERT_TRUE(toolkit.FInitializeInstall(toolkit.HinstFrame(), toolkit.HwndFrame()));
    ASSERT_TRUE(toolkit.FSetBitmap(kLibrary, 1));
    ::SetWindowTextA(toolkit.HwndFrame(), "Nimbrel 1.0 Setup");
  }
  // Shows dialog `id` and holds it for the picture before answering Continue.
  void ShowForThePicture(int id, const char* procedure) {
    UiSteps steps;
    steps.When([&] { return IsAnswerable(toolkit.dialogs().Top()); },
               [&] {
                 HoldForThePicture();
                 ClickButton(toolkit.dialogs().Top(), IDOK);
               });
    ASSERT_TRUE(toolkit.FDoDialogExt(toolkit.HwndFrame(), kLibrary, id, procedure, kLibrary, 900,
                                     "FHelpDlgProc"));
  }

  setup::Win32Toolkit toolkit;
};

TEST_F(Screenshot, DISABLED_Welcome) { ShowForThePicture(100, "FInfoDlgProc"); }

// The welcome's help, opened from its Help button.
TEST_F(Screenshot, DISABLED_Help) {
  UiSteps steps;
  steps.When([&] { return IsAnswerable(toolkit.dialogs().Top()); },
             [&] {
               ::PostMessageA(toolkit.dialogs().Top(), WM_COMMAND,
                              MAKEWPARAM(IDC_HELP_BUTTON, BN_CLICKED), 0);
             });
  steps.When([] { return ::FindWindowA(nullptr, "Setup Help") != nullptr; },
             [] {
               HoldForThePicture();
               ClickButton(::FindWindowA(nullptr, "Setup Help"), IDOK);
             });
  steps.When([] { return ::FindWindowA(nullptr, "Setup Help") == nullptr; },
             [&] { ClickButton(toolkit.dialogs().Top(), IDOK); });
  ASSERT_TRUE(toolkit.FDoDialogExt(toolkit.HwndFrame(), kLibrary, 100, "FInfoDlgProc", kLibrary,
                                   900, "FHelpDlgProc"));
}

TEST_F(Screenshot, DISABLED_Destination) {
  ASSERT_TRUE(toolkit.FSetSymbolValue("EditTextIn", "C:\\Win32App\\Nimbrel"));
  ASSERT_TRUE(toolkit.FSetSymbolValue("EditFocus", "END"));
  ShowForThePicture(300, "FEditDlgProc");
}

// A copy large enough to be caught halfway, held there while the gauge shows.
TEST_F(Screenshot, DISABLED_CopyWithGauge) {
  ScratchDirectory disk, target;
  ASSERT_TRUE(WriteFileText(disk.path() + "Nimbrel.exe", std::string(48 << 20, 'N')));
  ASSERT_TRUE(WriteFileText(disk.path() + "Nimbrel.inf", "[Files]\r\nNimbrel.exe\r\n"));
  ASSERT_TRUE(toolkit.FOpenInf((disk.path() + "Nimbrel.inf").c_str(), 1, 0));
  ASSERT_TRUE(
      toolkit.FAddSectionFilesToCopyList("Files", disk.path().c_str(), target.path().c_str()));
  ASSERT_TRUE(toolkit.FAddToBillboardList(kLibrary, 5000, "FModelessDlgProc", 5));
  toolkit.ProSetPos(155, 130);
  UiSteps steps;
  steps.When(
      [] {
        HWND gauge = ::FindWindowA(nullptr, "Copying Files");
        if (gauge == nullptr) return false;
        const LRESULT at = ::SendDlgItemMessageA(gauge, IDC_GAUGE_BAR, PBM_GETPOS, 0, 0);
        return at >= 400 && at <= 700;
      },
      [] { HoldForThePicture(); });
  EXPECT_EQ(toolkit.GrcCopyFilesInCopyList(toolkit.HinstFrame()), 0);
  EXPECT_TRUE(steps.done()) << "the copy ended before the gauge was caught halfway";
}

}  // namespace
}  // namespace test
