// The feedback dialog in the running program: opened from the Help menu and from an assertion's
// Retry, its contact details in the settings, and its reports mailed in the real reply packet,
// printed on a real printer, and saved to a file.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "framework/ASSERT.h"
#include "framework/SOUP.h"
#include "framework/SUBMDLG.h"
#include "platform/os/dirs.h"
#include "platform/os/settings.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/print_support.h"
#include "tests/gui/program_fixture.h"

namespace test {
namespace {

// Runs the program on the test's own thread, opens the feedback dialog from the Help menu or an
// assertion's Retry, and checks what its buttons lead to. Open dialogs are found by listing this
// thread's visible windows by caption, so the tests work with window handles and not with dialog
// objects. A typical test fills the controls, picks a delivery method (0 mail, 1 print, 2 file),
// presses a button and then reads the message boxes, stored settings, files or printed job.
// Message numbering and the current summary name are globals, which the fixture resets around each
// test.
BOOL CALLBACK CollectFeedbackDialog(HWND hwnd, LPARAM list) {
  if (::IsWindowVisible(hwnd) && TextOf(hwnd) == "Submit Feedback")
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
  return TRUE;
}

// Lists the dialogs open at this moment, empty if there are none. Only the calling thread's
// windows are enumerated, so it must be called on the thread that runs the program.
std::vector<HWND> FeedbackDialogs() {
  std::vector<HWND> dialogs;
  ::EnumThreadWindows(::GetCurrentThreadId(), CollectFeedbackDialog,
                      reinterpret_cast<LPARAM>(&dialogs));
  return dialogs;
}

std::string Item(HWND dialog, int id) { return TextOf(::GetDlgItem(dialog, id)); }

// Gives -1 (CB_ERR) when no entry is selected, which the test of a stored method outside the list
// relies on.
int Selected(HWND dialog, int id) {
  return static_cast<int>(::SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
}

// Setting the selection by message sends the dialog no CBN_SELCHANGE, unlike a choice made by the
// user.
void Select(HWND dialog, int id, int index) {
  ::SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

std::vector<std::string> Entries(HWND dialog, int id) {
  std::vector<std::string> entries;
  const LRESULT count = ::SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    // CB_GETLBTEXT takes no buffer size, so this must hold the longest entry and its terminator;
    // the longest one expected here, "Save to file", has 12 characters.
    char text[64] = {};
    ::SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i),
                          reinterpret_cast<LPARAM>(text));
    entries.emplace_back(text);
  }
  return entries;
}

bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

std::string ContactSetting(const char* name) {
  // The placeholder stays when the setting does not exist, which tells a detail that was not
  // stored from one stored as empty text.
  std::string value = "(none)";
  os::ReadSettingString("Contact Info", name, value);
  return value;
}

void Press(HWND dialog, int id) {
  Click(dialog, id);
  // Pumping lets work that the click only posted finish before the caller checks the result.
  PumpUntilIdle();
}

// Types into the dialog's edit controls as a user would; "\r" is the Enter key.
void Fill(HWND dialog, const std::string& name, const std::string& address,
          const std::string& email, const std::string& description) {
  TypeInto(::GetDlgItem(dialog, kIdSubmitName), name);
  TypeInto(::GetDlgItem(dialog, kIdSubmitAddress), address);
  TypeInto(::GetDlgItem(dialog, kIdSubmitEmail), email);
  // The phone number is fixed, so every test that fills the dialog this way expects this number in
  // its report.
  TypeInto(::GetDlgItem(dialog, kIdSubmitPhone), "+44 20 7946 0000");
  TypeInto(::GetDlgItem(dialog, kIdSubmitDescription), description);
}

// Gives each test a fresh message number and no current summary, on top of what Program sets up.
class Feedback : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    // Numbering from 0 makes the first mail of a test 00000000.MSG, the name the tests look for.
    nextMessageNumber = 0;
    currentSummaryFile.clear();
  }
  void TearDown() override {
    // Cleared on the way out as well, so that a summary opened by this test is not still current
    // for whatever runs next.
    currentSummaryFile.clear();
    Program::TearDown();
  }

  // Opens one more dialog from the Help menu and returns it.
  static HWND OpenFromMenu(RunningProgram& program) {
    // Several feedback dialogs can be open at once, so the new one is recognised as the one that
    // was not there before the command. If none appeared, the caller gets null.
    const std::vector<HWND> before = FeedbackDialogs();
    Command(program.frame().hwnd(), kIdHelpSuggestion);
    for (HWND dialog : FeedbackDialogs())
      if (std::find(before.begin(), before.end(), dialog) == before.end()) return dialog;
    return nullptr;
  }

  // The base class's work_ is constructed before this member and destroyed after it, so the
  // directory exists for as long as the override does.
  TempDirOverride temp_{work_.path()};
};

