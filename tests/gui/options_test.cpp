// The Preferences sheet in the program: its two pages on the settings of the tests' own key,
// validation, OK and Cancel, help, and the move of the thread database with real files.
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "app/PKTOPT.h"
#include "app/THRDOPT.h"
#include "app/SUMMDOC.h"
#include "app/THRDDB.h"
#include "app/THRDSET.h"
#include "framework/QRUTIL.h"
#include "platform/os/dirs.h"
#include "platform/os/fileinfo.h"
#include "platform/os/settings.h"
#include "platform/ui/exchange.h"
#include "platform/ui/help.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/program_fixture.h"

namespace test {
namespace {

// WithSheet sends this command to the main window to open the sheet.
const UINT kIdPreferences = 32776;

// EnumThreadWindows goes on while this returns TRUE and stops at FALSE, so the first match is the
// one kept. `result` carries the address of the caller's HWND. Hidden windows are passed over,
// since the tests ask whether the sheet is on screen, not whether a window with that caption
// exists.
BOOL CALLBACK TakeIfPreferences(HWND hwnd, LPARAM result) {
  if (!::IsWindowVisible(hwnd) || TextOf(hwnd) != "Preferences") return TRUE;
  *reinterpret_cast<HWND*>(result) = hwnd;
  return FALSE;
}

// The visible window of this thread captioned "Preferences", or nullptr.
HWND PreferencesSheet() {
  // The callback writes here only on a match, so a search without one leaves nullptr.
  HWND found = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), TakeIfPreferences, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Each page of a property sheet is a dialog of its own inside the sheet, and the edit fields and
// check boxes are children of the page. Control, Field and Ticked therefore reach only the page
// now showing: call ShowPage first for a control on the other one. OK, Cancel, Apply and Help
// belong to the sheet and are looked up on it directly.
HWND CurrentPage(HWND sheet) { return PropSheet_GetCurrentPageHwnd(sheet); }
HWND Control(HWND sheet, int id) { return ::GetDlgItem(CurrentPage(sheet), id); }
std::string Field(HWND sheet, int id) { return TextOf(Control(sheet, id)); }
bool Ticked(HWND sheet, int id) {
  return ::SendMessageA(Control(sheet, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
// The page being left can refuse the change, so this is a request and not a guarantee; a test that
// depends on the outcome reads CurrentPage afterwards. Pumping lets the messages set off by the
// switch run before the caller looks at the controls.
void ShowPage(HWND sheet, int index) {
  PropSheet_SetCurSel(sheet, nullptr, index);
  PumpUntilIdle();
}

// Every value the two pages store, as text: "section/key" to the value.
std::map<std::string, std::string> StoredOptions() {
  // Only values that can be read get an entry, so an empty map means that nothing is stored, and a
  // missing key is told apart from a stored empty string. Integers become decimal text, so that
  // one comparison of maps covers both kinds.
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

// Runs each test with a fresh thread database index and gives it WithSheet, the way these tests
// open the sheet through the menu.
class Preferences : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    // The index is a single object for the whole process. Without a reset on both sides of a test,
    // newsgroup numbers handed out in one test would show up in the files and expectations of the
    // next.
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
    // The step is queued before the command because the sheet is modal: Command does not return
    // until the sheet has closed, so the body must run from inside that call. The lambda holds
    // references to locals of this function, and the check for pending steps after Command
    // confirms that it ran while they were still alive.
    program.Then([&] {
      HWND sheet = PreferencesSheet();
      // With no sheet the body is skipped and `shown` stays false, so the caller's ASSERT_TRUE
      // reports the failure and the body never works on a null window.
      if (sheet == nullptr) return;
      shown = true;
      body(sheet);
    });
    Command(program.frame().hwnd(), kIdPreferences);
    EXPECT_FALSE(program.steps_pending());
    // Catches a body that forgot to end the sheet, or an OK that was refused when the test
    // expected it to go through.
    EXPECT_EQ(PreferencesSheet(), nullptr) << "the sheet is gone";
    return shown;
  }
};

TEST_F(Preferences, FirstRunShowsTheDefaultsAndCancelStoresNothing) {
  BoxRecorder boxes;
  // Cleared before the program starts, so that it comes up with no stored value to read.
  os::ClearSettings();
  RunningProgram program;
  ASSERT_TRUE(WithSheet(program, [&](HWND sheet) {
    EXPECT_EQ(TextOf(::GetDlgItem(sheet, IDOK)), "OK");
    EXPECT_EQ(TextOf(::GetDlgItem(sheet, IDCANCEL)), "Cancel");
    // The property sheet's Apply button has this id. It is present but disabled when the sheet
    // opens.
    EXPECT_EQ(TextOf(::GetDlgItem(sheet, 0x3021)), "&Apply");
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(sheet, 0x3021)));
    EXPECT_EQ(TextOf(::GetDlgItem(sheet, IDHELP)), "&Help");
    EXPECT_FALSE(::IsWindowEnabled(program.frame().hwnd())) << "the sheet is modal";
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoA(::MonitorFromWindow(sheet, MONITOR_DEFAULTTOPRIMARY), &monitor);
    // The sheet is centred in the work area, which leaves out the taskbar, and not on the full
    // screen. One pixel of difference is allowed because halving an odd size rounds: a width of
    // 401 has its middle at 200 or 201.
    const POINT middle = Centre(WindowRect(sheet)), work_middle = Centre(monitor.rcWork);
    EXPECT_LE(std::abs(middle.x - work_middle.x), 1);
    EXPECT_LE(std::abs(middle.y - work_middle.y), 1);

    EXPECT_EQ(TextOf(CurrentPage(sheet)), "Packets");
    EXPECT_EQ(Field(sheet, kIdPackCommand), "pkzip -m");
    EXPECT_EQ(Field(sheet, kIdUnpackCommand), "pkunzip");
    EXPECT_EQ(Field(sheet, kIdSummaryFile), "summary.zip");
    EXPECT_EQ(Field(sheet, kIdReplyFile), "reply.zip");
    EXPECT_TRUE(Ticked(sheet, kIdZipFormat));
    std::vector<int> tab_order;
    // GetNextDlgTabItem wraps round at the end of the page and would never stop by itself, so the
    // loop ends on the count: the starting field plus four steps. A control out of order, or an
    // extra tab stop between the five, changes the list.
    for (HWND at = Control(sheet, kIdSummaryFile); tab_order.size() < 5;
         at = ::GetNextDlgTabItem(CurrentPage(sheet), at, FALSE))
      tab_order.push_back(::GetDlgCtrlID(at));
    EXPECT_EQ(tab_order, (std::vector<int>{kIdSummaryFile, kIdReplyFile, kIdPackCommand,
                                           kIdUnpackCommand, kIdZipFormat}));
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
  // The streamed text is evaluated only when the expectation fails, that is when there is at least
  // one box, so index 0 is never read from an empty list.
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
}

TEST_F(Preferences, OkOnTheFirstPageStoresEveryValueOfBothPagesAndMovesNothing) {
  BoxRecorder boxes;
  os::ClearSettings();
  RunningProgram program;
  const std::string home = GetHomeDirectory();
  // The directory in force is already the one the page will show, so pressing OK asks for no move.
  ASSERT_EQ(threadDirectory, home);
  ASSERT_TRUE(WithSheet(program, [&](HWND sheet) { Click(sheet, IDOK); }));
  // Five values of the Packets page and three of the Threads page, although this test never shows
  // the second page. The check boxes are stored as the integers 1 and 0.
  const std::map<std::string, std::string> expected = {{"Packets/Pack Command", "pkzip -m"},
                                                       {"Packets/Unpack Command", "pkunzip"},
                                                       {"Packets/Summary File", "summary.zip"},
                                                       {"Packets/Reply File", "reply.zip"},
                                                       {"Packets/ZIP Format", "1"},
                                                       {"Threads/Preselect", "0"},
                                                       {"Threads/Thread Directory", home},
                                                       {"Threads/Expiration", "7"}};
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
  // The expected map starts from this copy and changes only named keys, so a write to any other
  // key also fails the comparison.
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
  // Not edited here, but OK stores every field of the pages, so the summary name shown in its
  // field is written too.
  expected["Packets/Summary File"] = "summary.zip";
  // BM_CLICK toggles a box: ZIP Format was ticked and ends as 0, while Preselect was clear and
  // ends as 1.
  expected["Packets/ZIP Format"] = "0";
  expected["Threads/Expiration"] = "30";
  expected["Threads/Preselect"] = "1";
  EXPECT_EQ(StoredOptions(), expected);
  // The values in memory must follow the store at once, without a restart of the program.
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
    // The key is posted, not sent, because only a message taken from the queue passes through the
    // dialog's key handling, which turns Escape into Cancel. Pumping makes that happen before the
    // body returns.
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
    // A valid edit on the first page, made so that the test can tell whether OK writes one page
    // before it has found the error on the other.
    TypeInto(Control(sheet, kIdSummaryFile), "other.zip");
    ShowPage(sheet, 1);
    HWND expiration = Control(sheet, kIdExpiration);
    // One past the upper limit of 365.
    TypeInto(expiration, "366");
    Click(sheet, IDOK);
    EXPECT_TRUE(::IsWindowVisible(sheet));
    EXPECT_EQ(::GetFocus(), expiration);
    // Leaving the page validates it as OK does, so this raises the second box and the sheet stays
    // on Threads.
    ShowPage(sheet, 0);
    EXPECT_EQ(TextOf(CurrentPage(sheet)), "Threads") << "the page is kept";
    TypeInto(expiration, "seven");
    Click(sheet, IDOK);
    // Read while the sheet is still open, so the result belongs to the refused OKs and not to the
    // Cancel that follows.
    EXPECT_EQ(StoredOptions(), before);
    Click(sheet, IDCANCEL);
  }));
  // One box for each refusal, in order: OK with 366, leaving the page with 366, and OK with
  // "seven", which is no number at all and gets the message without a range.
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
  // In order: the Help button on Packets, F1 in the expiration field, F1 on OK, F1 on the tab
  // control, and the Help button on Threads. F1 in a field of the page asks for that control,
  // 0x50000 plus its id; F1 on a control of the sheet itself falls back to the page, 0x20000 plus
  // the page's id. The Help button gives the same context on both pages.
  EXPECT_EQ(help.contexts(),
            (std::vector<ULONG_PTR>{0x20070, 0x50000 + kIdExpiration, 0x20000 + kIdThreadOptions,
                                    0x20000 + kIdThreadOptions, 0x20070}));
}

// An entry of a kind that no page declares is a broken rule, in the exchange and in the commit;
// the other entries are still written.
TEST_F(Preferences, AnEntryOfAnUnknownKindIsABrokenRuleAndTheOthersAreStillWritten) {
  BoxRecorder boxes;
  os::ClearSettings();
  QrPacketOptions page;
  // Entry 1 is the unpack command, the one value missing from the store at the end. The page is
  // used as a plain object here, with no sheet opened.
  page.entries[1]->kind = 7;
  win::DataExchange exchange(page, true);
  page.DoDataExchange(exchange);
  page.OnOK();
  // One box from the exchange and one from the commit.
  ASSERT_EQ(boxes.texts().size(), 2u);
  for (const std::string& text : boxes.texts())
    EXPECT_NE(text.find("failed in file \"framework/QRPAGE.cpp\""), std::string::npos) << text;
  std::map<std::string, std::string> stored = StoredOptions();
  EXPECT_EQ(stored.count("Packets/Unpack Command"), 0u);
  // The five Packets values less the broken one.
  EXPECT_EQ(stored.size(), 4u);
}

// Which threads of each newsgroup of `document` the thread database remembered.
std::map<std::string, std::set<std::string>> Remembered(QrSummaryGroupDoc& document,
                                                        std::uint8_t status) {
  // A newsgroup gets a key only when one of its threads matches, so the size of the result counts
  // the newsgroups with such records. Threads with the same subject fall together in the set.
  std::map<std::string, std::set<std::string>> remembered;
  for (std::size_t i = 0; i < document.groupSummaries->GetCount(); ++i) {
    QrGroupSummary* group = document.groupSummaries->GetAt(i);
    for (std::size_t t = 0; t < group->threads->GetSize(); ++t)
      if (group->threads->GetAt(t)->status == status)
        remembered[group->name].insert(group->threads->GetAt(t)->subject);
  }
  return remembered;
}

// A first day marks one newsgroup, then Preferences moves the database to an empty directory
// (typed with a trailing backslash, the old one without). The next day reads it there, and
// every newsgroup finds its own records: a small summary read first gave the real newsgroups
// numbers that a fresh count would hand to others.
TEST_F(Preferences, TheMovedDatabaseServesTheNextSummaryUnderTheSameNumbers) {
  REQUIRE_REAL_DATA();
  const std::string second_day = RealSecondDayPath();
  if (second_day.empty()) GTEST_SKIP() << "the second day's summary is missing";
  BoxRecorder boxes;
  const std::string old_dir = work_.File("old-threads");
  const std::string new_dir = work_.File("new-threads");
  ASSERT_TRUE(os::CreateDir(old_dir));
  ASSERT_TRUE(os::CreateDir(new_dir));
  // Stored before the program starts, because the directory in force at startup comes from this
  // setting.
  os::WriteSettingString("Threads", "Thread Directory", old_dir);
  const std::string packet = RealPacket();
  std::string group_name;
  std::set<std::string> read, skipped;
  {
    RunningProgram program(SmallSummary());
    auto* document = dynamic_cast<QrSummaryGroupDoc*>(program.app().OpenDocumentFile(packet));
    ASSERT_NE(document, nullptr);
    // The third newsgroup of the real summary, yet its file below is 00000005.TDB, because numbers
    // had already gone to the small summary opened first. This gap between position and number is
    // what the test relies on.
    QrGroupSummary* group = document->groupSummaries->GetAt(2);
    group_name = group->name;
    group->viewed = true;
    for (std::size_t t = 0; t < group->threads->GetSize(); ++t) {
      QrThread* thread = group->threads->GetAt(t);
      // Threads 0, 2, 4 and so on are selected and their subjects go to `read`; the odd ones go to
      // `skipped`. Both kinds of record are then there to be found the next day.
      thread->selected = t % 2 == 0;
      (thread->selected ? read : skipped).insert(thread->subject);
    }
    ASSERT_TRUE(os::RemoveFile(document->summaryFile));
    Command(program.frame().hwnd(), win::kIdFileSave);
    ASSERT_TRUE(os::FileExists(os::JoinPath(old_dir, "00000005.TDB")));
    // The archiver may still be at work when the save command returns, so the test waits until the
    // packet lists its one member before it goes on.
    ASSERT_TRUE(
        WaitUntil([&] { return ListWithArchiver(packet) == std::vector<std::string>{"summary"}; }));

    ASSERT_TRUE(WithSheet(program, [&](HWND sheet) {
      ShowPage(sheet, 1);
      TypeInto(Control(sheet, kIdThreadDirectory), new_dir + "\\");
      Click(sheet, IDOK);
    }));
    EXPECT_EQ(threadDirectory, new_dir + "\\");
    // The wildcard covers the index and the numbered files alike.
    EXPECT_FALSE(os::FindFileEntry(os::JoinPath(old_dir, "*.TDB"))) << "nothing left behind";
    EXPECT_TRUE(os::FileExists(os::JoinPath(new_dir, "00000005.TDB")));
    program.Close();
  }
  // The index went along with this run's numbers, written before the move.
  QrThreadDatabaseIndex::Instance().Save();
  // A save that still used the old path would create the index there again.
  EXPECT_FALSE(os::FileExists(os::JoinPath(old_dir, "Index.TDB")));
  const std::string index_text = ReadFileBytes(os::JoinPath(new_dir, "Index.TDB"));
  // The line breaks and the tab pin a whole line, so neither a longer name ending in this one nor
  // a number such as 50 can match.
  EXPECT_NE(index_text.find("\r\n" + group_name + "\t5\r\n"), std::string::npos) << index_text;

  RealPacket(second_day);
  RunningProgram program(packet);
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr);
  const auto again = Remembered(*document, QrThread::PreviouslyRead);
  const auto passed = Remembered(*document, QrThread::Skipped);
  // Had the newsgroups been counted afresh, number 5 would belong to another newsgroup and the
  // records would appear under the wrong name.
  ASSERT_EQ(again.size(), 1u) << "only one newsgroup has records";
  ASSERT_EQ(again.count(group_name), 1u);
  // Checked in one direction only: a subject from the first day need not occur in the second day's
  // summary, but one that is remembered must have been read.
  for (const std::string& subject : again.at(group_name)) EXPECT_EQ(read.count(subject), 1u);
  // None at all is accepted, since the skipped subjects may all be absent on the second day.
  ASSERT_LE(passed.size(), 1u);
  for (const auto& [name, subjects] : passed) {
    EXPECT_EQ(name, group_name);
    for (const std::string& subject : subjects) EXPECT_EQ(skipped.count(subject), 1u);
  }
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
  program.Close();
}

// A move that cannot finish leaves every file in the old directory and the old directory in
// force, in the store and in memory.
TEST_F(Preferences, AMoveThatFailsKeepsTheDatabaseAndTheSettingWhereTheyWere) {
  const std::string old_dir = work_.File("threads");
  const std::string taken = work_.File("taken");
  ASSERT_TRUE(os::CreateDir(old_dir));
  ASSERT_TRUE(os::CreateDir(taken));
  const std::map<std::string, std::string> database = {
      {"Index.TDB", "Newsgroup\tIndex\r\ncomp.misc\t1\r\n"},
      {"00000001.TDB", "Date\tMarked\tSubject\r\n2026-01-09\tR\tHello\r\n"}};
  for (const auto& [name, bytes] : database) WriteFileBytes(os::JoinPath(old_dir, name), bytes);
  // This directory has a file of a clashing name but no Index.TDB, unlike the directory in the
  // next test, which has both and brings up a question. Here the move is attempted and fails on
  // the clash.
  WriteFileBytes(os::JoinPath(taken, "00000001.TDB"), "another database's");
  os::WriteSettingString("Threads", "Thread Directory", old_dir);
  BoxRecorder boxes;
  RunningProgram program;
  // Two ways to fail: a directory that does not exist, and one where a file of the same name is in
  // the way.
  for (const std::string& target : {work_.File("missing"), taken}) {
    SCOPED_TRACE(target);
    // The recorder runs on over both passes, so each one counts from here to prove that it raised
    // exactly one box.
    const std::size_t boxes_before = boxes.boxes().size();
    ASSERT_TRUE(WithSheet(program, [&](HWND sheet) {
      ShowPage(sheet, 1);
      TypeInto(Control(sheet, kIdThreadDirectory), target);
      // Changed together with the directory to show that a failed move holds back only the
      // directory.
      TypeInto(Control(sheet, kIdExpiration), "9");
      Click(sheet, IDOK);
    }));
    ASSERT_EQ(boxes.boxes().size(), boxes_before + 1);
    EXPECT_EQ(boxes.boxes().back().help_id, 57427u);
    // rfind with position 0 tests for a prefix; the rest of the message is left open.
    EXPECT_EQ(boxes.boxes().back().text.rfind("Could not move thread database file ", 0), 0u);
    for (const auto& [name, bytes] : database)
      EXPECT_EQ(ReadFileBytes(os::JoinPath(old_dir, name)), bytes) << name;
    std::string stored;
    ASSERT_TRUE(os::ReadSettingString("Threads", "Thread Directory", stored));
    EXPECT_EQ(stored, old_dir);
    EXPECT_EQ(threadDirectory, old_dir);
    EXPECT_EQ(threadExpiration, 9) << "the other values are stored";
  }
  // The file in the way was not overwritten, and no index was left behind by a move given up
  // halfway.
  EXPECT_EQ(ReadFileBytes(os::JoinPath(taken, "00000001.TDB")), "another database's");
  EXPECT_FALSE(os::FileExists(os::JoinPath(taken, "Index.TDB")));
  // The database is still whole where it was: a summary reads its records.
  auto* document = dynamic_cast<QrSummaryGroupDoc*>(program.app().OpenDocumentFile(SmallSummary()));
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(Remembered(*document, QrThread::PreviouslyRead),
            (std::map<std::string, std::set<std::string>>{{"comp.misc", {"Hello"}}}));
  program.Close();
}

// A thread directory that holds a memory of its own: No keeps the old directory, Yes uses the
// memory there; nothing moves or mixes. An empty field is refused as a bad value is.
TEST_F(Preferences, ADirectoryHoldingAnotherMemoryIsAskedAboutAndAnEmptyOneIsRefused) {
  const std::string old_dir = work_.File("threads");
  const std::string other_dir = work_.File("other");
  ASSERT_TRUE(os::CreateDir(old_dir));
  ASSERT_TRUE(os::CreateDir(other_dir));
  const std::map<std::string, std::string> ours = {
      {"Index.TDB", "Newsgroup\tIndex\r\ncomp.misc\t1\r\n"},
      {"00000001.TDB", "Date\tMarked\tSubject\r\n2026-01-09\tR\tHello\r\n"}};
  // Both memories use number 1, but for different newsgroups and with different marks. If an index
  // were paired with the other directory's file, "Test" would turn up under comp.misc, or "Hello"
  // under alt.test.
  const std::map<std::string, std::string> theirs = {
      {"Index.TDB", "Newsgroup\tIndex\r\nalt.test\t1\r\n"},
      {"00000001.TDB", "Date\tMarked\tSubject\r\n2026-01-09\tS\tTest\r\n"}};
  for (const auto& [name, bytes] : ours) WriteFileBytes(os::JoinPath(old_dir, name), bytes);
  for (const auto& [name, bytes] : theirs) WriteFileBytes(os::JoinPath(other_dir, name), bytes);
  os::WriteSettingString("Threads", "Thread Directory", old_dir);
  // Answers in the order the boxes come: OK to the refused empty field, No to the first question,
  // Yes to the second.
  BoxRecorder boxes({win::kAnswerOk, win::kAnswerNo, win::kAnswerYes});
  RunningProgram program;
  ASSERT_TRUE(WithSheet(program, [&](HWND sheet) {
    ShowPage(sheet, 1);
    HWND field = Control(sheet, kIdThreadDirectory);
    // Blanks alone count as an empty field.
    TypeInto(field, "  ");
    Click(sheet, IDOK);
    EXPECT_TRUE(::IsWindowVisible(sheet));
    EXPECT_EQ(::GetFocus(), field);
    TypeInto(field, other_dir);
    // The sheet is still open after the refusal, so the same field is used again. This OK brings
    // the question, and the answer No closes the sheet all the same, as WithSheet checks.
    Click(sheet, IDOK);
  }));
  EXPECT_EQ(threadDirectory, old_dir) << "No keeps the old directory";
  std::string stored;
  ASSERT_TRUE(os::ReadSettingString("Threads", "Thread Directory", stored));
  EXPECT_EQ(stored, old_dir);

  ASSERT_TRUE(WithSheet(program, [&](HWND sheet) {
    ShowPage(sheet, 1);
    TypeInto(Control(sheet, kIdThreadDirectory), other_dir);
    Click(sheet, IDOK);
  }));
  EXPECT_EQ(threadDirectory, other_dir) << "Yes uses the memory there";
  ASSERT_EQ(boxes.boxes().size(), 3u);
  EXPECT_EQ(boxes.texts()[0], "Please enter the folder of the thread memory.");
  EXPECT_EQ(boxes.boxes()[0].help_id, 57464u);
  // The two questions share one help id, which differs from that of the refusal.
  for (int i : {1, 2}) EXPECT_EQ(boxes.boxes()[i].help_id, 57463u);

  auto* document = dynamic_cast<QrSummaryGroupDoc*>(program.app().OpenDocumentFile(SmallSummary()));
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(Remembered(*document, QrThread::Skipped),
            (std::map<std::string, std::set<std::string>>{{"alt.test", {"Test"}}}));
  // "Hello" is known only to the memory in the old directory, so nothing may be found as read
  // here.
  EXPECT_TRUE(Remembered(*document, QrThread::PreviouslyRead).empty());
  program.Close();
  // Writes out the number that comp.misc received when the small summary was opened: 1 is taken by
  // alt.test in this index, so it gets 2. The line must land in the other directory and leave the
  // old index as it was.
  QrThreadDatabaseIndex::Instance().Save();
  for (const auto& [name, bytes] : ours)
    EXPECT_EQ(ReadFileBytes(os::JoinPath(old_dir, name)), bytes) << name;
  EXPECT_EQ(ReadFileBytes(os::JoinPath(other_dir, "Index.TDB")),
            "Newsgroup\tIndex\r\nalt.test\t1\r\ncomp.misc\t2\r\n");
}

// Pictures of the two pages over the program with the real summary open, on the settings of
// a user whose packets are made with the bundled archiver (scripts/screenshot takes them).
class PreferencesPicture : public Preferences {
 protected:
  // Hides the free function of the same name, which is why the call inside has to be qualified
  // with the namespace. The sheet is cancelled after the picture, so taking one stores nothing.
  void ShowPage(int index, int focused) {
    REQUIRE_REAL_DATA();
    RunningProgram program(RealPacket());
    ASSERT_TRUE(WithSheet(program, [&](HWND sheet) {
      test::ShowPage(sheet, index);
      FocusOn(Control(sheet, focused));
      ShowForThePicture();
      Click(sheet, IDCANCEL);
    }));
    program.Close();
  }
};

// The DISABLED_ prefix keeps both pictures out of an ordinary test run; GoogleTest runs them only
// when disabled tests are asked for.
TEST_F(PreferencesPicture, DISABLED_PacketsPage) { ShowPage(0, kIdSummaryFile); }
TEST_F(PreferencesPicture, DISABLED_ThreadsPage) { ShowPage(1, kIdThreadDirectory); }

}  // namespace
}  // namespace test
