// Removing Nimbrel through our toolkit's real dialogs in this process, from an installed state
// made here: its files and list, its Start-menu item, its entry, its settings and its thread
// memory, under names of this test's own.
#include <gtest/gtest.h>

#include <functional>

#include "setup/UNINST.h"
#include "setup/toolkit/filelist.h"
#include "setup/toolkit/files.h"
#include "setup/toolkit/progman.h"
#include "setup/toolkit/registry.h"
#include "setup/toolkit/resource_ids.h"
#include "setup/toolkit/win32_toolkit.h"
#include "tests/setup/setup_support.h"

namespace test {
namespace {

// Each test starts from an installed state that SetUp builds on disk, in the Start menu and in the
// registry, queues its dialog answers, and then calls Run, which drives the uninstaller to its
// end. Answers have to be queued before Run, since the dialogs show inside it and it checks that
// the whole queue was used. What is left is then checked in the directories, the group and the
// keys. The recorded info_texts follow the order of the dialogs, so index 1 is the text of the
// second one.
class UninstallThroughDialogs : public testing::Test {
 protected:
  void SetUp() override {
    // A process id can come round again, so an earlier run that ended early may have left keys or
    // a group under the same names.
    CleanUp();
    installed = scratch.path() + "My.Exe Files\\News Reader\\";
    threads = scratch.path() + "Threads\\";
    ASSERT_TRUE(setup::MakeDirectories(installed + "help"));
    ASSERT_TRUE(setup::MakeDirectories(threads));
    for (const char* file : {"Nimbrel.exe", "7za.exe", "help\\index.html", "nimbrel-setup.exe"})
      ASSERT_TRUE(WriteFileText(installed + file, file));
    ASSERT_TRUE(
        setup::WriteFileList(installed + "Setup.lst",
                             {"Nimbrel.exe", "7za.exe", "help\\index.html", "nimbrel-setup.exe"}));
    // Mine.TDB is the odd one out: when the thread memory is removed the other four go and this
    // one has to stay.
    for (const char* file : {"Index.TDB", "00000001.TDB", "Global.TDB", "Rules.txt", "Mine.TDB"})
      ASSERT_TRUE(WriteFileText(threads + file, "remembered"));
    ASSERT_TRUE(setup::CreateProgramGroup(group));
    ASSERT_TRUE(setup::CreateProgramItem(group, "Nimbrel 1.0", installed + "Nimbrel.exe", true));
    ASSERT_TRUE(setup::WriteRegistryText(uninstall_key, "DisplayName", "Nimbrel 1.0"));
    // The uninstaller is handed no thread directory, so this value is what leads it to the scratch
    // one.
    ASSERT_TRUE(setup::WriteRegistryText(settings_key + "\\Threads", "Thread Directory", threads));
  }
  void TearDown() override { CleanUp(); }
  // Also runs before anything exists, so finding nothing to delete is no failure. Deleting
  // company_key takes settings_key with it, which lies below it.
  void CleanUp() {
    RemoveTree(setup::ProgramGroupFolder(group));
    setup::DeleteRegistryTree(company_key);
    setup::DeleteRegistryTree(uninstall_key);
  }
  void Run(const std::string& directory) {
    setup::NimbrelUninstall uninstaller(toolkit, directory);
    // These four names point the uninstaller at what SetUp made, and must be set before its Run is
    // called.
    uninstaller.settings_key = settings_key;
    uninstaller.company_key = company_key;
    uninstaller.uninstall_key = uninstall_key;
    uninstaller.group_name = group;
    EXPECT_EQ(uninstaller.Run(), 0);
    EXPECT_TRUE(answers.done()) << "a dialog never showed";
    EXPECT_EQ(toolkit.HwndFrame(), nullptr) << "the frame is gone at the end";
  }
  // Ticks the questions as given, then Remove.
  void Answer(bool settings, bool memory) {
    // The flags are captured by value because the dialog shows during Run, after Answer has
    // returned.
    answers.On(IDD_REMOVE, [=](HWND d) {
      EXPECT_EQ(::IsDlgButtonChecked(d, IDC_CHECK_FIRST), BST_UNCHECKED) << "kept by default";
      EXPECT_EQ(::IsDlgButtonChecked(d, IDC_CHECK_FIRST + 1), BST_UNCHECKED);
      // Clicked as the mouse does, so that the box ticks itself.
      if (settings) ::SendDlgItemMessageA(d, IDC_CHECK_FIRST, BM_CLICK, 0, 0);
      // SendDlgItemMessageA returns only once the click is handled, so both boxes are in their
      // final state before Remove is pressed.
      if (memory) ::SendDlgItemMessageA(d, IDC_CHECK_FIRST + 1, BM_CLICK, 0, 0);
      ClickButton(d, IDOK);
    });
  }
  std::string ShortcutPath() const {
    return setup::ProgramGroupFolder(group) + "\\Nimbrel 1.0.lnk";
  }

