// Installing for real: the installer driven through our toolkit's dialogs in this process, and
// nimbrel-setup.exe run from the setup disk, answered from outside as a user would, after which
// the installed program must start and open a summary.
#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <functional>

#include "setup/SETUP.h"
#include "setup/toolkit/inf.h"
#include "setup/toolkit/progman.h"
#include "setup/toolkit/resource_ids.h"
#include "setup/toolkit/win32_toolkit.h"
#include "tests/setup/setup_support.h"

namespace test {
namespace {

const char kGroup[] = "Qorvath Offline";
const char kDefaultDestination[] = "C:\\Win32App\\Nimbrel";
const char kSettingsKey[] = "Software\\Qorvath\\Nimbrel";
const char kPacketsKey[] = "Software\\Qorvath\\Nimbrel\\Packets";
const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Nimbrel";

std::string ShortcutPath() { return setup::ProgramGroupFolder(kGroup) + "\\Nimbrel 1.0.lnk"; }

// The disk that the build lays out with the same script as scripts/package.
std::string SetupDisk() {
  std::string path = "Z:" NIMBREL_SETUP_DISK "\\";
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// Every file the disk's INF lists, as it names them.
std::vector<std::string> ListedFiles(const std::string& disk) {
  std::string text;
  setup::Inf inf;
  int bad_line = 0;
  if (!ReadFileText(disk + "Nimbrel.inf", text) || !inf.Parse(text, bad_line) ||
      inf.Section("Files") == nullptr)
    return {};
  return *inf.Section("Files");
}

struct FoundWindow {
  DWORD process;
  const char* title;
  HWND hwnd;
};

BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM lparam) {
  auto* wanted = reinterpret_cast<FoundWindow*>(lparam);
  DWORD process = 0;
  ::GetWindowThreadProcessId(hwnd, &process);
  char title[256] = {};
  ::GetWindowTextA(hwnd, title, sizeof title);
  if ((wanted->process != 0 && process != wanted->process) || !::IsWindowVisible(hwnd) ||
      std::string(title).find(wanted->title) == std::string::npos)
    return TRUE;
  wanted->hwnd = hwnd;
  return FALSE;
}

// The visible window of `process` (of any process when its id is 0) whose title holds `title`,
// once it takes input.
HWND WaitForWindow(const PROCESS_INFORMATION& process, const char* title) {
  for (int tries = 0; tries < 600; ++tries) {
    FoundWindow wanted = {process.dwProcessId, title, nullptr};
    ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&wanted));
    if (wanted.hwnd != nullptr && ::IsWindowEnabled(wanted.hwnd)) return wanted.hwnd;
    if (process.hProcess == nullptr)
      ::Sleep(50);
    else if (::WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0)
      return nullptr;
  }
  return nullptr;
}

bool Start(const std::string& command, const std::string& directory, PROCESS_INFORMATION& process) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  std::string line = command;
  return ::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          directory.empty() ? nullptr : directory.c_str(), &startup,
                          &process) != FALSE;
}

DWORD WaitForEnd(PROCESS_INFORMATION& process, DWORD milliseconds) {
  DWORD status = STILL_ACTIVE;
  if (::WaitForSingleObject(process.hProcess, milliseconds) != WAIT_OBJECT_0)
    ::TerminateProcess(process.hProcess, 99);
  else
    ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return status;
}

void PostClick(HWND dialog, int id) {
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// Removes what an install makes in the prefix, before the test and after it.
class CleanBeforeAndAfter {
 public:
  explicit CleanBeforeAndAfter(std::function<void()> clean) : clean_(std::move(clean)) { clean_(); }
  ~CleanBeforeAndAfter() { clean_(); }

 private:
  std::function<void()> clean_;
};

// The installer in this process over our toolkit, from a small disk of its own, its dialogs
// answered by clicks.
class InstallThroughDialogs : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteFileText(disk.path() + "Nimbrel.exe", program));
    ASSERT_TRUE(WriteFileText(disk.path() + "README.TXT", "Read me.\r\n"));
    ASSERT_TRUE(
        WriteFileText(disk.path() + "Nimbrel.inf", "[Files]\r\nNimbrel.exe\r\nREADME.TXT\r\n"));
    ::GetCurrentDirectoryA(sizeof previous_directory, previous_directory);
    ASSERT_TRUE(::SetCurrentDirectoryA(disk.path().c_str()));
  }
  void TearDown() override { ::SetCurrentDirectoryA(previous_directory); }

  void On(int id, std::function<void(HWND)> answer) { answers.On(id, std::move(answer)); }
  void Type(HWND dialog, const std::string& text) {
    shown.push_back(ControlText(dialog, IDC_DIRECTORY));
    ::SetDlgItemTextA(dialog, IDC_DIRECTORY, text.c_str());
    ClickButton(dialog, IDOK);
  }
  void Run() {
    setup::NimbrelSetup installer(toolkit);
    installer.setup_program_path = disk.path() + "README.TXT";
    EXPECT_EQ(installer.Run(""), 0);
    EXPECT_TRUE(answers.done()) << "a dialog never showed";
    EXPECT_EQ(toolkit.HwndFrame(), nullptr) << "the frame is gone at the end";
  }

  CleanBeforeAndAfter group{[] {
    RemoveTree(setup::ProgramGroupFolder(kGroup));
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kUninstallKey);
  }};
  ScratchDirectory disk, target;
  const std::string program = std::string(200000, 'N');
  const std::string typed = target.path() + "News";
  char previous_directory[MAX_PATH] = {};
  setup::Win32Toolkit toolkit;
  SetupBoxRecorder boxes;
  DialogAnswers answers{toolkit.dialogs()};
  // What the destination field held each time it was answered.
  std::vector<std::string> shown;
};