TEST_F(Feedback, FirstUseFromTheHelpMenuStartsEmptyWithEMailAndTheLog) {
  BoxRecorder boxes;
  RunningProgram program;
  EXPECT_TRUE(program.frame().IsCommandEnabled(kIdHelpSuggestion));
  HWND dialog = OpenFromMenu(program);
  ASSERT_NE(dialog, nullptr);
  for (int id :
       {kIdSubmitName, kIdSubmitAddress, kIdSubmitEmail, kIdSubmitPhone, kIdSubmitDescription})
    EXPECT_EQ(Item(dialog, id), "") << id;
  EXPECT_EQ(Entries(dialog, kIdSubmitSeverity),
            (std::vector<std::string>{"High", "Medium", "Low", "Suggestion"}));
  EXPECT_EQ(Entries(dialog, kIdSubmitMethod),
            (std::vector<std::string>{"E-Mail", "Print", "Save to file"}));
  // The severity constants double as list positions. The Help menu starts at Suggestion, while an
  // assertion's Retry starts at High.
  EXPECT_EQ(Selected(dialog, kIdSubmitSeverity), SUGGESTION);
  EXPECT_EQ(Selected(dialog, kIdSubmitMethod), 0);
  EXPECT_TRUE(Checked(dialog, kIdSubmitIncludeLog));
  EXPECT_FALSE(Checked(dialog, kIdSubmitIncludeSummary));
  EXPECT_TRUE(::IsWindowEnabled(program.frame().hwnd())) << "the dialog is modeless";

  // Each use opens one more dialog; Cancel writes nothing.
  HWND second = OpenFromMenu(program);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(FeedbackDialogs().size(), 2u);
  // The second dialog gets a changed name so that its Cancel has something to discard; the missing
  // "Name" setting below shows that it was not stored.
  TypeInto(::GetDlgItem(second, kIdSubmitName), "Changed");
  Press(second, IDCANCEL);
  Press(dialog, IDCANCEL);
  EXPECT_TRUE(FeedbackDialogs().empty());
  EXPECT_EQ(ContactSetting("Name"), "(none)");
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Feedback, TheDialogIsLaidOutInDialogUnitsAndTabbedInOrder) {
  RunningProgram program;
  HWND dialog = OpenFromMenu(program);
  ASSERT_NE(dialog, nullptr);
  // Converts dialog units to pixels with the dialog's own font, so the expected numbers hold
  // whatever size that font has. Each field is scaled along its axis by itself, so a width in
  // right and a height in bottom convert as correctly as coordinates do.
  const auto dialog_units = [&](RECT rect) {
    ::MapDialogRect(dialog, &rect);
    return rect;
  };
  RECT client;
  ::GetClientRect(dialog, &client);
  const RECT size = dialog_units({0, 0, 271, 238});
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);
  const struct {
    int id;
    RECT place;  // x, y, w, h; no h for a drop-down list, whose window is its closed box
  } controls[] = {
      {120, {45, 20, 215, 13}}, {121, {45, 35, 215, 25}},  {122, {45, 65, 215, 13}},
      {123, {45, 80, 215, 13}}, {124, {10, 105, 250, 70}}, {106, {40, 185, 55, 0}},
      {104, {175, 185, 75, 0}}, {128, {5, 200, 80, 10}},   {105, {105, 200, 65, 10}},
      {1, {45, 215, 50, 14}},   {2, {111, 215, 50, 14}},   {57669, {177, 215, 50, 14}},
  };
  for (const auto& control : controls) {
    HWND item = ::GetDlgItem(dialog, control.id);
    // GetWindowRect works in screen coordinates; the mapping below moves both corners into the
    // dialog's client area, where the template positions apply.
    RECT actual = WindowRect(item);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&actual), 2);
    const RECT expected = dialog_units(control.place);
    EXPECT_EQ(actual.left, expected.left) << control.id;
    EXPECT_EQ(actual.top, expected.top) << control.id;
    EXPECT_EQ(actual.right - actual.left, expected.right) << control.id;
    // The two drop-down lists, 106 and 104, have 0 here and skip the height check.
    if (control.place.bottom != 0) {
      EXPECT_EQ(actual.bottom - actual.top, expected.bottom) << control.id;
    }
  }
  EXPECT_EQ(Item(dialog, 128), "Include summary file");
  EXPECT_EQ(Item(dialog, 105), "Include log file");
  EXPECT_EQ(Item(dialog, 57669), "Help...");
  // Without ES_WANTRETURN, Enter in the address would press the default button instead of starting
  // a new line.
  EXPECT_TRUE(::GetWindowLongA(::GetDlgItem(dialog, 121), GWL_STYLE) & ES_WANTRETURN);

  std::vector<int> order;
  HWND item = ::GetDlgItem(dialog, kIdSubmitName);
  // Twelve steps, one for each control, starting from the name (120): the walk has to come back to
  // 120 at the end, which shows that the order is a closed ring with no control left out.
  for (int i = 0; i < 12; ++i) {
    item = ::GetNextDlgTabItem(dialog, item, FALSE);
    order.push_back(::GetDlgCtrlID(item));
  }
  EXPECT_EQ(order, (std::vector<int>{121, 122, 123, 124, 106, 104, 128, 105, 1, 2, 57669, 120}));
  Press(dialog, IDCANCEL);
}

