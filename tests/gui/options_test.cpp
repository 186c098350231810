// The Preferences sheet in the program: its two pages on the settings of the tests' own key,
// validation, OK and Cancel, help, and the move of the thread database with real files.
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "app/OPTIONS.h"
#include "app/THRDDB.h"
#include "app/THRDSET.h"
#include "framework/QRUTIL.h"
#include "platform/os/dirs.h"
#include "platform/os/settings.h"
#include "platform/ui/help.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/program_fixture.h"

namespace test {
namespace {

const UINT kIdPreferences = 32776;

BOOL CALLBACK TakeIfPreferences(HWND hwnd, LPARAM result) {
  if (!::IsWindowVisible(hwnd) || TextOf(hwnd) != "Preferences") return TRUE;
  *reinterpret_cast<HWND*>(result) = hwnd;
  return FALSE;
}

// The visible window of this thread captioned "Preferences", or nullptr.
HWND PreferencesSheet() {
  HWND found = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), TakeIfPreferences, reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND CurrentPage(HWND sheet) { return PropSheet_GetCurrentPageHwnd(sheet); }
HWND Control(HWND sheet, int id) { return ::GetDlgItem(CurrentPage(sheet), id); }
std::string Field(HWND sheet, int id) { return TextOf(Control(sheet, id)); }
bool Ticked(HWND sheet, int id) {
  return ::SendMessageA(Control(sheet, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
void ShowPage(HWND sheet, int index) {
  PropSheet_SetCurSel(sheet, nullptr, index);
  PumpUntilIdle();
}

// Every value the two pages store, as text: "section/key" to the value.
std::map<std::string, std::string> StoredOptions() {
  std::map<std::string, std::string> values;
  const std::pair<const char*, const char*> texts[] = {{"Packets", "Pack Command"},
                                                       {"Packets", "Unpack Command"},
                                                       {"Packets", "Summary File"},
                                                       {"Packets", "Reply File"},
                                                       {"Threads", "Thread Directory"}};
  for (const auto& [section, key] : texts) {
    std::string value;
    if (os::ReadSettingString(section, key, value))
      values[std::string(section) + "/" + key] = value;
  }
  const std::pair<const char*, const char*> integers[] = {
      {"Packets", "ZIP Format"}, {"Threads", "Preselect"}, {"Threads", "Expiration"}};
  for (const auto& [section, key] : integers) {
    std::int32_t value = 0;
    if (os::ReadSettingInt(section, key, value))
      values[std::string(section) + "/" + key] = std::to_string(value);
  }
  return values;
}

class Preferences : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    QrThreadDatabaseIndex::Instance().Reset();
  }
  void TearDown() override {
    QrThreadDatabaseIndex::Instance().Reset();
    Program::TearDown();
  }

  // Opens Preferences from the main window's menu and runs `body` on the sheet while it is
  // shown; the body ends it. False when no sheet showed.
  bool WithSheet(RunningProgram& program, const std::function<void(HWND)>& body) {
    bool shown = false;
    program.Then([&] {
      HWND sheet = PreferencesSheet();
      if (sheet == nullptr) return;
      shown = true;
      body(sheet);
    });
    Command(program.frame().hwnd(), kIdPreferences);
    EXPECT_FALSE(program.steps_pending());
    EXPECT_EQ(PreferencesSheet(), nullptr) << "the sheet is gone";
    return shown;
  }
};

TEST_F(Preferences, FirstRunShowsTheDefaultsAndCancelStoresNothing) {
  BoxRecorder boxes;
  os::ClearSettings();
  RunningProgram program;
  ASSERT_TRUE(WithSheet(program, [&](HWND sheet) {
    EXPECT_EQ(TextOf(::GetDlgItem(sheet, IDOK)), "OK");
    EXPECT_EQ(TextOf(::GetDlgItem(sheet, IDCANCEL)), "Cancel");
    EXPECT_EQ(TextOf(::GetDlgItem(sheet, 0x3021)), "&Apply");
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(sheet, 0x3021)));
    EXPECT_EQ(TextOf(::GetDlgItem(sheet, IDHELP)), "&Help");
    EXPECT_FALSE(::IsWindowEnabled(program.frame().hwnd())) << "the sheet is modal";

    EXPECT_EQ(TextOf(CurrentPage(sheet)), "Packets");
    EXPECT_EQ(Field(sheet, kIdPackCommand), "pkzip -m");
    EXPECT_EQ(Field(sheet, kIdUnpackCommand), "pkunzip");
    EXPECT_EQ(Field(sheet, kIdSummaryFile), "summary.zip");
    EXPECT_EQ(Field(sheet, kIdReplyFile), "reply.zip");
    EXPECT_TRUE(Ticked(sheet, kIdZipFormat));
    ShowPage(sheet, 1);
    EXPECT_EQ(TextOf(CurrentPage(sheet)), "Threads");
    EXPECT_EQ(Field(sheet, kIdThreadDirectory), GetHomeDirectory());
    EXPECT_EQ(Field(sheet, kIdThreadDirectory).back(), '\\');
    EXPECT_EQ(Field(sheet, kIdExpiration), "7");
    EXPECT_FALSE(Ticked(sheet, kIdPreselect));
    Click(sheet, IDCANCEL);
  }));
  EXPECT_TRUE(::IsWindowEnabled(program.frame().hwnd()));
  EXPECT_TRUE(StoredOptions().empty());
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
}

TEST_F(Preferences, OkOnTheFirstPageStoresEveryValueOfBothPagesAndMovesNothing) {
  BoxRecorder boxes;
  os::ClearSettings();
  RunningProgram program;
  const std::string home = GetHomeDirectory();
  ASSERT_EQ(threadDirectory, home);
  ASSERT_TRUE(WithSheet(program, [&](HWND sheet) { Click(sheet, IDOK); }));
  const std::map<std::string, std::string> expected = {
      {"Packets/Pack Command", "pkzip -m"},   {"Packets/Unpack Command", "pkunzip"},
      {"Packets/Summary File", "summary.zip"}, {"Packets/Reply File", "reply.zip"},
      {"Packets/ZIP Format", "1"},            {"Threads/Preselect", "0"},
      {"Threads/Thread Directory", home},     {"Threads/Expiration", "7"}};
  EXPECT_EQ(StoredOptions(), expected);
  EXPECT_EQ(threadDirectory, home);
  EXPECT_EQ(threadExpiration, 7);
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
  const std::string lines = TakeLoggedLines();
  EXPECT_NE(lines.find("operation OnOptionsGeneral begun"), std::string::npos);
}

TEST_F(Preferences, EditsOnBothPagesAreStoredAtOkAndTheThreadSettingsReloaded) {
  BoxRecorder boxes;
  RunningProgram program;
  const std::map<std::string, std::string> before = StoredOptions();
  ASSERT_TRUE(WithSheet(program, [&](HWND sheet) {
    TypeInto(Control(sheet, kIdReplyFile), "answers.zip");
    ::SendMessageA(Control(sheet, kIdZipFormat), BM_CLICK, 0, 0);
    ShowPage(sheet, 1);
    TypeInto(Control(sheet, kIdExpiration), "30");
    ::SendMessageA(Control(sheet, kIdPreselect), BM_CLICK, 0, 0);
    Click(sheet, IDOK);
  }));
  std::map<std::string, std::string> expected = before;
  expected["Packets/Reply File"] = "answers.zip";
  expected["Packets/Summary File"] = "summary.zip";
  expected["Packets/ZIP Format"] = "0";
  expected["Threads/Expiration"] = "30";
  expected["Threads/Preselect"] = "1";
  EXPECT_EQ(StoredOptions(), expected);
  EXPECT_EQ(threadExpiration, 30);
  EXPECT_EQ(threadPreselect, 1);
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
}

TEST_F(Preferences, CancelAfterEditsOnBothPagesWritesNothing) {
  BoxRecorder boxes;
  RunningProgram program;
  const std::map<std::string, std::string> before = StoredOptions();
  ASSERT_TRUE(WithSheet(program, [&](HWND sheet) {
    TypeInto(Control(sheet, kIdPackCommand), "zip -9");
    ShowPage(sheet, 1);
    TypeInto(Control(sheet, kIdExpiration), "12");
    // Escape is the Cancel button.
    ::PostMessageA(Control(sheet, kIdExpiration), WM_KEYDOWN, VK_ESCAPE, 1);
    PumpUntilIdle();
  }));
  EXPECT_EQ(StoredOptions(), before);
  EXPECT_EQ(threadExpiration, 7);
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
}

// 366 is refused at OK and when the page is left; nothing is committed until it is mended.
TEST_F(Preferences, AnExpirationOutsideTheRangeKeepsTheSheetWithNothingCommitted) {
  BoxRecorder boxes;
  RunningProgram program;
  const std::map<std::string, std::string> before = StoredOptions();
  ASSERT_TRUE(WithSheet(program, [&](HWND sheet) {
    TypeInto(Control(sheet, kIdSummaryFile), "other.zip");
    ShowPage(sheet, 1);
    HWND expiration = Control(sheet, kIdExpiration);
    TypeInto(expiration, "366");
    Click(sheet, IDOK);
    EXPECT_TRUE(::IsWindowVisible(sheet));
    EXPECT_EQ(::GetFocus(), expiration);
    ShowPage(sheet, 0);
    EXPECT_EQ(TextOf(CurrentPage(sheet)), "Threads") << "the page is kept";
    TypeInto(expiration, "seven");
    Click(sheet, IDOK);
    EXPECT_EQ(StoredOptions(), before);
    Click(sheet, IDCANCEL);
  }));
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Please enter an integer between 0 and 365.",
                                                     "Please enter an integer between 0 and 365.",
                                                     "Please enter an integer."}));
  EXPECT_EQ(StoredOptions(), before);
}