// Exit and back on the welcome, an empty destination refused, then a directory typed without
// its backslash.
TEST_F(InstallThroughDialogs, IntoATypedDirectory) {
  On(100, [](HWND d) { ClickButton(d, IDC_EXIT); });
  On(200, [](HWND d) { ClickButton(d, IDOK); });
  On(100, [](HWND d) { ClickButton(d, IDOK); });
  On(300, [this](HWND d) { Type(d, ""); });
  On(6400, [](HWND d) { ClickButton(d, IDOK); });
  On(300, [this](HWND d) { Type(d, typed); });
  Run();
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_EQ(shown, (std::vector<std::string>{kDefaultDestination, ""}));
  std::string copied;
  ASSERT_TRUE(ReadFileText(typed + "\\Nimbrel.exe", copied));
  EXPECT_TRUE(copied == program);
  EXPECT_TRUE(Exists(typed + "\\README.TXT"));
  std::string shortcut_target, directory;
  ASSERT_TRUE(ReadShortcut(ShortcutPath(), shortcut_target, directory));
  EXPECT_EQ(shortcut_target, typed + "\\Nimbrel.exe");
  EXPECT_EQ(directory, typed);
  // The setup program is there to remove Nimbrel, the list says what goes with it.
  std::string list;
  ASSERT_TRUE(ReadFileText(typed + "\\Setup.lst", list));
  EXPECT_NE(list.find("\r\nNimbrel.exe\r\nREADME.TXT\r\nnimbrel-setup.exe\r\n"), std::string::npos)
      << list;
  EXPECT_TRUE(Exists(typed + "\\nimbrel-setup.exe"));
  // Every dialog stands in the same place: the middle of the screen the frame fills.
  RECT work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  for (LONG middle : answers.middles) EXPECT_NEAR(middle, (work.left + work.right) / 2, 1);
}

// The read-me's place is taken by a directory: the copy fails part-way, setup says why, takes
// back what it copied, says so, and makes no group.
TEST_F(InstallThroughDialogs, ACopyThatFailsPartWayTakesTheFailurePath) {
  ASSERT_TRUE(setup::MakeDirectories(typed + "\\README.TXT"));
  On(100, [](HWND d) { ClickButton(d, IDOK); });
  On(300, [this](HWND d) { Type(d, typed); });
  On(400, [](HWND d) { ClickButton(d, IDOK); });
  Run();
  EXPECT_EQ(answers.seen, (std::vector<int>{100, 300, 400}));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("README.TXT"), std::string::npos) << boxes.texts[0];
  EXPECT_EQ(NamesIn(typed), (std::vector<std::string>{"README.TXT"}));
  EXPECT_NE(answers.info_texts.back().find("taken away again"), std::string::npos)
      << answers.info_texts.back();
  EXPECT_FALSE(Exists(setup::ProgramGroupFolder(kGroup)));
}

