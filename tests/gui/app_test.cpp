// The application object: its loop, message boxes, profile settings and wait cursor.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "framework/ASSERT.h"
#include "platform/msgbox.h"
#include "platform/os/settings.h"
#include "tests/gui/gui_support.h"
#include "tests/support/box_recorder.h"

namespace test {
namespace {

// Counts what reaches its DoMessageBox, and changes the icon the way a program's own may.
class BoxingApp : public TestApp {
 public:
  int DoMessageBox(const std::string& text, unsigned type, unsigned help_id) override {
    seen.push_back(text);
    return TestApp::DoMessageBox(text, (type & ~win::kBoxIconMask) | win::kBoxIconInformation,
                                 help_id);
  }
  std::vector<std::string> seen;
};

TEST(AppBoxes, EveryBoxGoesThroughDoMessageBoxOnceTheApplicationExists) {
  BoxRecorder boxes;
  {
    BoxingApp app;
    QrReportError(0, 57358);
    ASSERT_EQ(app.seen.size(), 1u);
    EXPECT_EQ(app.seen[0].rfind("Available memory is running low.", 0), 0u) << app.seen[0];
    ASSERT_EQ(boxes.boxes().size(), 1u) << "the recorder still sees the box";
    EXPECT_EQ(boxes.boxes()[0].type & win::kBoxIconMask, win::kBoxIconInformation);
    EXPECT_EQ(boxes.boxes()[0].help_id, 57358u);
  }
  // Before (and after) the application, the process-wide routine alone serves.
  win::ShowMessageBox("alone", win::kBoxOk, 0);
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[1].text, "alone");
  EXPECT_EQ(boxes.boxes()[1].type, win::kBoxOk);
}

class LoopApp : public TestApp {
 public:
  bool InitInstance() override {
    ++init_calls;
    return init_result;
  }
  int ExitInstance() override {
    ++exit_calls;
    return TestApp::ExitInstance();
  }
  bool init_result = true;
  int init_calls = 0;
  int exit_calls = 0;
};

TEST(AppLoop, RunDoesIdleWorkUntilQuitAndReturnsTheExitCode) {
  LoopApp app;
  int steps = 0;
  app.Then([&] { ++steps; });
  app.Then([&] {
    ++steps;
    ::PostQuitMessage(5);
  });
  EXPECT_EQ(win::RunApplication(app), 5);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(app.init_calls, 1);
  EXPECT_EQ(app.exit_calls, 1);
  EXPECT_TRUE(app.quit_received());
}

TEST(AppLoop, FailedInitialisationEndsAtOnce) {
  LoopApp app;
  app.init_result = false;
  bool ran = false;
  app.Then([&] { ran = true; });
  EXPECT_EQ(win::RunApplication(app), 0);
  EXPECT_FALSE(ran) << "no loop ran";
  EXPECT_EQ(app.exit_calls, 1);
}

bool KeyExists(const std::string& path) {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  ::RegCloseKey(key);
  return true;
}

TEST(AppProfile, ValuesLiveUnderTheCompanyKeyAndMissingOnesGiveTheDefault) {
  TestApp app;
  EXPECT_EQ(app.app_name(), "Nimbrel");
  app.SetRegistryKey("QorvathTest");
  EXPECT_EQ(app.GetProfileString("Packets", "Summary File", "summary.zip"), "summary.zip");
  EXPECT_EQ(app.GetProfileInt("Threads", "Expiration", 30), 30);
  EXPECT_FALSE(KeyExists("Software\\QorvathTest\\Nimbrel")) << "reading writes nothing";

  EXPECT_TRUE(app.WriteProfileString("Packets", "Summary File", "C:\\news\\summary.zip"));
  EXPECT_TRUE(app.WriteProfileInt("Threads", "Expiration", -7));
  EXPECT_TRUE(KeyExists("Software\\QorvathTest\\Nimbrel\\Packets"));
  EXPECT_EQ(app.GetProfileString("Packets", "Summary File"), "C:\\news\\summary.zip");
  EXPECT_EQ(app.GetProfileInt("Threads", "Expiration", 30), -7);
  EXPECT_EQ(app.GetProfileInt("Packets", "Summary File", 9), 9) << "a text is no integer";

  EXPECT_TRUE(os::ClearSettings());
  EXPECT_FALSE(KeyExists("Software\\QorvathTest\\Nimbrel"));
  app.SetRegistryKey("Qorvath");
}

TEST(AppCursor, WaitCursorNestsAndPutsThePreviousCursorBack) {
  TestApp app;
  HCURSOR arrow = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  HCURSOR wait = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT));
  ::SetCursor(arrow);
  app.BeginWaitCursor();
  app.BeginWaitCursor();
  EXPECT_EQ(::GetCursor(), wait);
  app.EndWaitCursor();
  EXPECT_EQ(app.wait_cursor_count(), 1);
  EXPECT_EQ(::GetCursor(), wait) << "still inside the outer wait";
  EXPECT_TRUE(app.SetSpecialCursor());
  app.EndWaitCursor();
  EXPECT_EQ(app.wait_cursor_count(), 0);
  EXPECT_EQ(::GetCursor(), arrow);
  app.EndWaitCursor();
  EXPECT_EQ(app.wait_cursor_count(), 0) << "an extra end does not go below 0";
  EXPECT_FALSE(app.SetSpecialCursor());
}

