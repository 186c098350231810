// Removing what setup installed, for real: the list of installed files, removal by the list and
// by pattern, the registry values, and the command line that hands removal over.
#include <gtest/gtest.h>

#include "setup/SETUPARG.h"
#include "setup/toolkit/filelist.h"
#include "setup/toolkit/files.h"
#include "setup/toolkit/registry.h"
#include "setup/toolkit/removal.h"
#include "tests/setup/setup_support.h"

namespace test {
namespace {

// Runs removal against real files in scratch directories and real keys under HKEY_CURRENT_USER,
// and judges it by what is left there. Pattern matching and the command line are checked as tables
// of input and expected outcome. The list tests settle which names a list may hold; the
// RemovalByList fixture then builds a small installed tree whose own Setup.lst drives the removal.
// A removal reports a result code and, when something could not go, the path and the error.
TEST(RemovalPatterns, MatchNamesAsTheThreadMemoryIsNamed) {
  // A # takes exactly one digit, so ########.TDB accepts 00000012.TDB but not seven digits, nine
  // digits or an x. A ? needs one character, while * takes any run, even an empty one or one with
  // dots in it. Case is ignored, and the whole name has to match, so Index.TDB.bak is refused.
  const struct {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"00000012.TDB", "########.TDB", true},
      {"00000012.tdb", "########.TDB", true},
      {"0000012.TDB", "########.TDB", false},
      {"0000001x.TDB", "########.TDB", false},
      {"000000123.TDB", "########.TDB", false},
      {"Index.TDB", "Index.TDB", true},
      {"index.tdb", "Index.TDB", true},
      {"Index.TDB.bak", "Index.TDB", false},
      {"Rules.txt", "Rules.txt", true},
      {"My Rules.txt", "Rules.txt", false},
      {"anything", "*", true},
      {"a.b.c", "*.c", true},
      {"a.b.c", "*.b", false},
      {"ab", "a?", true},
      {"a", "a?", false},
      {"", "*", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(setup::MatchesPattern(c.name, c.pattern), c.matches)
        << c.name << " against " << c.pattern;
}

TEST(RemovalCommandLine, HandsTheDirectoryAndTheWaitedProcessOver) {
  using Action = setup::SetupCommand::Action;
  // The directory holds both a space and ".Exe", so a reader that cut the line at either would
  // lose part of the path; the quotes keep it whole.
  const std::string handed =
      setup::UninstallCommandLine("C:\\Temp\\x\\nimbrel-setup.exe", "C:\\My.Exe Files\\News", 42);
  EXPECT_EQ(handed,
            "\"C:\\Temp\\x\\nimbrel-setup.exe\" /uninstall \"C:\\My.Exe Files\\News\" /wait 42");
  // A bare /uninstall only begins the removal; with a directory it is the handed-over run that
  // does it. Without /wait the process is 0, and a line that is not understood means install.
  const struct {
    const char* line;
    Action action;
    const char* directory;
    DWORD waited;
  } cases[] = {
      {"", Action::kInstall, "", 0},
      {"/quiet now", Action::kInstall, "", 0},
      {"/uninstall", Action::kBeginUninstall, "", 0},
      {"  /UNINSTALL  ", Action::kBeginUninstall, "", 0},
      {"/uninstall \"C:\\My.Exe Files\\News\" /wait 42", Action::kUninstall,
       "C:\\My.Exe Files\\News", 42},
      {"/uninstall C:\\News", Action::kUninstall, "C:\\News", 0},
  };
  for (const auto& c : cases) {
    const setup::SetupCommand command = setup::ReadSetupCommand(c.line);
    EXPECT_EQ(command.action, c.action) << c.line;
    EXPECT_EQ(command.directory, c.directory) << c.line;
    EXPECT_EQ(command.waited_process, c.waited) << c.line;
  }
}

// A list names only files inside its directory; an earlier install's files stay listed.
TEST(RemovalFileList, KeepsOnlyPathsInsideItsDirectoryAndMergesAnEarlierList) {
  ScratchDirectory scratch;
  const std::string list = scratch.path() + "Setup.lst";
  // Dropped are the comment, the blank line and the three paths that could lead outside: one
  // climbing with "..", one with a drive, one starting at the root. The spaces after README.TXT
  // are trimmed.
  ASSERT_TRUE(WriteFileText(list,
                            "; a comment\r\nNimbrel.exe\r\nhelp\\index.html\r\n..\\..\\boot.ini\r\n"
                            "C:\\Windows\\win.ini\r\n\\x\r\n\r\nREADME.TXT  \r\n"));
  std::vector<std::string> files;
  ASSERT_TRUE(setup::ReadFileList(list, files));
  EXPECT_EQ(files, (std::vector<std::string>{"Nimbrel.exe", "help\\index.html", "README.TXT"}));

  // Earlier names missing from the new list come first, then the whole new list. Nimbrel.exe and
  // nimbrel.exe count as one file, and the new spelling stays.
  EXPECT_EQ(
      setup::MergedFileList({"Nimbrel.exe", "old.html", "README.TXT"},
                            {"nimbrel.exe", "README.TXT", "nimbrel-setup.exe"}),
      (std::vector<std::string>{"old.html", "nimbrel.exe", "README.TXT", "nimbrel-setup.exe"}));
  ASSERT_TRUE(setup::WriteFileList(list, {"a.txt", "b\\c.txt"}));
  // The vector still holds three names from the first read, so the two expected below also show
  // that reading replaces its contents.
  ASSERT_TRUE(setup::ReadFileList(list, files));
  EXPECT_EQ(files, (std::vector<std::string>{"a.txt", "b\\c.txt"}));
  // Rewriting the list must leave no helper file beside it.
  EXPECT_EQ(NamesIn(scratch.path()), (std::vector<std::string>{"Setup.lst"}));
  EXPECT_FALSE(setup::ReadFileList(scratch.path() + "Missing.lst", files));
}

// Each test gets its own fixture object and so its own scratch directory, and may destroy the tree
// freely.
class RemovalByList : public testing::Test {
 protected:
  void SetUp() override {
    // The trailing backslash lets the tests append file names directly.
    directory = scratch.path() + "News Reader\\";
    ASSERT_TRUE(setup::MakeDirectories(directory + "help\\pages"));
    for (const char* file : {"Nimbrel.exe", "README.TXT", "help\\pages\\index.html"})
      ASSERT_TRUE(WriteFileText(directory + file, file));
    // The list lies inside the directory it describes, so the directory can only go once the list
    // itself has gone.
    ASSERT_TRUE(setup::WriteFileList(directory + "Setup.lst",
                                     {"Nimbrel.exe", "README.TXT", "help\\pages\\index.html"}));
  }
  ScratchDirectory scratch;
  std::string directory;
};

TEST_F(RemovalByList, RemovesTheListedFilesTheirDirectoriesAndTheListWhenNothingElseIsThere) {
  // Windows refuses to delete a read-only file, so removal has to clear the attribute first.
  ASSERT_TRUE(::SetFileAttributesA((directory + "README.TXT").c_str(), FILE_ATTRIBUTE_READONLY));
  const setup::Removal removal = setup::RemoveFilesInList(directory + "Setup.lst");
  EXPECT_EQ(removal.result, setup::kRemoveDone);
  // Directories must go from the inside out, pages before help before the root, since Windows
  // removes only empty ones.
  EXPECT_FALSE(Exists(directory));
}

// Files the user put there stay, and so does the directory that holds them.
TEST_F(RemovalByList, LeavesEveryOtherFileAndItsDirectory) {
  ASSERT_TRUE(WriteFileText(directory + "Index.TDB", "the user's thread memory"));
  // This file keeps help alive, while the emptied pages below it still has to go.
  ASSERT_TRUE(WriteFileText(directory + "help\\notes.txt", "the user's notes"));
  EXPECT_EQ(setup::RemoveFilesInList(directory + "Setup.lst").result, setup::kRemoveDone);
  // Setup.lst is gone although the directory stays: with each listed file removed, nothing is left
  // to retry.
  EXPECT_EQ(NamesIn(directory), (std::vector<std::string>{"Index.TDB", "help"}));
  EXPECT_EQ(NamesIn(directory + "help"), (std::vector<std::string>{"notes.txt"}));
}

// A file held open by another program stays, and the list keeps it for the next try.
TEST_F(RemovalByList, AFileThatCannotGoStaysListedForTheNextTry) {
  // Share mode 0 denies every other open, even from this same process, so deletion fails until the
  // handle is closed.
  HANDLE held = ::CreateFileA((directory + "Nimbrel.exe").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const setup::Removal removal = setup::RemoveFilesInList(directory + "Setup.lst");
  ::CloseHandle(held);
  EXPECT_EQ(removal.result, setup::kRemoveIncomplete);
  EXPECT_EQ(removal.failed, directory + "Nimbrel.exe");
  EXPECT_NE(removal.error, 0u);
  // One failure does not stop the rest: README.TXT and the help tree are gone.
  EXPECT_EQ(NamesIn(directory), (std::vector<std::string>{"Nimbrel.exe", "Setup.lst"}));
  std::vector<std::string> left;
  ASSERT_TRUE(setup::ReadFileList(directory + "Setup.lst", left));
  EXPECT_EQ(left, (std::vector<std::string>{"Nimbrel.exe"}));
  // With the handle closed, the shortened list is enough to finish the job.
  EXPECT_EQ(setup::RemoveFilesInList(directory + "Setup.lst").result, setup::kRemoveDone);
  EXPECT_FALSE(Exists(directory));
}

TEST_F(RemovalByList, RemovesByPatternOnlyTheMatchingFiles) {
  // Other.TDB matches none of the patterns below: it is neither eight digits nor one of the fixed
  // names.
  for (const char* file : {"Index.TDB", "00000001.TDB", "Global.TDB", "Other.TDB", "Rules.txt"})
    ASSERT_TRUE(WriteFileText(directory + file, "x"));
  for (const char* pattern : {"Index.TDB", "########.TDB", "Global.TDB", "Rules.txt"})
    EXPECT_EQ(setup::RemoveMatchingFiles(directory, pattern).result, setup::kRemoveDone);
  EXPECT_EQ(NamesIn(directory), (std::vector<std::string>{"Nimbrel.exe", "Other.TDB", "README.TXT",
                                                          "Setup.lst", "help"}));
}

TEST(RemovalRegistry, WritesReadsAndRemovesUnderTheUsersKey) {
  // The process id keeps runs at the same time from sharing a key.
  const std::string key =
      "Software\\Qorvath\\Nimbrel Setup Test " + std::to_string(::GetCurrentProcessId());
  ASSERT_TRUE(setup::WriteRegistryText(key + "\\Packets", "Pack Command", "\"C:\\x\\7za.exe\" a"));
  ASSERT_TRUE(setup::WriteRegistryNumber(key, "NoModify", 1));
  std::string value;
  ASSERT_TRUE(setup::ReadRegistryText(key + "\\Packets", "Pack Command", value));
  EXPECT_EQ(value, "\"C:\\x\\7za.exe\" a");
  EXPECT_FALSE(setup::ReadRegistryText(key, "NoModify", value)) << "a number is no text";
  EXPECT_FALSE(setup::ReadRegistryText(key, "Missing", value));
  // The key still holds Packets and NoModify. Leaving it in place counts as success, so the return
  // value alone doesn't tell whether the key was deleted.
  EXPECT_TRUE(setup::DeleteRegistryKeyIfEmpty(key));
  EXPECT_TRUE(setup::ReadRegistryText(key + "\\Packets", "Pack Command", value)) << "kept";
  EXPECT_TRUE(setup::DeleteRegistryTree(key));
  EXPECT_FALSE(setup::ReadRegistryText(key + "\\Packets", "Pack Command", value));
  EXPECT_TRUE(setup::DeleteRegistryTree(key)) << "a key that is gone is no failure";
  // Made with the Windows call directly, because the setup writers would leave a value in the key
  // and it would not be empty.
  HKEY empty = nullptr;
  ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                              &empty, nullptr),
            ERROR_SUCCESS);
  ::RegCloseKey(empty);
  EXPECT_TRUE(setup::DeleteRegistryKeyIfEmpty(key));
  EXPECT_NE(::RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &empty), ERROR_SUCCESS);
}

}  // namespace
}  // namespace test