TEST_F(Feedback, ContactDetailsComeBackWithTheirLinesAndTheSavedFileReadsAsTyped) {
  BoxRecorder boxes;
  // The key is chosen before the writes because they go under it, and all of this comes before the
  // dialog opens, since it fills its fields from these settings.
  os::SetSettingsKey(kTestCompany, "Nimbrel");
  os::WriteSettingString("Contact Info", "Address", "1 High Street~~Townsville~~TS1 1AA");
  os::WriteSettingString("Contact Info", "Name", "Ada Byron");
  RunningProgram program;
  HWND dialog = OpenFromMenu(program);
  ASSERT_NE(dialog, nullptr);
  // A stored "~~" stands for a line break, so the single-line setting comes back as three lines.
  EXPECT_EQ(Item(dialog, kIdSubmitAddress), "1 High Street\r\nTownsville\r\nTS1 1AA");
  EXPECT_EQ(Item(dialog, kIdSubmitName), "Ada Byron");

  // The third address line contains a typed "~~", the same characters that settings use for a line
  // break, so the file and the setting can be compared on it.
  Fill(dialog, "Ada Byron", "Flat 2\rBlock B\r3 Low Road~~Oldtown", "ada@example.org",
       "Saving loses\rthe last group.");
  Select(dialog, kIdSubmitSeverity, LOW);
  Select(dialog, kIdSubmitMethod, 2);
  ::CheckDlgButton(dialog, kIdSubmitIncludeLog, BST_UNCHECKED);
  Press(dialog, IDOK);
  EXPECT_TRUE(FeedbackDialogs().empty());

  const std::string saved = TestHomeDirectory() + "QrSubmit.txt";
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Your submission has been saved\nto the file " + saved);
  // The file keeps the typed "~~" as it is. It ends after the description because the log was
  // unchecked and the summary was not chosen.
  EXPECT_EQ(ReadFileBytes(saved),
            "Name: Ada Byron\r\nAddress:\r\nFlat 2\r\nBlock B\r\n3 Low Road~~Oldtown\r\n"
            "E-mail: ada@example.org\r\nPhone: +44 20 7946 0000\r\nSeverity: Low\r\n\r\n"
            "Description:\r\nSaving loses\r\nthe last group.\r\n");
  // The two line breaks have become "~~" and the typed one is unchanged, so the three can no
  // longer be told apart. That is why the address shows four lines when the dialog next opens.
  EXPECT_EQ(ContactSetting("Address"), "Flat 2~~Block B~~3 Low Road~~Oldtown");
  // Starting at -1 keeps the check from passing on a value that was not read.
  std::int32_t method = -1;
  EXPECT_TRUE(os::ReadSettingInt("Contact Info", "Submit Method", method));
  EXPECT_EQ(method, 2);

  // The "~~" typed comes back as a line break; Cancel keeps what was stored.
  dialog = OpenFromMenu(program);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Item(dialog, kIdSubmitAddress), "Flat 2\r\nBlock B\r\n3 Low Road\r\nOldtown");
  EXPECT_EQ(Item(dialog, kIdSubmitDescription), "");
  EXPECT_EQ(Selected(dialog, kIdSubmitMethod), 2);
  TypeInto(::GetDlgItem(dialog, kIdSubmitPhone), "0");
  Press(dialog, IDCANCEL);
  EXPECT_EQ(ContactSetting("Phone"), "+44 20 7946 0000");
  // The report lies in the test home directory, so it is removed here to keep a later test from
  // finding it.
  os::RemoveFile(saved);
}

