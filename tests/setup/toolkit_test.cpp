// Our setup toolkit over real windows, files and shortcuts: dialogs answered by clicks, the INF,
// the copy with its gauge, and the Start-menu group.
#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>

#include <cstdlib>
#include <functional>
#include <map>

#include "setup/toolkit/inf.h"
#include "setup/toolkit/progman.h"
#include "setup/toolkit/resource_ids.h"
#include "setup/toolkit/staging.h"
#include "setup/toolkit/texts.h"
#include "setup/toolkit/validdir.h"
#include "setup/toolkit/win32_toolkit.h"
#include "tests/setup/setup_support.h"

namespace test {
namespace {

// Runs the toolkit's plain parts (symbols, texts, directory rules, INF, command lines) on tables
// of cases, and its dialogs and copy through a real frame window. A call that shows a dialog
// returns only once it is answered, so a test queues its clicks in UiSteps and then makes the
// call. Outcomes are read from the symbols, the recorded message boxes and the files on disk.
// ToolkitCopy adds to ToolkitWindows a source disk with an INF and a filled copy list; tests that
// copy twice reset and fill that list again.
const char kLibrary[] = "mscuistf.dll";

// Reads a symbol through the toolkit's own call. Values of more than 255 characters would not fit
// the buffer.
std::string Symbol(setup::Win32Toolkit& toolkit, const char* name) {
  char value[256] = {};
  toolkit.CbGetSymbolValue(name, value, sizeof value);
  return value;
}

TEST(ToolkitSymbols, GiveTheWholeLengthSoThatAnOverflowShows) {
  setup::Symbols symbols;
  EXPECT_FALSE(symbols.Set("", "x"));
  ASSERT_TRUE(symbols.Set("DLGEVENT", "CONTINUE"));
  char buffer[5] = "xxxx";
  // Five bytes hold four characters and the terminator, so "CONTINUE" is cut to "CONT" while the
  // result is still 8. A caller sees the cut by comparing the result with its buffer's size.
  EXPECT_EQ(symbols.Get("DLGEVENT", buffer, sizeof buffer), 8);
  EXPECT_STREQ(buffer, "CONT");
  // An unknown name gives 0 and also clears the buffer, which held "CONT" from the call before; a
  // caller that ignores the result finds no stale value.
  EXPECT_EQ(symbols.Get("NOSUCH", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
}

TEST(ToolkitTexts, PutTheArgumentsInOncePassedSoThatAMarkInsideOneStays) {
  // Replacing %1 first and %2 in a second pass would also fill the "%2" inside "C:\100%2\x" with
  // the error text.
  EXPECT_EQ(setup::Substitute("Setup cannot write %1: %2", "C:\\100%2\\x", "error %1 here"),
            "Setup cannot write C:\\100%2\\x: error %1 here");
  // The marks may stand in any order, and a percent sign with no digit after it is kept.
  EXPECT_EQ(setup::Substitute("%2 before %1, 100%", "one", "two"), "two before one, 100%");
}

// Among the refused rows, "C:News" depends on the drive's current directory, "con" is a device
// name even in the middle of a path, and Windows drops a dot at the end of a name, so "News."
// would become another directory.
TEST(ToolkitValidDir, AcceptsFullPathsOfNamesWindowsAllows) {
  const struct {
    const char* directory;
    bool usable;
  } cases[] = {
      {"C:\\Win32App\\Nimbrel", true},
      {"C:\\Apps\\News\\", true},
      {"D:\\Apps", true},
      // A drive's root: its shortcut would start in "C:", wherever that drive's current
      // directory is.
      {"d:\\", false},
      {"C:\\", false},
      {"C:\\My Programs\\News 2", true},
      {"", false},
      {"News", false},
      {"C:", false},
      {"C:News", false},
      {"\\\\server\\share", false},
      {"C:\\Apps\\<News>", false},
      {"C:\\Apps\\\\News", false},
      {"C:\\Apps\\..\\News", false},
      {"C:\\Apps\\News.", false},
      {"C:\\con\\News", false},
      {"C:\\Apps/News", false},
      {"1:\\Apps", false},
      {"C:\\Apps\\Ne\tws", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(setup::IsUsableDirectory(c.directory), c.usable) << c.directory;
  // Only the length is wrong here: 3 + 200 = 203 characters. That is under MAX_PATH (260), so the
  // toolkit's limit is the tighter one.
  EXPECT_FALSE(setup::IsUsableDirectory("C:\\" + std::string(200, 'a')));
}

TEST(ToolkitInf, ReadsSectionsAndRefusesPathsThatLeaveTheDestination) {
  setup::Inf inf;
  int bad_line = 0;
  ASSERT_TRUE(
      inf.Parse("; what setup copies\r\n\r\n[Files]\r\nNimbrel.exe\r\n  help\\index.html "
                "\r\n[Other]\r\nREADME.TXT",
                bad_line));
  ASSERT_NE(inf.Section("FILES"), nullptr);
  // Section names match whatever their case, while file names keep theirs. Comments and blank
  // lines are skipped, and the blanks around "help\index.html" are trimmed.
  EXPECT_EQ(*inf.Section("files"), (std::vector<std::string>{"Nimbrel.exe", "help\\index.html"}));
  EXPECT_EQ(inf.Section("Missing"), nullptr);

  const struct {
    const char* text;
    int line;
  } bad[] = {
      {"Nimbrel.exe\n", 1},
      {"[Files]\nC:\\Windows\\x.dll\n", 2},
      {"[Files]\n\\x.dll\n", 2},
      {"[Files]\n..\\x.dll\n", 2},
      {"[Files]\na\\..\\..\\b\n", 2},
      {"[Files]\nok\n\nx:y\n", 4},
      {"[Files\n", 1},
      {"[Files]\n[files]\n", 2},
      {"[Files]\nhelp\\\n", 2},
      {"[Files]\nhelp\\\\index.html\n", 2},
      {"[Files]\nNimbrel.exe\n\\\\server\\x.dll\n", 3},
      {"[]\n", 1},
  };
  for (const auto& c : bad) {
    EXPECT_FALSE(inf.Parse(c.text, bad_line)) << c.text;
    EXPECT_EQ(bad_line, c.line) << c.text;
  }
}

// Gives a test a toolkit with its frame window up and a recorder for its boxes. The frame comes
// first in SetUp because the install is initialized with its instance and window.
class ToolkitWindows : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(toolkit.InitializeFrame(""), 0);
    ASSERT_TRUE(toolkit.FInitializeInstall(toolkit.HinstFrame(), toolkit.HwndFrame()));
  }
  // Shows a dialog and answers it with `button` once it waits.
  std::string Answer(int id, const char* procedure, int button, int help = 0) {
    UiSteps steps;
    // Queued before the call below, which does not return until this click has been made. The step
    // needs the right dialog on top and enabled, so it cannot hit one answered earlier.
    steps.When(
        [&] { return toolkit.dialogs().TopId() == id && IsAnswerable(toolkit.dialogs().Top()); },
        [&] { ClickButton(toolkit.dialogs().Top(), button); });
    // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(toolkit.FDoDialogExt(toolkit.HwndFrame(), kLibrary, id, procedure, kLibrary, help,
                                     help != 0 ? "FHelpDlgProc" : nullptr));
    // Shows that the dialog returned because of the click and not by itself.
    EXPECT_TRUE(steps.done());
    return Symbol(toolkit, "DLGEVENT");
  }

  setup::Win32Toolkit toolkit;
  // Declared after the toolkit, so it goes first: a box shown while the toolkit is being destroyed
  // would meet the aborting routine.
  SetupBoxRecorder boxes;
};

TEST_F(ToolkitWindows, EachDialogWritesItsButtonsEventAndStaysUpUntilKilled) {
  // The event follows the button, not the dialog: IDOK gives CONTINUE in 100, 200 and 400. Dialogs
  // 400 and 6400 share one procedure, so the dialog number and the procedure are separate choices.
  const struct {
    int dialog;
    const char* procedure;
    int button;
    const char* event;
  } cases[] = {
      {100, "FInfoDlgProc", IDOK, "CONTINUE"},   {100, "FInfoDlgProc", IDC_EXIT, "EXIT"},
      {100, "FInfoDlgProc", IDCANCEL, "CANCEL"}, {200, "FQuitDlgProc", IDC_EXIT, "EXIT"},
      {200, "FQuitDlgProc", IDOK, "CONTINUE"},   {300, "FEditDlgProc", IDC_BACK, "BACK"},
      {400, "FInfo0DlgProc", IDOK, "CONTINUE"},  {6400, "FInfo0DlgProc", IDC_EXIT, "EXIT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dialog) + " " + c.event);
    EXPECT_EQ(Answer(c.dialog, c.procedure, c.button), c.event);
    // An answer does not close the dialog. The script takes it down with FKillNDialogs, so the
    // next dialog can come up before this one goes.
    EXPECT_TRUE(::IsWindowVisible(toolkit.dialogs().Top()));
    EXPECT_TRUE(toolkit.FKillNDialogs(1));
    EXPECT_EQ(toolkit.dialogs().Top(), nullptr);
  }
  // The billboard is modeless: shown, and the installer goes on at once.
  ASSERT_TRUE(toolkit.FDoDialogExt(toolkit.HwndFrame(), kLibrary, 5000, "FModelessDlgProc",
                                   kLibrary, 0, nullptr));
  // No step is queued for the billboard, so a call that waited for an answer would hang here. The
  // symbol is written although no button was pressed.
  EXPECT_EQ(Symbol(toolkit, "DLGEVENT"), "REACTIVATE");
  EXPECT_TRUE(::IsWindowVisible(toolkit.dialogs().Top()));
  EXPECT_FALSE(toolkit.FKillNDialogs(2)) << "only one dialog is up";
  EXPECT_TRUE(toolkit.FKillNDialogs(-1));
  // Unknown procedures and dialogs fail.
  EXPECT_FALSE(toolkit.FDoDialogExt(toolkit.HwndFrame(), kLibrary, 100, "FNoSuchDlgProc", kLibrary,
                                    0, nullptr));
  EXPECT_FALSE(toolkit.FDoDialogExt(toolkit.HwndFrame(), kLibrary, 4242, "FInfoDlgProc", kLibrary,
                                    0, nullptr));
  // The two failed calls put nothing on the dialog stack, so a later kill count still fits what is
  // on screen.
  EXPECT_EQ(toolkit.dialogs().Top(), nullptr);
}

TEST_F(ToolkitWindows, TheDestinationDialogEditsTheSymbolsAndIsAnsweredAgainInPlace) {
  // Symbols carry the text both ways: EditTextIn fills the edit field when the dialog comes up,
  // and EditTextOut holds what the user left there. EditFocus says where the caret starts.
  ASSERT_TRUE(toolkit.FSetSymbolValue("EditTextIn", "C:\\Win32App\\Nimbrel"));
  ASSERT_TRUE(toolkit.FSetSymbolValue("EditFocus", "END"));
  UiSteps steps;
  HWND first = nullptr;
  steps.When([&] { return IsAnswerable(toolkit.dialogs().Top()); },
             [&] {
               first = toolkit.dialogs().Top();
               HWND edit = ::GetDlgItem(first, IDC_DIRECTORY);
               EXPECT_EQ(ControlText(first, IDC_DIRECTORY), "C:\\Win32App\\Nimbrel");
               DWORD start = 0, end = 0;
               ::SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                              reinterpret_cast<LPARAM>(&end));
               // "C:\Win32App\Nimbrel" has 3 + 8 + 1 + 7 = 19 characters. Start and end being
               // equal means a caret with nothing selected, so typing adds to the path instead of
               // replacing it.
               EXPECT_EQ(start, 19u) << "the caret is at the end";
               EXPECT_EQ(end, 19u);
               EXPECT_EQ(::GetFocus(), edit);
               ::SetWindowTextA(edit, "C:\\Apps\\News");
               ClickButton(first, IDOK);
             });
  ASSERT_TRUE(toolkit.FDoDialogExt(toolkit.HwndFrame(), kLibrary, 300, "FEditDlgProc", kLibrary,
                                   900, "FHelpDlgProc"));
  EXPECT_EQ(Symbol(toolkit, "DLGEVENT"), "CONTINUE");
  EXPECT_EQ(Symbol(toolkit, "EditTextOut"), "C:\\Apps\\News");
  EXPECT_FALSE(::IsWindowEnabled(first)) << "an answered dialog takes no more clicks";

  // Shown again on top of itself, the same dialog is answered again, with the text it had.
  steps.When([&] { return IsAnswerable(toolkit.dialogs().Top()); },
             [&] {
               // The same window handle: showing the dialog that is already on top enables it
               // again and makes no second one.
               EXPECT_EQ(toolkit.dialogs().Top(), first);
               // The field keeps what was typed and is not filled again from EditTextIn, so a user
               // sent back to correct a path does not lose it.
               EXPECT_EQ(ControlText(first, IDC_DIRECTORY), "C:\\Apps\\News");
               ClickButton(first, IDC_EXIT);
             });
  ASSERT_TRUE(toolkit.FDoDialogExt(toolkit.HwndFrame(), kLibrary, 300, "FEditDlgProc", kLibrary,
                                   900, "FHelpDlgProc"));
  EXPECT_EQ(Symbol(toolkit, "DLGEVENT"), "EXIT");
  EXPECT_TRUE(toolkit.FKillNDialogs(1));
}

TEST_F(ToolkitWindows, HelpShowsTheDialogsHelpAndLeavesItWaiting) {
  std::string help_text;
  UiSteps steps;
  steps.When([&] { return IsAnswerable(toolkit.dialogs().Top()); },
             [&] {
               // Posted: the help dialog runs a loop of its own, in which the next steps run.
               ::PostMessageA(toolkit.dialogs().Top(), WM_COMMAND,
                              MAKEWPARAM(IDC_HELP_BUTTON, BN_CLICKED), 0);
             });
  // Runs inside the help dialog's own loop. The step before has ended by then because it only
  // posted its click; had it sent one, it would still count as running and this step would never
  // start.
  steps.When([&] { return ::FindWindowA(nullptr, "Setup Help") != nullptr; },
             [&] {
               HWND help = ::FindWindowA(nullptr, "Setup Help");
               help_text = ControlText(help, IDC_HELP_TEXT);
               ClickButton(help, IDOK);
             });
  // Waits for the help window to go, so that the click below answers the dialog and not one still
  // covered by its help. DLGEVENT then comes from this click.
  steps.When([&] { return ::FindWindowA(nullptr, "Setup Help") == nullptr; },
             [&] { ClickButton(toolkit.dialogs().Top(), IDOK); });
  ASSERT_TRUE(toolkit.FDoDialogExt(toolkit.HwndFrame(), kLibrary, 100, "FInfoDlgProc", kLibrary,
                                   900, "FHelpDlgProc"));
  EXPECT_EQ(Symbol(toolkit, "DLGEVENT"), "CONTINUE");
  EXPECT_NE(help_text.find("C:\\Win32App\\Nimbrel"), std::string::npos) << help_text;
  EXPECT_TRUE(toolkit.FKillNDialogs(-1));
}

TEST_F(ToolkitWindows, OpeningTheInfSetsTheSourceDirectoryAndABadOneSaysWhichLine) {
  ScratchDirectory disk;
  ASSERT_TRUE(WriteFileText(disk.path() + "Nimbrel.inf", "[Files]\r\nNimbrel.exe\r\n"));
  ASSERT_TRUE(toolkit.FOpenInf((disk.path() + "Nimbrel.inf").c_str(), 1, 0));
  // The source directory is the INF's own path without the file name, its last backslash kept, so
  // file names can be added to it directly.
  EXPECT_EQ(Symbol(toolkit, "STF_SRCDIR"), disk.path());
  EXPECT_TRUE(boxes.texts.empty());

  ASSERT_TRUE(
      WriteFileText(disk.path() + "Bad.inf", "[Files]\r\nNimbrel.exe\r\n..\\..\\x.dll\r\n"));
  // A failed open also drops the INF opened before it: Nimbrel.inf was read well above, yet
  // queueing its section at the end of this test fails.
  EXPECT_FALSE(toolkit.FOpenInf((disk.path() + "Bad.inf").c_str(), 1, 0));
  EXPECT_FALSE(toolkit.FOpenInf((disk.path() + "Missing.inf").c_str(), 1, 0));
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_NE(boxes.texts[0].find("line 3"), std::string::npos) << boxes.texts[0];
  EXPECT_NE(boxes.texts[1].find("Missing.inf"), std::string::npos) << boxes.texts[1];
  // With no INF open there is nothing to queue.
  EXPECT_FALSE(toolkit.FAddSectionFilesToCopyList("Files", disk.path().c_str(), "C:\\x\\"));
}

// Sets up an install ready to run: three files on a source disk, an INF that lists them, and a
// copy list aimed at a directory that does not exist yet. A test only has to spoil something and
// start the copy.
class ToolkitCopy : public ToolkitWindows {
 protected:
  void SetUp() override {
    ToolkitWindows::SetUp();
    // 3,145,745 bytes: large enough for the gauge to be seen at work, and the odd 17 bytes at the
    // end leave a last piece that is not a round size.
    std::string large(3 * 1024 * 1024 + 17, '\0');
    // The bytes change with their position (0, 247, 238 for the first three), so a block lost,
    // repeated or swapped by the copy shows in the comparison.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7919 >> 5);
    files = {{"Nimbrel.exe", large},
             {"README.TXT", "Read me.\r\n"},
             {"help\\pages\\index.html", "<html></html>\r\n"}};
    std::string inf = "[Files]\r\n";
    // Made first, because opening a file for writing does not create the directories above it.
    ASSERT_TRUE(setup::MakeDirectories(disk.path() + "help\\pages"));
    for (const auto& [name, content] : files) {
      ASSERT_TRUE(WriteFileText(disk.path() + name, content));
      inf += name + "\r\n";
    }
    ASSERT_TRUE(WriteFileText(disk.path() + "Nimbrel.inf", inf));
    ASSERT_TRUE(toolkit.FOpenInf((disk.path() + "Nimbrel.inf").c_str(), 1, 0));
    // Neither "Apps" nor "News" is there, so a copy has to make both, and a failed one has to take
    // both away.
    destination = target.path() + "Apps\\News\\";
    toolkit.ResetCopyList();
    ASSERT_TRUE(
        toolkit.FAddSectionFilesToCopyList("Files", disk.path().c_str(), destination.c_str()));
    ASSERT_TRUE(toolkit.FAddToBillboardList(kLibrary, 5000, "FModelessDlgProc", 5));
    toolkit.ProSetPos(155, 130);
  }