TEST(ProgramResources, IconsVersionAndManifestAreInTheExecutable) {
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  for (int id : {2, 109}) EXPECT_NE(::LoadIconA(instance, MAKEINTRESOURCEA(id)), nullptr) << id;
  EXPECT_NE(::FindResourceA(instance, MAKEINTRESOURCEA(VS_VERSION_INFO), MAKEINTRESOURCEA(16)),
            nullptr);
  EXPECT_EQ(win::App().app_name(), "Nimbrel");

  // The manifest selects version 6 of the common controls (the side-by-side assembly; the
  // version number Wine's copy reports says less) and makes the process DPI-aware.
  HMODULE controls = ::LoadLibraryA("comctl32.dll");
  ASSERT_NE(controls, nullptr);
  char path[MAX_PATH];
  ::GetModuleFileNameA(controls, path, MAX_PATH);
  std::string lower(path);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_NE(lower.find("microsoft.windows.common-controls_6595b64144ccf1df_6."), std::string::npos)
      << path;
  EXPECT_TRUE(::IsProcessDPIAware());
  // It says so as Windows 7 and today's systems read it: aware of the system's dpi, the
  // setting of its start, for which it sizes its windows (Wine reports every process as aware
  // of each monitor's, so the manifest's own words are the proof).
  HRSRC found = ::FindResourceA(instance, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  ASSERT_NE(found, nullptr);
  const std::string manifest(
      static_cast<const char*>(::LockResource(::LoadResource(instance, found))),
      ::SizeofResource(instance, found));
  EXPECT_NE(manifest.find("<dpiAware>true</dpiAware>"), std::string::npos);
  EXPECT_NE(manifest.find("<dpiAwareness>system</dpiAwareness>"), std::string::npos);
}

// The sizes of each icon in its group, as the resource lists them (0 stands for 256).
std::vector<int> IconSizes(HINSTANCE instance, int id) {
  std::vector<int> sizes;
  HRSRC found = ::FindResourceA(instance, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(14));
  const auto* group =
      found != nullptr ? static_cast<const BYTE*>(::LockResource(::LoadResource(instance, found)))
                       : nullptr;
  if (group == nullptr) return sizes;
  const int count = group[4] | (group[5] << 8);
  for (int i = 0; i < count; ++i) sizes.push_back(group[6 + 14 * i] == 0 ? 256 : group[6 + 14 * i]);
  return sizes;
}

// The icons come drawn at the sizes that captions, the taskbar, the Start menu and Explorer ask
// for from 100 to 200 percent scaling; the toolbar's pictures at 16, 24 and 32 pixels.
TEST(ProgramResources, IconsAndToolbarPicturesComeInTheSizesOfEveryScaling) {
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  for (int id : {2, 3, 4, 109}) {
    std::vector<int> sizes = IconSizes(instance, id);
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 256})) << "icon " << id;
  }
  for (const auto& [id, size] : {std::pair{2, 16}, std::pair{3, 24}, std::pair{4, 32}}) {
    HBITMAP bitmap = static_cast<HBITMAP>(
        ::LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr) << "bitmap " << id;
    BITMAP info = {};
    ::GetObjectA(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 5 * size) << "five pictures side by side";
    EXPECT_EQ(info.bmHeight, size);
    EXPECT_EQ(info.bmBitsPixel, 32) << "with their alpha channel";
    ::DeleteObject(bitmap);
  }
}

}  // namespace
}  // namespace test