TEST_F(Feedback, AHomeThatCannotBeWrittenIsReportedAndTheDetailsAreStillSaved) {
  const std::string saved = TestHomeDirectory() + "QrSubmit.txt";
  // A directory with the report's exact name makes creating the file fail without touching any
  // access rights.
  ASSERT_TRUE(::CreateDirectoryA(saved.c_str(), nullptr)) << "a directory in the file's place";
  BoxRecorder boxes;
  RunningProgram program;
  HWND dialog = OpenFromMenu(program);
  ASSERT_NE(dialog, nullptr);
  TypeInto(::GetDlgItem(dialog, kIdSubmitName), "Ada Byron");
  Select(dialog, kIdSubmitMethod, 2);
  Press(dialog, IDOK);
  ::RemoveDirectoryA(saved.c_str());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57418u);
  // Only the start is compared, because the system's own reason follows the blank line.
  EXPECT_EQ(
      boxes.boxes()[0].text.rfind("Could not create submission message " + saved + ".\n\n", 0), 0u);
  EXPECT_EQ(ContactSetting("Name"), "Ada Byron");
}

TEST_F(Feedback, AStoredMethodOutsideTheListIsReportedAndNothingIsDelivered) {
  os::SetSettingsKey(kTestCompany, "Nimbrel");
  // The list has entries 0 to 2, so 5 names none of them.
  os::WriteSettingInt("Contact Info", "Submit Method", 5);
  BoxRecorder boxes;
  RunningProgram program;
  HWND dialog = OpenFromMenu(program);
  ASSERT_NE(dialog, nullptr);
  // Selecting an index beyond the end clears a combo box's selection, which reads back as -1.
  EXPECT_EQ(Selected(dialog, kIdSubmitMethod), -1);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text.rfind("Postcondition \"(submit_method == 0) || (submit_method == "
                                        "1) || (submit_method == 2)\" failed in file "
                                        "\"framework/SUBMDLG.cpp\" at line ",
                                        0),
            0u);
  Press(dialog, IDOK);
  // OK adds two boxes to the one shown on opening: the postcondition fails again, now on the -1
  // read from the empty selection, and then the delivery step asserts because no method matches.
  ASSERT_EQ(boxes.boxes().size(), 3u);
  EXPECT_EQ(boxes.boxes()[1].help_id, 57349u) << "the postcondition again";
  EXPECT_EQ(
      boxes.boxes()[2].text.rfind("Assertion \"0\" failed in file \"framework/SUBMDLG.cpp\"", 0),
      0u);
  std::int32_t method = 0;
  EXPECT_TRUE(os::ReadSettingInt("Contact Info", "Submit Method", method));
  // The -1 read from the dialog has replaced the stored 5, so the details were saved although
  // nothing was delivered.
  EXPECT_EQ(method, -1);
  EXPECT_FALSE(os::FileExists(work_.File("00000000.MSG")));
}

// What the dialog showed when an assertion's Retry opened it.
struct RetryProbe {
  // The starting values are ones the test would reject (no dialog, no severity, main window still
  // enabled), so a timer that did not run cannot look like a success.
  int dialogs = 0;
  int severity = -1;
  bool main_window_enabled = true;
  HWND main_window = nullptr;
};
// A timer callback receives no pointer from its caller, so the test and the callback share this
// variable.
RetryProbe retry_probe;

// Plays the user while the assertion holds the test inside the modal dialog: the dialog's message
// loop dispatches the timer, and this records what is on screen and then cancels. The timer is
// killed first because it would otherwise fire again every 200 ms.
void CALLBACK AnswerRetriedDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  const std::vector<HWND> dialogs = FeedbackDialogs();
  retry_probe.dialogs = static_cast<int>(dialogs.size());
  if (dialogs.empty()) return;
  retry_probe.severity = Selected(dialogs[0], kIdSubmitSeverity);
  // This has to be read before the click, since the main window is enabled again once the modal
  // dialog ends.
  retry_probe.main_window_enabled = ::IsWindowEnabled(retry_probe.main_window) != FALSE;
  Click(dialogs[0], IDCANCEL);
}

