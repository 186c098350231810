// The setup screens as a user sees them, held long enough for setup/screenshots to take them:
// the welcome and its help, the destination dialog and its refusal, the copy with its gauge, a
// failed upgrade, and removing Nimbrel with its end. Disabled in ordinary runs.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>

#include "setup/SETUP.h"
#include "setup/UNINST.h"
#include "setup/toolkit/filelist.h"
#include "setup/toolkit/files.h"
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

TEST_F(Screenshot, DISABLED_BadDirectory) { ShowForThePicture(6400, "FInfo0DlgProc"); }

// Whole runs of the installer and the uninstaller, held on one dialog.
class ScreenshotOfARun : public testing::Test {
 protected:
  // Holds dialog `id` for the picture, then answers it with `button`.
  void HoldOn(int id, int button) {
    answers.On(id, [button](HWND d) {
      HoldForThePicture();
      ClickButton(d, button);
    });
  }
  void Continue(int id) {
    answers.On(id, [](HWND d) { ClickButton(d, IDOK); });
  }

  ScratchDirectory scratch;
  setup::Win32Toolkit toolkit;
  SetupBoxRecorder boxes;
  DialogAnswers answers{toolkit.dialogs()};
};

// An upgrade whose copy fails on a read-only file: setup says the earlier Nimbrel is as it was.
TEST_F(ScreenshotOfARun, DISABLED_NotCompleted) {
  const std::string disk = scratch.path() + "disk\\", target = scratch.path() + "News Reader";
  ASSERT_TRUE(setup::MakeDirectories(disk));
  ASSERT_TRUE(setup::MakeDirectories(target));
  ASSERT_TRUE(WriteFileText(disk + "Nimbrel.exe", "new"));
  ASSERT_TRUE(WriteFileText(disk + "Nimbrel.inf", "[Files]\r\nNimbrel.exe\r\n"));
  ASSERT_TRUE(WriteFileText(target + "\\Nimbrel.exe", "earlier"));
  ASSERT_TRUE(::SetFileAttributesA((target + "\\Nimbrel.exe").c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(::SetCurrentDirectoryA(disk.c_str()));
  Continue(100);
  answers.On(300, [&](HWND d) {
    ::SetDlgItemTextA(d, IDC_DIRECTORY, target.c_str());
    ClickButton(d, IDOK);
  });
  HoldOn(400, IDOK);
  setup::NimbrelSetup installer(toolkit);
  installer.setup_program_path = disk + "Nimbrel.inf";
  installer.Run("");
  ::SetFileAttributesA((target + "\\Nimbrel.exe").c_str(), FILE_ATTRIBUTE_NORMAL);
  ::SetCurrentDirectoryA(scratch.path().c_str());
}

class ScreenshotOfRemoving : public ScreenshotOfARun {
 protected:
  void SetUp() override {
    installed = scratch.path() + "News Reader\\";
    ASSERT_TRUE(setup::MakeDirectories(installed));
    ASSERT_TRUE(WriteFileText(installed + "Nimbrel.exe", "MZ"));
    ASSERT_TRUE(setup::WriteFileList(installed + "Setup.lst", {"Nimbrel.exe"}));
  }
  void Run() {
    setup::NimbrelUninstall uninstaller(toolkit, installed);
    const std::string keys =
        "Software\\Nimbrel Screenshot " + std::to_string(::GetCurrentProcessId());
    uninstaller.settings_key = keys + "\\Settings";
    uninstaller.company_key = keys;
    uninstaller.uninstall_key = keys + "\\Uninstall";
    uninstaller.group_name = "Nimbrel Screenshot";
    uninstaller.Run();
  }
  std::string installed;
};

TEST_F(ScreenshotOfRemoving, DISABLED_Remove) {
  HoldOn(IDD_REMOVE, IDCANCEL);
  Run();
}

TEST_F(ScreenshotOfRemoving, DISABLED_Removed) {
  Continue(IDD_REMOVE);
  HoldOn(IDD_REMOVED, IDOK);
  Run();
}

}  // namespace
}  // namespace test
