// The installer's steps against the scripted toolkit: every answer of every dialog, the
// destinations it takes and refuses, and each way it gives up.
#include <gtest/gtest.h>

#include <algorithm>

#include "setup/SETUP.h"
#include "tests/setup/scripted_toolkit.h"
#include "tests/setup/setup_support.h"

namespace test {
namespace {

using setup::DialogEvent;
using setup::NimbrelSetup;

std::string CurrentDirectory() {
  char directory[MAX_PATH];
  ::GetCurrentDirectoryA(sizeof directory, directory);
  std::string text = directory;
  if (text.back() != '\\') text += '\\';
  return text;
}

// Matches a whole recorded line, so one differing argument makes it false. It ignores where the
// call stands and how often it was made; tests that care about order compare the full list.
bool Has(const std::vector<std::string>& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Nimbrel";
const char kPackets[] = "Software\\Qorvath\\Nimbrel\\Packets";

// Builds the line recorded for one text value of the Uninstall entry. Numbers are recorded under
// FSetRegNumber instead, so they can't be looked for with this.
std::string Uninstall(const std::string& name, const std::string& value) {
  return "FSetRegValue " + std::string(kUninstallKey) + " [" + name + "] " + value;
}

// Only the command varies between tests; the group, the item's title and the last number are the
// same for every destination.
std::string ItemCall(const std::string& command) {
  return "FCreateProgManItem Qorvath Offline [Nimbrel 1.0] " + command + " 1024";
}

// googletest makes a new fixture for each test, so a test starts with an empty call log. A test
// that runs several cases has to assign a fresh ScriptedToolkit between them, because calls and
// dialogs pile up in the same object, and then set its answers and forced failures again.
class InstallerSteps : public testing::Test {
 protected:
  // Drives one complete setup with the answers already queued in the toolkit. The tests expect
  // status 0 after an exit or a failure as well as after an install, so the status alone doesn't
  // tell what happened; the calls, dialogs and boxes do.
  int Run() {
    NimbrelSetup installer(toolkit);
    installer.setup_program_path = "A:\\nimbrel-setup.exe";
    const int status = installer.Run("/quiet now");
    // Setup that ends too early would otherwise pass tests that look only for single calls. A
    // leftover answer shows that a scripted dialog was never reached.
    EXPECT_TRUE(toolkit.answers.empty()) << "the installer left answers unread";
    // Copied out here because the installer goes out of scope on return.
    destination = installer.destination_directory();
    return status;
  }
  // The toolkit was shut down exactly once, at the end.
  void ExpectShutDownOnce() {
    // With fewer than two calls, size() - 2 below would wrap round to a huge index. The assertion
    // leaves only this helper, not the test that called it.
    ASSERT_GE(toolkit.calls.size(), 2u);
    EXPECT_EQ(std::count(toolkit.calls.begin(), toolkit.calls.end(), "TerminateFrame"), 1);
    EXPECT_EQ(toolkit.calls[toolkit.calls.size() - 2], "TerminateFrame");
    EXPECT_EQ(toolkit.calls.back(), "TerminateInstall");
  }

  ScriptedToolkit toolkit;
  // The directory of the latest Run, ending in a backslash even when the answer had none:
  // C:\Apps\News is kept as C:\Apps\News\.
  std::string destination;
};

// The sums the four known events must keep apart are CO 67+79=146, EX 69+88=157, CA 67+65=132 and
// BA 66+65=131. REACTIVATE gives 82+69=151 and matches none. The two bytes C8 add up to 400
// unsigned or -112 signed, and neither is a known sum.
TEST(InstallerEvents, AreClassifiedByTheirFirstTwoLetters) {
  const struct {
    const char* event;
    DialogEvent expected;
  } cases[] = {
      {"CONTINUE", DialogEvent::kContinue},
      {"EXIT", DialogEvent::kExit},
      {"CANCEL", DialogEvent::kCancel},
      {"BACK", DialogEvent::kBack},
      {"REACTIVATE", DialogEvent::kOther},
      {"", DialogEvent::kOther},
      {"C", DialogEvent::kOther},
      {"COFFEE", DialogEvent::kContinue},
      // Only the sum counts: "OC" adds up as "CO" does.
      {"OC", DialogEvent::kContinue},
      {"\xC8\xC8", DialogEvent::kOther},
  };
  for (const auto& c : cases) EXPECT_EQ(setup::ClassifyEvent(c.event), c.expected) << c.event;
}

// With no change on the destination dialog, the whole run in the order the steps give.
TEST_F(InstallerSteps, WithNoChangeInstallsIntoTheDefaultDirectory) {
  // Each answer names the dialog it is for and the event it returns; a third field, where given,
  // is the text typed. Without one the destination field keeps its default.
  toolkit.answers = {{100, "CONTINUE"}, {300, "CONTINUE"}};
  EXPECT_EQ(Run(), 0);
  const std::string lib = "mscuistf.dll";
  // The list is compared whole, so an added, dropped or moved toolkit call fails the test. The
  // order matters: the group and the Uninstall entry come after the copy, so a failed copy leaves
  // neither pointing at missing files.
  const std::vector<std::string> expected = {
      "InitializeFrame /quiet now",
      "FInitializeInstall",
      "FSetBitmap " + lib + " 1",
      "FOpenInf " + CurrentDirectory() + "Nimbrel.inf 1 0",
      "FDoDialogExt " + lib + " 100 FInfoDlgProc " + lib + " 900 FHelpDlgProc",
      "FKillNDialogs 1",
      "FSetSymbolValue EditTextIn C:\\Win32App\\Nimbrel",
      "FSetSymbolValue EditFocus END",
      "FDoDialogExt " + lib + " 300 FEditDlgProc " + lib + " 900 FHelpDlgProc",
      "FKillNDialogs 1",
      "HShowWaitCursor",
      "ResetCopyList",
      "FAddSectionFilesToCopyList Files A:\\ C:\\Win32App\\Nimbrel\\",
      "FAddFileToCopyList A:\\nimbrel-setup.exe C:\\Win32App\\Nimbrel\\nimbrel-setup.exe",
      "FAddToBillboardList " + lib + " 5000 FModelessDlgProc 5",
      "ProSetPos 155 130",
      "FRestoreCursor",
      "GrcCopyFilesInCopyList",
      "FDoDialogExt " + lib + " 5000 FModelessDlgProc " + lib + " 0 (none)",
      "HShowWaitCursor",
      "FCreateProgManGroup Qorvath Offline [] 1",
      "FShowProgManGroup Qorvath Offline 1 1",
      ItemCall("C:\\Win32App\\Nimbrel\\Nimbrel.exe"),
      "FRestoreCursor",
      "FKillNDialogs 1",
      // The record that lets Nimbrel be removed again; with no archiver installed, the packet
      // commands are left alone.
      "HShowWaitCursor",
      "FWriteFileList C:\\Win32App\\Nimbrel\\Setup.lst",
      Uninstall("DisplayName", "Nimbrel 1.0"),
      Uninstall("Publisher", "Qorvath Software"),
      Uninstall("DisplayVersion", "1.0"),
      Uninstall("InstallLocation", "C:\\Win32App\\Nimbrel"),
      Uninstall("DisplayIcon", "C:\\Win32App\\Nimbrel\\Nimbrel.exe"),
      Uninstall("UninstallString", "\"C:\\Win32App\\Nimbrel\\nimbrel-setup.exe\" /uninstall"),
      "FSetRegNumber " + std::string(kUninstallKey) + " [EstimatedSize] 1234",
      "FSetRegNumber " + std::string(kUninstallKey) + " [NoModify] 1",
      "FSetRegNumber " + std::string(kUninstallKey) + " [NoRepair] 1",
      "FRestoreCursor",
      "TerminateFrame",
      "TerminateInstall",
  };
  EXPECT_EQ(toolkit.calls, expected);
  // Three dialogs are opened, 100, 300 and the modeless 5000, and each has its own FKillNDialogs 1
  // in the list above.
  EXPECT_EQ(toolkit.open_dialogs, 0);
  EXPECT_TRUE(toolkit.boxes.empty());
}

// A setup disk unpacked under C:\Users\José\Downloads: the INF is opened in the directory
// as the system names it.
TEST_F(InstallerSteps, OpensTheInfInAStartDirectoryWithALetterBeyondAscii) {
  ScratchDirectory scratch;
  // The blank after E9 ends the hex escape; a hex digit there would be taken into it. The byte is
  // a single character in the ANSI code page, which the A functions use.
  const std::string disk = scratch.path() + "Jos\xE9 Downloads\\";
  ASSERT_TRUE(::CreateDirectoryA(disk.c_str(), nullptr));
  // The current directory belongs to the whole process, so it must be put back for later tests,
  // and Windows won't delete a directory while it is current. Run has no fatal assertion, so the
  // restoring line is reached.
  const std::string previous = CurrentDirectory();
  ASSERT_TRUE(::SetCurrentDirectoryA(disk.c_str()));
  // The INF is opened before the welcome shows, so leaving at once is enough to see its path.
  toolkit.answers = {{100, "EXIT"}, {200, "EXIT"}};
  Run();
  ::SetCurrentDirectoryA(previous.c_str());
  EXPECT_TRUE(Has(toolkit.calls, "FOpenInf " + disk + "Nimbrel.inf 1 0"));
}

TEST_F(InstallerSteps, ExitOnTheWelcomeAsksAndContinueBringsTheWelcomeBack) {
  // Exit and Cancel on the welcome both lead to question 200, where Continue and Cancel alike go
  // back. An unknown event shows the welcome again without asking. Only Exit on 200 ends setup.
  toolkit.answers = {{100, "EXIT"},       {200, "CONTINUE"}, {100, "CANCEL"}, {200, "CANCEL"},
                     {100, "REACTIVATE"}, {100, "EXIT"},     {200, "EXIT"}};
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(toolkit.dialogs, (std::vector<int>{100, 200, 100, 200, 100, 100, 200}));
  EXPECT_FALSE(toolkit.Copied()) << "nothing is copied after Exit";
  EXPECT_TRUE(Has(toolkit.calls, "FKillNDialogs -1"));
  ExpectShutDownOnce();
}

TEST_F(InstallerSteps, BackOrCancelShowTheDestinationAgainWithTheTextReset) {
  // Back doesn't return to the welcome: like Cancel, it shows 300 again and drops the typed text.
  // Going through 200 and continuing also comes back to 300, not to 100.
  toolkit.answers = {{100, "CONTINUE"},
                     {300, "BACK", "D:\\Elsewhere"},
                     {300, "CANCEL", "E:\\Other"},
                     {300, "EXIT"},
                     {200, "CONTINUE"},
                     {300, "CONTINUE", "C:\\Apps\\News"}};
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(toolkit.dialogs, (std::vector<int>{100, 300, 300, 300, 200, 300, 5000}));
  // Dialog 300 shows four times, each time with the default, so neither D:\Elsewhere nor E:\Other
  // survives.
  EXPECT_EQ(toolkit.destination_shown, std::vector<std::string>(4, "C:\\Win32App\\Nimbrel"));
  EXPECT_EQ(destination, "C:\\Apps\\News\\");
  EXPECT_TRUE(Has(toolkit.calls, "FAddSectionFilesToCopyList Files A:\\ C:\\Apps\\News\\"));
  EXPECT_TRUE(Has(toolkit.calls, ItemCall("C:\\Apps\\News\\Nimbrel.exe")));
}

TEST_F(InstallerSteps, RefusesUnusableDestinationsAndReturnsToTheDestination) {
  toolkit.source_directory = "A:\\SETUP\\";
  // In order: empty, relative, characters Windows forbids in names, a bare drive, a drive's root,
  // and the source directory written without and with its last backslash. The last two must be
  // refused alike, since installing there would copy the files onto themselves.
  for (const char* refused :
       {"", "News", "C:\\Apps\\<News>", "C:", "C:\\", "A:\\SETUP", "A:\\SETUP\\"}) {
    SCOPED_TRACE(refused);
    toolkit = ScriptedToolkit();
    toolkit.source_directory = "A:\\SETUP\\";
    // The accepted answer already ends in a backslash and must not gain a second one.
    toolkit.answers = {{100, "CONTINUE"},
                       {300, "CONTINUE", refused},
                       {6400, "CONTINUE"},
                       {300, "CONTINUE", "D:\\News\\"}};
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(toolkit.dialogs, (std::vector<int>{100, 300, 6400, 300, 5000}));
    // The destination dialog comes back with the text the user typed, not a reset one.
    EXPECT_EQ(toolkit.destination_shown.size(), 2u);
    EXPECT_EQ(destination, "D:\\News\\");
    EXPECT_TRUE(Has(toolkit.calls, ItemCall("D:\\News\\Nimbrel.exe")));
  }
}

TEST_F(InstallerSteps, ExitOnTheBadPathNoticeAsksThenShowsTheNoticeAgain) {
  // Continuing from 200 returns to the dialog that asked, here notice 6400, not the destination.
  // An unknown event repeats the notice, and Cancel goes on to 300.
  toolkit.answers = {{100, "CONTINUE"},    {300, "CONTINUE", ""}, {6400, "EXIT"}, {200, "CONTINUE"},
                     {6400, "REACTIVATE"}, {6400, "CANCEL"},      {300, "EXIT"},  {200, "EXIT"}};
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(toolkit.dialogs, (std::vector<int>{100, 300, 6400, 200, 6400, 6400, 300, 200}));
  EXPECT_FALSE(toolkit.Copied());
  ExpectShutDownOnce();
}

// 14 characters fit the event buffer of 15; 15 do not.
TEST_F(InstallerSteps, AnEventTooLongForItsBufferIsAnOverflowAndEndsSetup) {
  // CONTINUE-AHEAD is 8+1+5=14 characters, and its terminating null fills the fifteenth place. It
  // still counts as Continue by its first two letters.
  toolkit.answers = {{100, "CONTINUE-AHEAD"}, {300, "CONTINUE", "C:\\Apps"}};
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(toolkit.Copied());

  toolkit = ScriptedToolkit();
  // One more character needs 16 places. The event starts with CO, yet setup goes to failure dialog
  // 400 instead of continuing.
  toolkit.answers = {{100, "CONTINUE-AHEAD!"}, {400, "CONTINUE"}};
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(toolkit.boxes, (std::vector<std::string>{"Buffer Overflow|MS-Setup Error|16"}));
  EXPECT_EQ(toolkit.dialogs, (std::vector<int>{100, 400}));
  EXPECT_FALSE(toolkit.Copied());
  ExpectShutDownOnce();
}

TEST_F(InstallerSteps, AFailedCopyTakesTheFailurePathAndMakesNoGroup) {
  // Two unlike positive results take the same path, so the copy has failed whenever the result is
  // above 0. On 400 an unknown event shows the dialog again, and Cancel closes it.
  for (int result : {48, 1}) {
    toolkit = ScriptedToolkit();
    toolkit.copy_result = result;
    toolkit.answers = {{100, "CONTINUE"}, {300, "CONTINUE"}, {400, "OTHER"}, {400, "CANCEL"}};
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(toolkit.dialogs, (std::vector<int>{100, 300, 400, 400}));
    EXPECT_FALSE(Has(toolkit.calls, "FCreateProgManGroup Qorvath Offline [] 1"));
    ExpectShutDownOnce();
  }
  // A negative result is done, as 0 is.
  toolkit = ScriptedToolkit();
  toolkit.copy_result = -1;
  toolkit.answers = {{100, "CONTINUE"}, {300, "CONTINUE"}};
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Has(toolkit.calls, ItemCall("C:\\Win32App\\Nimbrel\\Nimbrel.exe")));
}

TEST_F(InstallerSteps, AQuitMessageWhileDrainingTakesTheFailurePath) {
  // The answer to 300 is still read, but the quit message outweighs its Continue, so no copy
  // starts.
  toolkit.quit_on_dialog = 300;
  toolkit.answers = {{100, "CONTINUE"}, {300, "CONTINUE"}, {400, "CONTINUE"}};
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(toolkit.dialogs, (std::vector<int>{100, 300, 400}));
  EXPECT_FALSE(toolkit.Copied());
  ExpectShutDownOnce();
}

TEST_F(InstallerSteps, AFailureOnTheFailurePathEndsAtOnce) {
  // No answer is queued for 400 because the dialog itself fails. It is tried once; a failure here
  // must not start the failure path again, or setup would never end.
  toolkit.fail_dialog = 400;
  toolkit.copy_result = 48;
  toolkit.answers = {{100, "CONTINUE"}, {300, "CONTINUE"}};
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(toolkit.dialogs, (std::vector<int>{100, 300, 400}));
  ExpectShutDownOnce();
}

// The archiver installed beside Nimbrel becomes its unpack and pack command, unless the user
// chose one: a command the Preferences page stores when left alone is no choice.
TEST_F(InstallerSteps, SetsThePacketCommandsToTheInstalledArchiverUnlessTheUserChoseOwn) {
  ScratchDirectory target;
  const std::string destination = target.path() + "News Reader";
  ASSERT_TRUE(::CreateDirectoryA(destination.c_str(), nullptr));
  // The scripted copy puts no files on the disk, so the archiver has to be there beforehand. The
  // blank in the directory's name makes the quotes round the command necessary.
  ASSERT_TRUE(WriteFileText(destination + "\\7za.exe", "MZ"));
  const std::string archiver = "\"" + destination + "\\7za.exe\"";
  const std::string kept = archiver + " x -y";
  // Each command is judged by itself, so one row may keep the unpack command and replace the pack
  // command. The match is on the whole text: pkzip -m is replaced, but pkzip alone counts as a
  // choice. Likewise a vanished archiver's command is replaced only as setup wrote it; with -bd
  // added it stays.
  const struct {
    const char* unpack;  // what is stored; null for no value
    const char* pack;
    bool unpack_replaced;
    bool pack_replaced;
  } cases[] = {
      {nullptr, nullptr, true, true},
      {"", "  ", true, true},
      {"pkunzip", "pkzip -m", true, true},
      {"pkunzip -o", "pkzip", false, false},
      {"C:\\Tools\\unzip.exe -o", nullptr, false, true},
      // What an earlier setup wrote for an archiver since removed, and for one still there.
      {"\"C:\\Gone\\7za.exe\" x -y", "\"C:\\Gone\\7za.exe\" a -tzip", true, true},
      {"\"C:\\Gone\\7za.exe\" x -y -bd", nullptr, false, true},
      {kept.c_str(), nullptr, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unpack != nullptr ? c.unpack : "(none)");
    toolkit = ScriptedToolkit();
    toolkit.answers = {{100, "CONTINUE"}, {300, "CONTINUE", destination.c_str()}};
    if (c.unpack != nullptr) toolkit.registry[std::string(kPackets) + "|Unpack Command"] = c.unpack;
    if (c.pack != nullptr) toolkit.registry[std::string(kPackets) + "|Pack Command"] = c.pack;
    EXPECT_EQ(Run(), 0);
    const std::string unpack =
        "FSetRegValue " + std::string(kPackets) + " [Unpack Command] " + archiver + " x -y";
    const std::string pack =
        "FSetRegValue " + std::string(kPackets) + " [Pack Command] " + archiver + " a -tzip";
    // In the last row the stored command equals the one setup would write, so only the missing
    // call shows that it was left alone.
    EXPECT_EQ(Has(toolkit.calls, unpack), c.unpack_replaced);
    EXPECT_EQ(Has(toolkit.calls, pack), c.pack_replaced);
  }
}

// Dialog 400 says what a failure leaves: nothing, the earlier version as it was, a mix that
// could not be undone, or the files without the rest.
TEST_F(InstallerSteps, AFailureSaysWhatItLeaves) {
  ScratchDirectory target;
  const std::string earlier = target.path() + "Earlier";
  ASSERT_TRUE(::CreateDirectoryA(earlier.c_str(), nullptr));
  // An existing Nimbrel.exe makes this directory an earlier install; Fresh is never created, so it
  // stands for a first one.
  ASSERT_TRUE(WriteFileText(earlier + "\\Nimbrel.exe", "the earlier program"));
  const std::string fresh = target.path() + "Fresh";
  // The first two rows share a copy result and differ only in the directory, which decides between
  // "not installed" and "as it was". Result 6 over the earlier install reports files that could
  // not be put back. In the last row the copy succeeds and a later step fails, so the files
  // remain.
  const struct {
    std::string destination;
    int copy_result;
    const char* failing;
    std::string said;
  } cases[] = {
      {fresh, 4, "", "Nimbrel has not been installed"},
      {earlier, 4, "", "The Nimbrel installed before in\n      " + earlier + "\nis as it was"},
      {earlier, 6, "", "some of the files it replaced in\n      " + earlier + "\ncould not be put"},
      {fresh, 0, "FWriteFileList", "Nimbrel's files are installed in\n      " + fresh + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    toolkit = ScriptedToolkit();
    toolkit.copy_result = c.copy_result;
    toolkit.failing_operation = c.failing;
    toolkit.answers = {
        {100, "CONTINUE"}, {300, "CONTINUE", c.destination.c_str()}, {400, "CONTINUE"}};
    EXPECT_EQ(Run(), 0);
    EXPECT_NE(toolkit.Symbol("InfoText").find(c.said), std::string::npos)
        << toolkit.Symbol("InfoText");
    ExpectShutDownOnce();
  }
  // Gone before anything was copied: not installed.
  toolkit = ScriptedToolkit();
  // The overflow on the welcome fails setup before a destination is chosen, so the text can't name
  // a directory.
  toolkit.answers = {{100, "CONTINUE-AHEAD!"}, {400, "CONTINUE"}};
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(toolkit.Symbol("InfoText").find("Nimbrel has not been installed"), std::string::npos);
}

TEST_F(InstallerSteps, EndsWithoutAWordWhenTheFrameOrTheRegistryLibraryIsMissing) {
  // A negative frame result ends setup with nothing to shut down, while 0 still calls for both
  // Terminate calls.
  toolkit.frame_result = -1;
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(toolkit.calls, (std::vector<std::string>{"InitializeFrame /quiet now"}));

  toolkit = ScriptedToolkit();
  toolkit.frame_result = 0;
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(toolkit.calls, (std::vector<std::string>{"InitializeFrame /quiet now", "TerminateFrame",
                                                     "TerminateInstall"}));

  toolkit = ScriptedToolkit();
  // Built by hand because Run offers no way to change the library's name before starting. The
  // frame exists by the time the library is missed, so the shutdown is still expected, but no
  // dialog or box.
  NimbrelSetup installer(toolkit);
  installer.registry_library_name = "NOREGISTRY.DLL";
  EXPECT_EQ(installer.Run(""), 0);
  EXPECT_TRUE(toolkit.dialogs.empty());
  EXPECT_TRUE(toolkit.boxes.empty());
  ExpectShutDownOnce();
}

}  // namespace
}  // namespace test