TEST_F(Feedback, RetryInAnAssertionOpensTheDialogModallyWithSeverityHigh) {
  // The assertion's box is answered with Retry, the answer that leads to the feedback dialog.
  BoxRecorder boxes({win::kAnswerRetry});
  RunningProgram program;
  retry_probe = {};
  retry_probe.main_window = program.frame().hwnd();
  ::SetTimer(nullptr, 0, 200, AnswerRetriedDialog);
  const bool broken = false;
  // Control comes back from here only after the dialog has closed, which is why the timer that
  // closes it had to be set beforehand.
  QR_ASSERT(broken);
  EXPECT_EQ(retry_probe.dialogs, 1);
  EXPECT_EQ(retry_probe.severity, SEVERE);
  EXPECT_FALSE(retry_probe.main_window_enabled) << "modal";
  EXPECT_TRUE(FeedbackDialogs().empty());
  EXPECT_TRUE(::IsWindowEnabled(program.frame().hwnd()));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(ContactSetting("Name"), "(none)");
}

TEST_F(Feedback, EMailTravelsInTheReplyPacketBuiltAtClose) {
  BoxRecorder boxes;
  const std::string summary = SmallSummary();
  std::string log_before_open;
  {
    RunningProgram program(summary);
    ASSERT_EQ(currentSummaryFile, summary);
    HWND dialog = OpenFromMenu(program);
    ASSERT_NE(dialog, nullptr);
    Fill(dialog, "Ada Byron", "", "", "Two lines\rhere.");
    ::CheckDlgButton(dialog, kIdSubmitIncludeSummary, BST_CHECKED);
    Press(dialog, IDOK);
    EXPECT_TRUE(boxes.boxes().empty());
    // OK writes the message file at once and shows no box; the packet and the notice about it come
    // only when the program closes.
    EXPECT_TRUE(os::FileExists(work_.File("00000000.MSG")));
    program.Close();
  }
  const std::string packet = work_.File("reply.zip");
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text,
            "You have created outgoing messages.\nPlease upload and send the file\n " + packet);

  // Polling for both entries keeps the test from depending on the archiver being finished by the
  // time Close returns.
  ASSERT_TRUE(WaitUntil([&] { return ListWithArchiver(packet).size() == 2; }));
  EXPECT_EQ(ListWithArchiver(packet), (std::vector<std::string>{"00000000.MSG", "REPLIES"}));
  ScratchDir unpacked;
  ASSERT_TRUE(ExtractWithArchiver(packet, unpacked.path()));
  // The first column is the name of the message file without its .MSG extension.
  EXPECT_EQ(ReadFileBytes(unpacked.File("REPLIES")), "00000000\tmail\tun\t1\n");
  const std::string message = ReadFileBytes(unpacked.File("00000000.MSG"));
  // The mail uses bare newlines, even for the Enter typed inside the description, whereas the
  // saved file uses "\r\n".
  const std::string head =
      "To: nimbrel-feedback@example.com\nCc: \nSubject: Feedback report for Nimbrel 1.0\n\n"
      "Name: Ada Byron\nAddress: \nE-mail: \nPhone: +44 20 7946 0000\nSeverity: Suggestion\n"
      "Description: Two lines\nhere.\n";
  // The first line announces how many bytes follow its own newline. With "#! rnews 500\n", which
  // is 13 characters long, the mail would start at index 13 and be 500 bytes long.
  const std::size_t batch_end = message.find('\n') + 1;
  EXPECT_EQ(message.substr(0, batch_end),
            "#! rnews " + std::to_string(message.size() - batch_end) + "\n");
  EXPECT_EQ(message.substr(batch_end, head.size()), head);
  // The log, written at OK, closes with its sections of that moment; the summary follows it.
  const std::string summary_text =
      "\n*** comp.misc\n1:Hello\n2:Re: Hello\n3:Other\n\n"
      "*** alt.test\n7:Test\n\n";
  // The sizes are unsigned, so a message that is too short would wrap the subtractions below to
  // huge values; stopping here prevents that.
  ASSERT_GT(message.size(), head.size() + summary_text.size());
  EXPECT_EQ(message.substr(message.size() - summary_text.size()), summary_text);
  // The log's content varies from run to run, so it is cut out as whatever lies between the known
  // head and the known summary.
  const std::string log = message.substr(
      batch_end + head.size(), message.size() - batch_end - head.size() - summary_text.size());
  EXPECT_NE(log.find(" operation OnHelpSuggestion finished, lasted "), std::string::npos);
  const std::size_t ok_begun = log.rfind(" operation OnOK begun\n");
  ASSERT_NE(ok_begun, std::string::npos);
  // The last "QrSubmitDlg #" before the OnOK text must sit right after a newline, which means that
  // it opens the same line and that the logged OnOK is the dialog's own.
  EXPECT_EQ(log.rfind("QrSubmitDlg #", ok_begun), log.rfind('\n', ok_begun) + 1);
  // Searching backwards finds the last table of object counts, the one written at OK while the
  // dialog still existed, so the dialog's class must be listed below it.
  const std::size_t counts = log.rfind("# obj\tClass name\n");
  ASSERT_NE(counts, std::string::npos);
  EXPECT_NE(log.find("\tQrSubmitDlg\n", counts), std::string::npos);
  EXPECT_NE(log.find("\tElapsed time ", counts), std::string::npos);
  EXPECT_EQ(log.find('\r'), std::string::npos);
}