  // The order matters: the INF lists the files in it, so Nimbrel.exe comes before README.TXT, and
  // a test below reads the read-me as files[1].
  std::vector<std::pair<std::string, std::string>> files;
  ScratchDirectory disk;
  ScratchDirectory target;
  std::string destination;
};

TEST_F(ToolkitCopy, CopiesEveryListedFileWholeWithTheGaugeAndTheBillboard) {
  UiSteps steps;
  std::vector<std::string> percents;
  POINT gauge_place = {-1, -1};
  bool billboard_seen = false;
  // Three looks on three timer ticks while the copy handles messages. The copy may finish before
  // the third, so the test asks for at least one look and does not check done().
  for (int look = 0; look < 3; ++look)
    steps.When([] { return ::FindWindowA(nullptr, "Copying Files") != nullptr; },
               [&] {
                 HWND gauge = ::FindWindowA(nullptr, "Copying Files");
                 percents.push_back(ControlText(gauge, IDC_GAUGE_PERCENT));
                 RECT place;
                 ::GetWindowRect(gauge, &place);
                 // GetWindowRect gives screen coordinates. They are turned into the frame's own,
                 // because that is how the position given to ProSetPos is compared below.
                 gauge_place = {place.left, place.top};
                 ::ScreenToClient(toolkit.HwndFrame(), &gauge_place);
                 // Walks down the window order from the gauge. The billboard has to be below it,
                 // visible and owned by the frame; one lying over the gauge would not be found.
                 HWND billboard = ::GetWindow(gauge, GW_HWNDNEXT);
                 for (; billboard != nullptr; billboard = ::GetWindow(billboard, GW_HWNDNEXT))
                   billboard_seen |= ::GetWindow(billboard, GW_OWNER) == toolkit.HwndFrame() &&
                                     ::IsWindowVisible(billboard) && billboard != gauge;
               });
  EXPECT_EQ(toolkit.GrcCopyFilesInCopyList(toolkit.HinstFrame()), 0);
  EXPECT_TRUE(boxes.texts.empty());
  for (const auto& [name, content] : files) {
    std::string copied;
    ASSERT_TRUE(ReadFileText(destination + name, copied)) << name;
    // Compared inside EXPECT_TRUE so that a difference does not print two strings of 3 MB.
    EXPECT_TRUE(copied == content) << name << " is not the disk's";
  }
  // The whole list is compared, so a temporary file left beside the others would fail this too.
  EXPECT_EQ(NamesIn(destination), (std::vector<std::string>{"Nimbrel.exe", "README.TXT", "help"}));
  EXPECT_FALSE(percents.empty()) << "the gauge showed while copying";
  EXPECT_EQ(gauge_place.x, 155);
  EXPECT_EQ(gauge_place.y, 130);
  EXPECT_TRUE(billboard_seen);
  EXPECT_EQ(::FindWindowA(nullptr, "Copying Files"), nullptr) << "the gauge goes with the copy";
}

// The second file cannot take its place: the copy stops there, says why, and takes back every
// file it wrote, so a first install leaves nothing and an upgrade the earlier version whole.
TEST_F(ToolkitCopy, AFailedCopyLeavesTheEarlierVersionWhole) {
  // These texts differ from the ones on the source disk, so a new file left in an old one's place
  // shows up.
  const std::map<std::string, std::string> earlier = {{"Nimbrel.exe", "the earlier program"},
                                                      {"README.TXT", "the earlier read-me"}};
  // README.TXT is second in the list, so Nimbrel.exe has been dealt with when the failure comes
  // and there is something to undo. The first case is a new install, the second an upgrade.
  const struct {
    const char* what;
    bool upgrade;
    std::function<void()> spoil;
    const char* said;
  } cases[] = {
      {"a directory in the way", false,
       [&] { ASSERT_TRUE(setup::MakeDirectories(destination + "README.TXT")); }, "README.TXT"},
      {"a read-only file", true,
       [&] {
         ASSERT_TRUE(
             ::SetFileAttributesA((destination + "README.TXT").c_str(), FILE_ATTRIBUTE_READONLY));
       },
       "read-only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts the case from nothing, since the one before left its README.TXT behind.
    RemoveTree(target.path() + "Apps");
    boxes.texts.clear();
    if (c.upgrade) {
      ASSERT_TRUE(setup::MakeDirectories(destination));
      for (const auto& [name, content] : earlier)
        ASSERT_TRUE(WriteFileText(destination + name, content));
    }
    // Runs after the earlier version is written; made read-only sooner, README.TXT could not be
    // written by the test itself.
    c.spoil();
    EXPECT_GT(toolkit.GrcCopyFilesInCopyList(toolkit.HinstFrame()), 0);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(destination + "README.TXT"), std::string::npos) << boxes.texts[0];
    EXPECT_NE(boxes.texts[0].find(c.said), std::string::npos) << boxes.texts[0];
    // In the first case the README.TXT that stays is the directory the test put in the way. The
    // copy must not remove what it did not make.
    const std::vector<std::string> left =
        c.upgrade ? std::vector<std::string>{"Nimbrel.exe", "README.TXT"}
                  : std::vector<std::string>{"README.TXT"};
    EXPECT_EQ(NamesIn(destination), left) << "no new or temporary file is left";
    if (c.upgrade) {
      for (const auto& [name, content] : earlier) {
        std::string kept;
        ASSERT_TRUE(ReadFileText(destination + name, kept));
        EXPECT_EQ(kept, content) << name;
      }
    }
    EXPECT_FALSE(Exists(destination + "help")) << "the directories it made are gone";
    ::SetFileAttributesA((destination + "README.TXT").c_str(), FILE_ATTRIBUTE_NORMAL);
    // The files are queued again for the next case.
    toolkit.ResetCopyList();
    ASSERT_TRUE(
        toolkit.FAddSectionFilesToCopyList("Files", disk.path().c_str(), destination.c_str()));
  }
  EXPECT_FALSE(Exists(target.path() + "Apps\\News\\Nimbrel.exe.nimbrel-setup-new"));
}

// A first install that fails leaves no directory it made: here the last file on the disk is
// held by another program, so it cannot be read.
TEST_F(ToolkitCopy, AFailedFirstCopyRemovesTheDirectoriesItMade) {
  // Share mode 0 refuses any other open of the file while this handle lives, so the toolkit's own
  // attempt to read it fails. It is the last file in the list, so the failure comes as late as it
  // can.
  HANDLE held = ::CreateFileA((disk.path() + "help\\pages\\index.html").c_str(), GENERIC_READ, 0,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_GT(toolkit.GrcCopyFilesInCopyList(toolkit.HinstFrame()), 0);
  ::CloseHandle(held);
  ASSERT_EQ(boxes.texts.size(), 1u);
  // The box names the file on the source disk and says "read", which tells a bad disk from a bad
  // destination.
  EXPECT_NE(boxes.texts[0].find("Setup cannot read " + disk.path() + "help\\pages\\index.html"),
            std::string::npos)
      << boxes.texts[0];
  // "Apps" is the topmost directory the copy had to make, so its absence covers "News" and "help"
  // below it.
  EXPECT_FALSE(Exists(target.path() + "Apps")) << "every directory it made is gone";

  // A destination below a file cannot even be made.
  boxes.texts.clear();
  // A plain file takes the name the destination directory needs. Windows reports that as
  // ERROR_ALREADY_EXISTS, and the box has to carry that text.
  ASSERT_TRUE(WriteFileText(target.path() + "blocked", "x"));
  toolkit.ResetCopyList();
  ASSERT_TRUE(toolkit.FAddSectionFilesToCopyList("Files", disk.path().c_str(),
                                                 (target.path() + "blocked\\").c_str()));
  EXPECT_GT(toolkit.GrcCopyFilesInCopyList(toolkit.HinstFrame()), 0);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("blocked"), std::string::npos) << boxes.texts[0];
  EXPECT_NE(boxes.texts[0].find(setup::SystemErrorText(ERROR_ALREADY_EXISTS)), std::string::npos)
      << boxes.texts[0];
}

// A copy killed part way leaves its files beside their places; the next one clears them, an
// earlier file put back where its place is empty, and touches nothing else there.
TEST_F(ToolkitCopy, TheNextCopyClearsWhatAKilledCopyLeft) {
  ASSERT_TRUE(setup::MakeDirectories(destination));
  // The state after a kill between setting the old file aside and putting the new one in: only the
  // "-old" file is left. Clearing must rename it back, since it is the user's one working copy.
  ASSERT_TRUE(WriteFileText(destination + "Nimbrel.exe.nimbrel-setup-old", "the earlier program"));
  setup::ClearLeftovers(destination + "Nimbrel.exe");
  std::string put_back;
  ASSERT_TRUE(ReadFileText(destination + "Nimbrel.exe", put_back));
  EXPECT_EQ(put_back, "the earlier program");

  // Here README.TXT is in its place, so both leftovers are to be deleted. Putting the "-old" file
  // back would undo a file that had already arrived.
  ASSERT_TRUE(WriteFileText(destination + "README.TXT.nimbrel-setup-new", "half a read-me"));
  ASSERT_TRUE(WriteFileText(destination + "README.TXT.nimbrel-setup-old", "the earlier read-me"));
  ASSERT_TRUE(WriteFileText(destination + "README.TXT", "the new read-me, in place"));
  ASSERT_TRUE(WriteFileText(destination + "Notes.txt", "the user's own"));
  EXPECT_EQ(toolkit.GrcCopyFilesInCopyList(toolkit.HinstFrame()), 0);
  // Notes.txt has no setup suffix and is not in the INF, so it stays, while no name with a suffix
  // does.
  EXPECT_EQ(NamesIn(destination),
            (std::vector<std::string>{"Nimbrel.exe", "Notes.txt", "README.TXT", "help"}));
  std::string readme;
  ASSERT_TRUE(ReadFileText(destination + "README.TXT", readme));
  EXPECT_EQ(readme, files[1].second);
}

// The test run mounts a small volume (scripts/small-volume) and names it in
// NIMBREL_SMALL_VOLUME; the copy of a file larger than its room fails on the full volume.
TEST_F(ToolkitWindows, ACopyOntoAFullVolumeSaysSoAndLeavesTheEarlierVersionWhole) {
  const char* volume = std::getenv("NIMBREL_SMALL_VOLUME");
  // The variable holds a path with forward slashes and no drive. "/mnt/small" becomes
  // "Z:/mnt/small" here and "Z:\mnt\small" after the loop below.
  const std::string root = volume != nullptr ? std::string("Z:") + volume : std::string();
  std::string place = root;
  for (char& c : place)
    if (c == '/') c = '\\';
  // Skips instead of failing, so the rest of the tests run where no such volume can be mounted.
  // With the variable unset, root is empty and the first check decides.
  if (root.empty() || !setup::IsDirectory(place))
    GTEST_SKIP() << "no small volume mounted (scripts/small-volume needs root)";
  ScratchDirectory disk;
  const std::string destination = place + "\\Nimbrel\\";
  // The volume can outlive a test run, and files left from one would take up room and change the
  // result.
  RemoveTree(destination);
  ASSERT_TRUE(setup::MakeDirectories(destination));
  ASSERT_TRUE(WriteFileText(destination + "a.txt", "the earlier a"));
  ASSERT_TRUE(WriteFileText(destination + "big.bin", "the earlier big"));
  ASSERT_TRUE(WriteFileText(disk.path() + "a.txt", std::string(20000, 'a')));
  ASSERT_TRUE(WriteFileText(disk.path() + "b.txt", std::string(20000, 'b')));
  // Two files of 20,000 bytes come before this one of 600,000, which is the one that must not fit.
  // By then a.txt has an earlier version to restore and b.txt has none, so undoing has to treat
  // them differently.
  ASSERT_TRUE(WriteFileText(disk.path() + "big.bin", std::string(600000, 'x')));
  ASSERT_TRUE(
      WriteFileText(disk.path() + "Nimbrel.inf", "[Files]\r\na.txt\r\nb.txt\r\nbig.bin\r\n"));
  ASSERT_TRUE(toolkit.FOpenInf((disk.path() + "Nimbrel.inf").c_str(), 1, 0));
  toolkit.ResetCopyList();
  ASSERT_TRUE(
      toolkit.FAddSectionFilesToCopyList("Files", disk.path().c_str(), destination.c_str()));
  EXPECT_GT(toolkit.GrcCopyFilesInCopyList(toolkit.HinstFrame()), 0);
  ASSERT_EQ(boxes.texts.size(), 1u);
  // Compared whole: the box gives the final path, not a temporary name, and the system's own words
  // for a full disk.
  EXPECT_EQ(boxes.texts[0], "Setup cannot write " + destination +
                                "big.bin: " + setup::SystemErrorText(ERROR_DISK_FULL));
  // b.txt is new in this version, so it is gone; the other two are there with their earlier text.
  EXPECT_EQ(NamesIn(destination), (std::vector<std::string>{"a.txt", "big.bin"}));
  for (const auto& [name, content] :
       {std::pair{"a.txt", "the earlier a"}, std::pair{"big.bin", "the earlier big"}}) {
    std::string kept;
    ASSERT_TRUE(ReadFileText(destination + name, kept));
    EXPECT_EQ(kept, content) << name;
  }
  // Gives the volume its room back for the next run.
  RemoveTree(destination);
}

// Nimbrel.exe stands before the missing file in the list and could be copied, yet not even the
// destination directory may be there afterwards.
TEST_F(ToolkitCopy, AFileMissingFromTheDiskCopiesNothing) {
  ASSERT_TRUE(::DeleteFileA((disk.path() + "README.TXT").c_str()));
  EXPECT_GT(toolkit.GrcCopyFilesInCopyList(toolkit.HinstFrame()), 0);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("README.TXT"), std::string::npos);
  EXPECT_FALSE(Exists(destination));
}

TEST(ToolkitProgramGroups, MakeAStartMenuFolderWithAShortcutToTheCommand) {
  // The group goes into the real Start menu of the user running the tests. The process id keeps it
  // apart from other groups and from a second run at the same time.
  const std::string group = "Nimbrel Setup Test " + std::to_string(::GetCurrentProcessId());
  const std::string folder = setup::ProgramGroupFolder(group);
  ASSERT_FALSE(folder.empty());
  char programs[MAX_PATH];
  // CSIDL_PROGRAMS is the current user's Programs folder and not the one shared by all users, so
  // making a group there needs no administrator.
  ASSERT_TRUE(SUCCEEDED(::SHGetFolderPathA(nullptr, CSIDL_PROGRAMS, nullptr, 0, programs)));
  EXPECT_EQ(folder, std::string(programs) + "\\" + group);

  setup::Win32Toolkit toolkit;
  EXPECT_FALSE(toolkit.FShowProgManGroup(group.c_str(), "1", 1)) << "no such group yet";
  ASSERT_TRUE(toolkit.FCreateProgManGroup(group.c_str(), "", 1));
  EXPECT_TRUE(toolkit.FShowProgManGroup(group.c_str(), "1", 1));
  ASSERT_TRUE(toolkit.FCreateProgManItem(group.c_str(), "Nimbrel 1.0",
                                         "C:\\Apps\\News\\Nimbrel.exe", 1024));
  std::string target, directory;
  // The item's name becomes the file's name with ".lnk" added; the dot in "Nimbrel 1.0" is not
  // taken for an extension.
  ASSERT_TRUE(ReadShortcut(folder + "\\Nimbrel 1.0.lnk", target, directory));
  EXPECT_EQ(target, "C:\\Apps\\News\\Nimbrel.exe");
  // The shortcut starts in the program's directory, written without a last backslash. For a
  // program in a drive's root that would leave "C:", which is why the directory check refuses
  // roots.
  EXPECT_EQ(directory, "C:\\Apps\\News");
  EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"Nimbrel 1.0.lnk"}));
  // A program below a directory with ".exe" in its name, replacing the shortcut.
  ScratchDirectory scratch;
  // A split at the first ".exe", whatever its case, would take "My.Exe" as the program and
  // "Files\Nimbrel.exe" as its arguments. The file is really written because the split looks at
  // what exists.
  const std::string odd = scratch.path() + "My.Exe Files";
  ASSERT_TRUE(setup::MakeDirectories(odd));
  ASSERT_TRUE(WriteFileText(odd + "\\Nimbrel.exe", "MZ"));
  // The same group and item name as before, so the existing shortcut is replaced.
  ASSERT_TRUE(toolkit.FCreateProgManItem(group.c_str(), "Nimbrel 1.0",
                                         (odd + "\\Nimbrel.exe").c_str(), 1024));
  ASSERT_TRUE(ReadShortcut(folder + "\\Nimbrel 1.0.lnk", target, directory));
  EXPECT_EQ(target, odd + "\\Nimbrel.exe");
  EXPECT_EQ(directory, odd);
  // Names that would leave the Start menu are refused.
  EXPECT_FALSE(toolkit.FCreateProgManGroup("..\\..\\Startup", "", 1));
  // An item's name is checked like a group's: "..\Evil" would put the shortcut one directory above
  // its group.
  EXPECT_FALSE(toolkit.FCreateProgManItem(group.c_str(), "..\\Evil", "C:\\x.exe", 1024));
  // The folder lies outside any ScratchDirectory, so the test removes it itself.
  RemoveTree(folder);
}