TEST_F(Preferences, HelpButtonAndF1AnswerForTheCurrentPage) {
  HelpRecorder help;
  RunningProgram program;
  ASSERT_TRUE(WithSheet(program, [&](HWND sheet) {
    Click(sheet, IDHELP);
    ShowPage(sheet, 1);
    FocusOn(Control(sheet, kIdExpiration));
    ::PostMessageA(Control(sheet, kIdExpiration), WM_KEYDOWN, VK_F1, 1);
    PumpUntilIdle();
    FocusOn(::GetDlgItem(sheet, IDOK));
    ::PostMessageA(::GetDlgItem(sheet, IDOK), WM_KEYDOWN, VK_F1, 1);
    PumpUntilIdle();
    HWND tab = PropSheet_GetTabControl(sheet);
    FocusOn(tab);
    ::PostMessageA(tab, WM_KEYDOWN, VK_F1, 1);
    PumpUntilIdle();
    Click(sheet, IDHELP);
    Click(sheet, IDCANCEL);
  }));
  EXPECT_EQ(help.contexts(), (std::vector<ULONG_PTR>{0x20070, 0x50000 + kIdExpiration,
                                                     0x20000 + kIdThreadOptions,
                                                     0x20000 + kIdThreadOptions, 0x20070}));
}

}  // namespace
}  // namespace test