// The reply packet is finished only once the close is certain; it goes beside the summary,
// wherever the Open dialog has since moved the current directory.
TEST_F(Feedback, AMailAfterACancelledCloseReachesTheReplyPacketBesideTheSummary) {
  // The answers are used in order: Cancel for the save question of the first close, No for that of
  // the second.
  BoxRecorder boxes({win::kAnswerCancel, win::kAnswerNo});
  ScratchDir browsed;
  RunningProgram program(SmallSummary());
  // Marking the document as modified is what makes the close ask about saving, and so gives the
  // test something to cancel.
  program.ActiveDocument()->SetModifiedFlag();
  program.Close();
  ASSERT_EQ(boxes.texts(), std::vector<std::string>{"Save changes to small.txt?"});
  ASSERT_NE(program.app().main_window(), nullptr) << "Cancel keeps the program running";
  // The cancelled close must leave the outgoing packet open, because the mail written next still
  // has to go into it.
  EXPECT_NE(theOutgoingPacket, nullptr);

  HWND dialog = OpenFromMenu(program);
  ASSERT_NE(dialog, nullptr);
  Fill(dialog, "Ada Byron", "", "", "Written after a cancelled close.");
  Press(dialog, IDOK);
  ASSERT_TRUE(os::FileExists(work_.File("00000000.MSG")));
  // A packet path taken relative to the current directory would now end up in the browsed folder,
  // which the last check rules out.
  os::SetCurrentDir(browsed.path());
  program.Close();
  EXPECT_EQ(program.app().main_window(), nullptr);

  const std::string packet = work_.File("reply.zip");
  // Two save questions and then the notice about the packet, which is therefore at index 2.
  ASSERT_EQ(boxes.boxes().size(), 3u);
  EXPECT_EQ(boxes.boxes()[2].text,
            "You have created outgoing messages.\nPlease upload and send the file\n " + packet);
  EXPECT_EQ(ListWithArchiver(packet), (std::vector<std::string>{"00000000.MSG", "REPLIES"}));
  EXPECT_FALSE(os::FileExists(browsed.File("reply.zip")));
}

// The print dialog leaves the main window usable; its close waits for the delivery, which
// goes on with the dialog it belongs to.
TEST_F(Feedback, AClosingOfTheMainWindowDuringThePrintDialogWaitsForTheDelivery) {
  BoxRecorder boxes;
  RunningProgram program;
  HWND frame = program.frame().hwnd();
  HWND dialog = OpenFromMenu(program);
  ASSERT_NE(dialog, nullptr);
  TypeInto(::GetDlgItem(dialog, kIdSubmitName), "Ada Byron");
  Select(dialog, kIdSubmitMethod, 1);
  PrintDialogAnswers printer;
  // Cancelling the print dialog means that nothing is printed, so this test can run without a
  // print queue.
  printer.Answer(IDCANCEL);
  bool windows_stayed = false;
  // This runs while the print dialog is up. The WM_CLOSE is sent, so the frame has already handled
  // it when the windows are checked, and finding both still there shows that the close was put
  // off.
  printer.WhileShown([&] {
    ::SendMessageA(frame, WM_CLOSE, 0, 0);
    windows_stayed = ::IsWindow(frame) && ::IsWindow(dialog);
  });
  Press(dialog, IDOK);
  EXPECT_EQ(printer.requests().size(), 1u);
  EXPECT_TRUE(windows_stayed);
  EXPECT_EQ(ContactSetting("Name"), "Ada Byron") << "the delivery went on to its end";
  EXPECT_EQ(program.app().main_window(), nullptr) << "then the program closed";
  EXPECT_TRUE(boxes.boxes().empty());
}

// Adds the print queue to the feedback fixture. Old jobs are cleared before each test, so a job
// found later was printed by that test.
class FeedbackPrint : public Feedback {
 protected:
  void SetUp() override {
    Feedback::SetUp();
    if (HavePrintQueue()) ClearPrintedJobs();
  }