// Unquoted programs may hold blanks and ".exe" in a directory's name ("My.Exe Files"): the
// files that exist decide, as the system's own reading of such a command does.
TEST(ToolkitProgramGroups, SplitAnItemsCommandIntoProgramAndArguments) {
  ScratchDirectory scratch;
  const std::string tools = scratch.path() + "My.Exe Files";
  ASSERT_TRUE(setup::MakeDirectories(tools));
  ASSERT_TRUE(WriteFileText(tools + "\\Nimbrel.exe", "MZ"));
  // Holds both hard parts at once: a blank and an earlier ".Exe" in a directory's name.
  const std::string installed = tools + "\\Nimbrel.exe";
  // Quotes settle the split and are dropped from the program. With no quotes and no ".exe", as in
  // "notepad readme.txt", the first blank ends the program. A command of blanks gives two empty
  // parts.
  const struct {
    std::string command;
    std::string program;
    std::string arguments;
  } cases[] = {
      {"C:\\Apps\\News\\Nimbrel.exe", "C:\\Apps\\News\\Nimbrel.exe", ""},
      {"C:\\My Apps\\Nimbrel.EXE C:\\news\\summary.zip", "C:\\My Apps\\Nimbrel.EXE",
       "C:\\news\\summary.zip"},
      {"\"C:\\My Apps\\N.exe\" -x", "C:\\My Apps\\N.exe", "-x"},
      {"notepad readme.txt", "notepad", "readme.txt"},
      {"   ", "", ""},
      {installed, installed, ""},
      {installed + " C:\\news\\summary.zip", installed, "C:\\news\\summary.zip"},
      // Not installed yet: the last word ending in ".exe" ends the program.
      {"C:\\Tools\\My.Exe Files\\Nimbrel.exe", "C:\\Tools\\My.Exe Files\\Nimbrel.exe", ""},
  };
  for (const auto& c : cases) {
    // For the installed program followed by a summary file, "My.Exe" is no file, so the split
    // moves on to "Nimbrel.exe", which is; what comes after the blank is the argument.
    const setup::SplitCommand split = setup::SplitCommandLine(c.command);
    EXPECT_EQ(split.program, c.program) << c.command;
    EXPECT_EQ(split.arguments, c.arguments) << c.command;
  }
}

}  // namespace
}  // namespace test