// Over an earlier install, a failure leaves that install as it was, and says so.
TEST_F(InstallThroughDialogs, AFailedUpgradeLeavesTheEarlierVersionAndSaysSo) {
  ASSERT_TRUE(setup::MakeDirectories(typed));
  ASSERT_TRUE(WriteFileText(typed + "\\Nimbrel.exe", "the earlier program"));
  ASSERT_TRUE(WriteFileText(typed + "\\README.TXT", "the earlier read-me"));
  ASSERT_TRUE(::SetFileAttributesA((typed + "\\README.TXT").c_str(), FILE_ATTRIBUTE_READONLY));
  On(100, [](HWND d) { ClickButton(d, IDOK); });
  On(300, [this](HWND d) { Type(d, typed); });
  On(400, [](HWND d) { ClickButton(d, IDOK); });
  Run();
  ::SetFileAttributesA((typed + "\\README.TXT").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(answers.seen, (std::vector<int>{100, 300, 400}));
  std::string program;
  ASSERT_TRUE(ReadFileText(typed + "\\Nimbrel.exe", program));
  EXPECT_EQ(program, "the earlier program");
  EXPECT_EQ(NamesIn(typed), (std::vector<std::string>{"Nimbrel.exe", "README.TXT"}));
  EXPECT_NE(answers.info_texts.back().find("is as it was"), std::string::npos)
      << answers.info_texts.back();
}

// The summary the installed program opens: one newsgroup of three articles.
const char kSummary[] = "\r\n*** comp.misc\r\n12:Hello\r\n13:Re: Hello\r\n14:Other\r\n";

// The home directory, where the program keeps its thread memory by default, for one test;
// the earlier one comes back afterwards.
class HomeOfItsOwn {
 public:
  explicit HomeOfItsOwn(const std::string& directory)
      : drive_(Variable("HOMEDRIVE")), path_(Variable("HOMEPATH")) {
    ::SetEnvironmentVariableA("HOMEDRIVE", directory.substr(0, 2).c_str());
    ::SetEnvironmentVariableA("HOMEPATH", directory.substr(2).c_str());
  }
  ~HomeOfItsOwn() {
    ::SetEnvironmentVariableA("HOMEDRIVE", drive_.empty() ? nullptr : drive_.c_str());
    ::SetEnvironmentVariableA("HOMEPATH", path_.empty() ? nullptr : path_.c_str());
  }

 private:
  static std::string Variable(const char* name) {
    char value[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? value : "";
  }
  std::string drive_, path_;
};

// Copies the tree under `from` to `to` (both ending in a backslash).
void CopyTree(const std::string& from, const std::string& to) {
  ::CreateDirectoryA(to.c_str(), nullptr);
  for (const std::string& name : NamesIn(from)) {
    if (::GetFileAttributesA((from + name).c_str()) & FILE_ATTRIBUTE_DIRECTORY)
      CopyTree(from + name + "\\", to + name + "\\");
    else
      ::CopyFileA((from + name).c_str(), (to + name).c_str(), FALSE);
  }
}

std::string RegistryText(const std::string& key, const std::string& name) {
  char value[1024] = {};
  DWORD size = sizeof value;
  if (::RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, value,
                     &size) != ERROR_SUCCESS)
    return "(none)";
  return value;
}

DWORD RegistryNumber(const std::string& key, const std::string& name) {
  DWORD value = 0, size = sizeof value;
  ::RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr, &value,
                 &size);
  return value;
}

// Runs a command to its end.
DWORD RunToEnd(const std::string& command, const std::string& directory) {
  PROCESS_INFORMATION process;
  if (!Start(command, directory, process)) return 9999;
  return WaitForEnd(process, 60000);
}

// Installs from the disk into `destination` as a user would: Continue on the welcome, the
// destination typed, Continue.
void InstallFrom(const std::string& disk, const std::string& destination) {
  PROCESS_INFORMATION setup_process;
  ASSERT_TRUE(Start("\"" + disk + "nimbrel-setup.exe\"", disk, setup_process));
  HWND welcome = WaitForWindow(setup_process, "Welcome");
  ASSERT_NE(welcome, nullptr) << "the welcome never showed: the INF was not found";
  PostClick(welcome, IDOK);
  HWND dialog = WaitForWindow(setup_process, "Destination Directory");
  ASSERT_NE(dialog, nullptr);
  ::SendDlgItemMessageA(dialog, IDC_DIRECTORY, WM_SETTEXT, 0,
                        reinterpret_cast<LPARAM>(destination.c_str()));
  PostClick(dialog, IDOK);
  EXPECT_EQ(WaitForEnd(setup_process, 60000), 0u);
}