  // Prints the dialog's report and returns the one job that came out.
  PrintedJob PrintFrom(HWND dialog) {
    Select(dialog, kIdSubmitMethod, 1);
    Press(dialog, IDOK);
    // Printing goes on after the dialog has closed, so the job has to be waited for. If none
    // comes, the caller gets an empty job, whose empty word list stops the test before its details
    // are read.
    const std::vector<PrintedJob> jobs = WaitForPrintedJobs(1);
    EXPECT_EQ(jobs.size(), 1u);
    return jobs.empty() ? PrintedJob{} : jobs[0];
  }

  PrintDialogAnswers printer_;
};

// The printed lines that hold anything, without the blanks around them.
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::string line : SplitLines(text)) {
    // A line of blanks only is handled too: find_first_not_of gives npos, so the whole line is
    // erased, and on the empty string find_last_not_of gives npos, which plus one is 0 and erases
    // nothing.
    line.erase(0, line.find_first_not_of(' '));
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

TEST_F(FeedbackPrint, TheReportPrintsOnTheRealPrinterWithTheLogAttached) {
  REQUIRE_PRINT_QUEUE();
  BoxRecorder boxes;
  RunningProgram program;
  HWND dialog = OpenFromMenu(program);
  ASSERT_NE(dialog, nullptr);
  Fill(dialog, "Ada Byron", "12 Mill Lane\rLittle Hampton", "ada@example.org",
       "Printed as typed,\rline by line.");
  // A log line of 200 characters: the page shows the start of each printed line only.
  std::string long_line = "Head" + std::string(123, '-') + "Tail" + std::string(69, '-');
  // "Head" and 123 dashes make exactly 127 characters, so "Tail" begins the second printed piece,
  // which holds the remaining 73.
  AddMessage(long_line);
  const PrintedJob job = PrintFrom(dialog);
  // The printed text goes into the test output so that a failed comparison can be studied without
  // printing again.
  std::printf("----- printed report -----\n%s----- end -----\n", job.text.c_str());
  EXPECT_TRUE(boxes.boxes().empty());
  ASSERT_EQ(printer_.requests().size(), 1u);
  EXPECT_EQ(printer_.requests()[0].hwndOwner, dialog);
  EXPECT_EQ(
      printer_.requests()[0].Flags,
      static_cast<DWORD>(PD_ALLPAGES | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE |
                         PD_USEDEVMODECOPIESANDCOLLATE | PD_NOWARNING | PD_SHOWHELP | PD_RETURNDC));
  // The title follows the severity: a suggestion gives this one, and the next test expects
  // "Problem Report" for High.
  EXPECT_EQ(job.title, "Nimbrel Suggestion Report");
  ASSERT_FALSE(job.words.empty());
  // Each page ends with one form feed, so their number equals the page of the last word; a
  // trailing blank page would add one more.
  EXPECT_EQ(std::count(job.text.begin(), job.text.end(), '\f'), job.words.back().page)
      << "no blank page at the end";

  const std::vector<std::string> lines = TextLines(job.text);
  const std::vector<std::string> report = {"Please mail this report to:",
                                           "Qorvath Software",
                                           "1 Example Street",
                                           "Exampleton EX1 2AB",
                                           "Name: Ada Byron",
                                           "Address:",
                                           "12 Mill Lane",
                                           "Little Hampton",
                                           "E-mail: ada@example.org",
                                           "Phone: +44 20 7946 0000",
                                           "Severity: Suggestion",
                                           "Description:"};
  // There must be at least as many lines as the expected report, or the range taken below would
  // run past the end.
  ASSERT_GT(lines.size(), report.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + report.size()), report);
  // It prints as a piece of 127 characters and, on the next line, the rest.
  const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind("Head---", 0) == 0;
  });
  ASSERT_NE(first, lines.end()) << job.text;
  ASSERT_NE(first + 1, lines.end());
  // Here first is an iterator, so first[0] is the line that begins with "Head" and first[1] the
  // one after it.
  EXPECT_EQ(first[0].find("Tail"), std::string::npos);
  EXPECT_EQ(first[1].rfind("Tail---", 0), 0u);
  // The mailed log has a tab after "# obj"; matching a space here shows that printing replaced it.
  const auto counts = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind("# obj ", 0) == 0 && line.find("Class name") != std::string::npos;
  });
  EXPECT_NE(counts, lines.end()) << "the object counts' tab is expanded";
}