  // The order of these members matters: the names below are built from id, settings_key from
  // company_key, and answers from toolkit.
  const std::string id = std::to_string(::GetCurrentProcessId());
  const std::string group = "Nimbrel Uninstall Test " + id;
  const std::string company_key = "Software\\Qorvath Uninstall Test " + id;
  const std::string settings_key = company_key + "\\Nimbrel";
  const std::string uninstall_key = "Software\\Nimbrel Uninstall Test " + id;
  ScratchDirectory scratch;
  std::string installed, threads;
  setup::Win32Toolkit toolkit;
  SetupBoxRecorder boxes;
  DialogAnswers answers{toolkit.dialogs()};
};

TEST_F(UninstallThroughDialogs, RemovesWhatWasInstalledAndKeepsSettingsAndThreadMemory) {
  // Notes.txt is not in Setup.lst, so it has to survive and keep the directory in place.
  ASSERT_TRUE(WriteFileText(installed + "Notes.txt", "the user's own"));
  Answer(false, false);
  answers.On(IDD_REMOVED, [](HWND d) { ClickButton(d, IDOK); });
  Run(installed);
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_EQ(answers.seen, (std::vector<int>{IDD_REMOVE, IDD_REMOVED}));
  // The trailing backslash is cut off, so the path is found whether or not the dialog shows one.
  EXPECT_NE(answers.info_texts[0].find(installed.substr(0, installed.size() - 1)),
            std::string::npos)
      << answers.info_texts[0];
  EXPECT_EQ(NamesIn(installed), (std::vector<std::string>{"Notes.txt"}));
  EXPECT_FALSE(Exists(ShortcutPath()));
  EXPECT_FALSE(Exists(setup::ProgramGroupFolder(group))) << "the group was left empty";
  EXPECT_FALSE(KeyExists(uninstall_key));
  EXPECT_TRUE(KeyExists(settings_key + "\\Threads"));
  EXPECT_EQ(NamesIn(threads).size(), 5u);
  EXPECT_NE(answers.info_texts[1].find("settings and your thread memory are kept"),
            std::string::npos)
      << answers.info_texts[1];
  EXPECT_NE(answers.info_texts[1].find("holds files that Setup did not install"),
            std::string::npos);
}

TEST_F(UninstallThroughDialogs, RemovesTheSettingsAndTheThreadMemoryWhenAsked) {
  // This item starts the same Nimbrel.exe, so the target alone must not decide which items are
  // removed.
  ASSERT_TRUE(setup::CreateProgramItem(group, "Other Program", installed + "Nimbrel.exe", true));
  Answer(true, true);
  answers.On(IDD_REMOVED, [](HWND d) { ClickButton(d, IDOK); });
  Run(installed);
  // The text is read only when the check fails, and then there is a first one to read.
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts[0];
  EXPECT_FALSE(Exists(installed));
  EXPECT_FALSE(KeyExists(company_key)) << "the maker's key went with its last program";
  EXPECT_EQ(NamesIn(threads), (std::vector<std::string>{"Mine.TDB"}));
  EXPECT_EQ(NamesIn(setup::ProgramGroupFolder(group)),
            (std::vector<std::string>{"Other Program.lnk"}))
      << "a group with another item stays";
  EXPECT_NE(answers.info_texts[1].find("have been removed too"), std::string::npos)
      << answers.info_texts[1];
}

TEST_F(UninstallThroughDialogs, CancelRemovesNothing) {
  answers.On(IDD_REMOVE, [](HWND d) { ClickButton(d, IDCANCEL); });
  Run(installed);
  // The four files from the list, one of them under help, and Setup.lst itself make five.
  EXPECT_EQ(NamesIn(installed).size(), 5u);
  EXPECT_TRUE(Exists(ShortcutPath()));
  EXPECT_TRUE(KeyExists(uninstall_key));
}

// Nimbrel still running holds its file: nothing else goes, so that removing again finishes.
TEST_F(UninstallThroughDialogs, AFileInUseStaysAndSoDoesEverythingElse) {
  // A share mode of 0 keeps others from opening or deleting the file until the handle is closed.
  HANDLE held = ::CreateFileA((installed + "Nimbrel.exe").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // Both boxes are ticked, so that settings and memory stay because of the file in use and not
  // because nobody asked for their removal.
  Answer(true, true);
  answers.On(400, [](HWND d) { ClickButton(d, IDOK); });
  Run(installed);
  ::CloseHandle(held);
  // Stops the test here if there is no box, as the next check reads the first text.
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find(installed + "Nimbrel.exe"), std::string::npos) << boxes.texts[0];
  EXPECT_NE(answers.info_texts[1].find("could not remove every file"), std::string::npos)
      << answers.info_texts[1];
  // The other listed files are already gone, but the list stays, since a second removal needs it.
  EXPECT_EQ(NamesIn(installed), (std::vector<std::string>{"Nimbrel.exe", "Setup.lst"}));
  EXPECT_TRUE(Exists(ShortcutPath()));
  EXPECT_TRUE(KeyExists(uninstall_key));
  EXPECT_TRUE(KeyExists(settings_key + "\\Threads"));
  EXPECT_EQ(NamesIn(threads).size(), 5u);
}

TEST_F(UninstallThroughDialogs, SaysSoWhereNothingWasInstalled) {
  answers.On(400, [](HWND d) { ClickButton(d, IDOK); });
  // The thread directory has no Setup.lst, so the question dialog never comes and the notice is
  // the first text, at index 0.
  Run(threads);
  EXPECT_NE(answers.info_texts[0].find("finds no list"), std::string::npos)
      << answers.info_texts[0];
  EXPECT_EQ(NamesIn(threads).size(), 5u);
  EXPECT_TRUE(KeyExists(uninstall_key));
}

}  // namespace
}  // namespace test