BOOL CALLBACK MatchListBox(HWND child, LPARAM found) {
  char name[32] = {};
  ::GetClassNameA(child, name, sizeof name);
  if (lstrcmpiA(name, "ListBox") != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = child;
  return FALSE;
}

// How many lines a running program's newsgroup list shows (its texts do not cross from one
// process to another under Wine).
LRESULT ListedNewsgroups(HWND main_window) {
  HWND list = nullptr;
  ::EnumChildWindows(main_window, MatchListBox, reinterpret_cast<LPARAM>(&list));
  return list != nullptr ? ::SendMessageA(list, LB_GETCOUNT, 0, 0) : -1;
}

// The whole life of an install, with the real programs: a setup disk unpacked under a folder
// whose name has a letter beyond ASCII, a destination with blanks and ".exe" in a folder's
// name, the installed program opening a real packet with nothing set by hand, an upgrade that
// keeps the user's choices, and the removal from the Uninstall entry's own command.
TEST(Install, FromTheSetupDiskWorksAtOnceSurvivesAnUpgradeAndIsRemovedAgain) {
  ASSERT_FALSE(ListedFiles(SetupDisk()).empty()) << "no setup disk in " << SetupDisk();
  ScratchDirectory downloads;
  const std::string disk = downloads.path() + "Jos\xE9\\nimbrel-1.0\\";
  ::CreateDirectoryA((downloads.path() + "Jos\xE9").c_str(), nullptr);
  CopyTree(SetupDisk(), disk);
  const std::vector<std::string> files = ListedFiles(disk);
  ASSERT_FALSE(files.empty());
  const std::string top = "C:\\Nimbrel Test";
  const std::string destination = top + "\\My.Exe Files\\News Reader";
  const std::string installed_in = destination + "\\";
  CleanBeforeAndAfter installed([&] {
    RemoveTree(setup::ProgramGroupFolder(kGroup));
    RemoveTree(top);
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kUninstallKey);
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKey);
  });

  // What an earlier removal left in the temporary directory; setup clears it.
  char temp[MAX_PATH];
  ::GetTempPathA(sizeof temp, temp);
  const std::string stale = std::string(temp) + "nimbrel-uninstall-1\\";
  ASSERT_TRUE(::CreateDirectoryA(stale.c_str(), nullptr) || Exists(stale));
  ASSERT_TRUE(WriteFileText(stale + "nimbrel-setup.exe", "MZ"));

  InstallFrom(disk, destination);
  EXPECT_FALSE(Exists(stale));
  for (const std::string& file : files) {
    std::string original, copy;
    ASSERT_TRUE(ReadFileText(disk + file, original)) << file;
    ASSERT_TRUE(ReadFileText(installed_in + file, copy)) << file << " was not installed";
    EXPECT_TRUE(copy == original) << file << " differs from the disk's";
  }
  EXPECT_TRUE(Exists(installed_in + "7za.exe"));
  EXPECT_TRUE(Exists(installed_in + "7za-License.txt"));
  EXPECT_TRUE(Exists(installed_in + "nimbrel-setup.exe"));
  std::string target, directory;
  ASSERT_TRUE(ReadShortcut(ShortcutPath(), target, directory));
  EXPECT_EQ(target, installed_in + "Nimbrel.exe");
  EXPECT_EQ(directory, destination);
  const std::string uninstall = "\"" + installed_in + "nimbrel-setup.exe\" /uninstall";
  EXPECT_EQ(RegistryText(kUninstallKey, "DisplayName"), "Nimbrel 1.0");
  EXPECT_EQ(RegistryText(kUninstallKey, "Publisher"), "Qorvath Software");
  EXPECT_EQ(RegistryText(kUninstallKey, "DisplayVersion"), "1.0");
  EXPECT_EQ(RegistryText(kUninstallKey, "InstallLocation"), destination);
  EXPECT_EQ(RegistryText(kUninstallKey, "DisplayIcon"), installed_in + "Nimbrel.exe");
  EXPECT_EQ(RegistryText(kUninstallKey, "UninstallString"), uninstall);
  EXPECT_GT(RegistryNumber(kUninstallKey, "EstimatedSize"), 500u) << "kilobytes";
  EXPECT_EQ(RegistryNumber(kUninstallKey, "NoModify"), 1u);
  EXPECT_EQ(RegistryNumber(kUninstallKey, "NoRepair"), 1u);
  const std::string archiver = "\"" + installed_in + "7za.exe\"";
  EXPECT_EQ(RegistryText(kPacketsKey, "Unpack Command"), archiver + " x -y");
  EXPECT_EQ(RegistryText(kPacketsKey, "Pack Command"), archiver + " a -tzip");

  // A real packet, packed by the installed archiver; the program unpacks it by itself.
  ScratchDirectory home;
  HomeOfItsOwn own_home(home.path());
  ASSERT_TRUE(WriteFileText(home.path() + "SUMMARY", kSummary));
  ASSERT_EQ(RunToEnd(archiver + " a -tzip -bd summary.zip SUMMARY", home.path()), 0u);
  ASSERT_TRUE(::DeleteFileA((home.path() + "SUMMARY").c_str()));
  PROCESS_INFORMATION program;
  ASSERT_TRUE(Start("\"" + target + "\" " + home.path() + "summary.zip", directory, program));
  HWND main_window = WaitForWindow(program, "Newsgroups in");
  EXPECT_NE(main_window, nullptr) << "the installed program did not open the packet";
  if (main_window != nullptr) {
    EXPECT_TRUE(Exists(home.path() + "SUMMARY")) << "the packet was unpacked";
    EXPECT_EQ(ListedNewsgroups(main_window), 1) << "comp.misc alone";
    ::PostMessageA(main_window, WM_CLOSE, 0, 0);
  }
  EXPECT_EQ(WaitForEnd(program, 30000), 0u);

  // The user's own choice and thread memory, which an upgrade keeps.
  const std::string own_unpack = archiver + " x -y -bd";
  ASSERT_TRUE(::RegSetKeyValueA(HKEY_CURRENT_USER, kPacketsKey, "Unpack Command", REG_SZ,
                                own_unpack.c_str(),
                                static_cast<DWORD>(own_unpack.size() + 1)) == ERROR_SUCCESS);
  ASSERT_TRUE(WriteFileText(home.path() + "Index.TDB", "comp.misc\t1\r\n"));
  InstallFrom(disk, destination);
  EXPECT_EQ(RegistryText(kPacketsKey, "Unpack Command"), own_unpack);
  EXPECT_TRUE(Exists(home.path() + "Index.TDB"));

  // Removed by the command the Uninstall entry gives, which hands over to a temporary copy.
  EXPECT_EQ(RunToEnd(RegistryText(kUninstallKey, "UninstallString"), "C:\\"), 0u);
  PROCESS_INFORMATION anyone = {};
  anyone.dwProcessId = 0;
  HWND remove = WaitForWindow(anyone, "Remove Nimbrel");
  ASSERT_NE(remove, nullptr) << "the removal never asked";
  DWORD remover_id = 0;
  ::GetWindowThreadProcessId(remove, &remover_id);
  PROCESS_INFORMATION remover = {};
  remover.hProcess = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, remover_id);
  remover.dwProcessId = remover_id;
  PostClick(remove, IDOK);
  HWND removed = WaitForWindow(remover, "Nimbrel Removed");
  ASSERT_NE(removed, nullptr);
  PostClick(removed, IDOK);
  EXPECT_EQ(WaitForEnd(remover, 30000), 0u);
  EXPECT_FALSE(Exists(destination)) << "the installed directory is gone";
  EXPECT_FALSE(Exists(ShortcutPath()));
  EXPECT_FALSE(Exists(setup::ProgramGroupFolder(kGroup)));
  EXPECT_FALSE(KeyExists(kUninstallKey));
  EXPECT_EQ(RegistryText(kPacketsKey, "Unpack Command"), own_unpack) << "the settings stay";
  EXPECT_TRUE(Exists(home.path() + "Index.TDB")) << "the thread memory stays";
  // The temporary copy that did the removing has ended; it would go at the next setup.
  for (const std::string& name : NamesIn(temp))
    if (name.rfind("nimbrel-uninstall-", 0) == 0) RemoveTree(std::string(temp) + name);
}

// What the shell shows of the installer on the disk: its icon and its version.
TEST(Install, TheSetupProgramCarriesItsIconAndVersion) {
  const std::string program = SetupDisk() + "nimbrel-setup.exe";
  HMODULE module = ::LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr) << program;
  EXPECT_NE(::FindResourceA(module, MAKEINTRESOURCEA(1), reinterpret_cast<LPCSTR>(RT_GROUP_ICON)),
            nullptr);
  ::FreeLibrary(module);

  DWORD unused = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(program.c_str(), &unused);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(::GetFileVersionInfoA(program.c_str(), 0, size, info.data()));
  auto value = [&](const char* name) {
    char* text = nullptr;
    UINT length = 0;
    const std::string key = std::string("\\StringFileInfo\\040904E4\\") + name;
    return ::VerQueryValueA(info.data(), key.c_str(), reinterpret_cast<void**>(&text), &length)
               ? std::string(text)
               : std::string();
  };
  EXPECT_EQ(value("FileDescription"), "Nimbrel 1.0 Setup");
  EXPECT_EQ(value("ProductVersion"), "1.0");
  EXPECT_EQ(value("OriginalFilename"), "nimbrel-setup.exe");
}

}  // namespace
}  // namespace test