TEST_F(FeedbackPrint, ALongProblemReportContinuesOneStepBelowTheTopOfTheNextPage) {
  REQUIRE_PRINT_QUEUE();
  BoxRecorder boxes;
  RunningProgram program;
  HWND dialog = OpenFromMenu(program);
  ASSERT_NE(dialog, nullptr);
  std::string description;
  // The numbers run from 1001 to 1120, all four digits, and 120 lines are enough to force a page
  // break.
  for (int i = 1; i <= 120; ++i) description += "Step" + std::to_string(1000 + i) + "\r";
  Fill(dialog, "Ada Byron", "", "", description);
  Select(dialog, kIdSubmitSeverity, SEVERE);
  ::CheckDlgButton(dialog, kIdSubmitIncludeLog, BST_UNCHECKED);
  const PrintedJob job = PrintFrom(dialog);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(job.title, "Nimbrel Problem Report");
  ASSERT_NE(job.text.find('\f'), std::string::npos) << "a page break";
  ASSERT_FALSE(job.words.empty());
  EXPECT_EQ(std::count(job.text.begin(), job.text.end(), '\f'), job.words.back().page)
      << "no blank page at the end";

  // The steps continue in order across the break.
  std::vector<const PrintedWord*> steps;
  const PrintedWord* page_one_top = nullptr;
  const PrintedWord* page_two_top = nullptr;
  const PrintedWord* postal_one = nullptr;
  const PrintedWord* postal_two = nullptr;
  // One pass collects the steps, the first word of each of the first two pages, and one word from
  // each of two neighbouring address lines.
  for (const PrintedWord& word : job.words) {
    if (word.text.rfind("Step", 0) == 0) steps.push_back(&word);
    if (word.page == 1 && page_one_top == nullptr) page_one_top = &word;
    if (word.page == 2 && page_two_top == nullptr) page_two_top = &word;
    if (word.text == "Qorvath") postal_one = &word;
    // Only the first "1" counts: it is the house number in the line directly below "Qorvath
    // Software", so the distance between the two words is one line height.
    if (word.text == "1" && postal_two == nullptr) postal_two = &word;
  }
  ASSERT_EQ(steps.size(), 120u);
  for (std::size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ(steps[i]->text, "Step" + std::to_string(1001 + i));
  // All four pointers are used below, so the test stops here if a word was not found.
  ASSERT_TRUE(page_one_top && page_two_top && postal_one && postal_two);
  EXPECT_EQ(page_one_top->text, "Please");
  // The first line lies two line heights from the top, the first of the next page one.
  const double line_height = postal_two->y - postal_one->y;
  // If the two words turned out to lie on the same line, the height would be near zero and the
  // comparison that follows would prove nothing.
  EXPECT_GT(line_height, 5.0);
  EXPECT_NEAR(page_two_top->y, page_one_top->y - line_height, 0.5);
  EXPECT_NEAR(page_two_top->x, page_one_top->x, 0.5) << "at the indent";
}

TEST_F(FeedbackPrint, CancelInThePrintDialogPrintsAndReportsNothing) {
  REQUIRE_PRINT_QUEUE();
  BoxRecorder boxes;
  RunningProgram program;
  printer_.Answer(IDCANCEL);
  // Both answers give IDCANCEL; only the error code that comes with the second tells a failed
  // print dialog from a user who cancelled.
  printer_.Answer(IDCANCEL, 0x1008);  // no default printer
  HWND dialog = OpenFromMenu(program);
  ASSERT_NE(dialog, nullptr);
  Select(dialog, kIdSubmitMethod, 1);
  Press(dialog, IDOK);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(printer_.requests().size(), 1u);

  dialog = OpenFromMenu(program);
  ASSERT_NE(dialog, nullptr);
  // No method is selected this time: Print was stored by the first OK, although that print was
  // cancelled, and it comes back as the selection.
  Press(dialog, IDOK);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57368u);
  EXPECT_EQ(boxes.boxes()[0].text.rfind("Print dialog box failure.\n\n", 0), 0u);
  EXPECT_TRUE(WaitForPrintedJobs(1, 3).empty());

  // The print dialog's Help button asks its owner, which shows the feedback dialog's topic.
  HelpRecorder help;
  dialog = OpenFromMenu(program);
  ASSERT_NE(dialog, nullptr);
  ::SendMessageA(dialog, ::RegisterWindowMessageA(HELPMSGSTRINGA), 0, 0);
  // The expected topic is 0x20000 plus 103, which is 0x20067.
  EXPECT_EQ(help.contexts(), std::vector<ULONG_PTR>{0x20000 + 103});
  Press(dialog, IDCANCEL);
}

}  // namespace
}  // namespace test
