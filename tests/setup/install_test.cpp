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
  if (process != wanted->process || !::IsWindowVisible(hwnd) ||
      std::string(title).find(wanted->title) == std::string::npos)
    return TRUE;
  wanted->hwnd = hwnd;
  return FALSE;
}

// The visible window of `process` whose title holds `title`, once it takes input.
HWND WaitForWindow(const PROCESS_INFORMATION& process, const char* title) {
  for (int tries = 0; tries < 600; ++tries) {
    FoundWindow wanted = {process.dwProcessId, title, nullptr};
    ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&wanted));
    if (wanted.hwnd != nullptr && ::IsWindowEnabled(wanted.hwnd)) return wanted.hwnd;
    if (::WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) return nullptr;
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

  // Answers dialog `id` with `answer` when it is next on top and waiting.
  void On(int id, std::function<void(HWND)> answer) {
    steps.When(
        [this, id] {
          return toolkit.dialogs().TopId() == id && IsAnswerable(toolkit.dialogs().Top());
        },
        [this, id, answer] {
          dialogs_seen.push_back(id);
          RECT place;
          ::GetWindowRect(toolkit.dialogs().Top(), &place);
          middles.push_back((place.left + place.right) / 2);
          texts_of_400.push_back(ControlText(toolkit.dialogs().Top(), IDC_INFO_TEXT));
          answer(toolkit.dialogs().Top());
        });
  }
  void Type(HWND dialog, const std::string& text) {
    shown.push_back(ControlText(dialog, IDC_DIRECTORY));
    ::SetDlgItemTextA(dialog, IDC_DIRECTORY, text.c_str());
    ClickButton(dialog, IDOK);
  }
  void Run() {
    setup::NimbrelSetup installer(toolkit);
    installer.setup_program_path = disk.path() + "README.TXT";
    EXPECT_EQ(installer.Run(""), 0);
    EXPECT_TRUE(steps.done()) << "a dialog never showed";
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
  UiSteps steps;
  std::vector<int> dialogs_seen;
  // Where across the screen each dialog's middle was, and what its information text said.
  std::vector<LONG> middles;
  std::vector<std::string> texts_of_400;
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
  for (LONG middle : middles) EXPECT_NEAR(middle, (work.left + work.right) / 2, 1);
}

// The read-me's place is taken by a directory: the copy fails part-way, setup says why, takes
// back what it copied, says so, and makes no group.
TEST_F(InstallThroughDialogs, ACopyThatFailsPartWayTakesTheFailurePath) {
  ASSERT_TRUE(setup::MakeDirectories(typed + "\\README.TXT"));
  On(100, [](HWND d) { ClickButton(d, IDOK); });
  On(300, [this](HWND d) { Type(d, typed); });
  On(400, [](HWND d) { ClickButton(d, IDOK); });
  Run();
  EXPECT_EQ(dialogs_seen, (std::vector<int>{100, 300, 400}));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("README.TXT"), std::string::npos) << boxes.texts[0];
  EXPECT_EQ(NamesIn(typed), (std::vector<std::string>{"README.TXT"}));
  EXPECT_NE(texts_of_400.back().find("taken away again"), std::string::npos) << texts_of_400.back();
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
  EXPECT_EQ(dialogs_seen, (std::vector<int>{100, 300, 400}));
  std::string program;
  ASSERT_TRUE(ReadFileText(typed + "\\Nimbrel.exe", program));
  EXPECT_EQ(program, "the earlier program");
  EXPECT_EQ(NamesIn(typed), (std::vector<std::string>{"Nimbrel.exe", "README.TXT"}));
  EXPECT_NE(texts_of_400.back().find("before is as it was"), std::string::npos)
      << texts_of_400.back();
}

// The summary the installed program opens: one newsgroup of three articles.
const char kSummary[] = "\r\n*** comp.misc\r\n12:Hello\r\n13:Re: Hello\r\n14:Other\r\n";

class HomeOfItsOwn {
 public:
  explicit HomeOfItsOwn(const std::string& directory) {
    ::SetEnvironmentVariableA("HOMEDRIVE", directory.substr(0, 2).c_str());
    ::SetEnvironmentVariableA("HOMEPATH", directory.substr(2).c_str());
    settings_existed_ = ::RegOpenKeyExA(HKEY_CURRENT_USER, kSettings, 0, KEY_READ, &key_) == 0;
    if (settings_existed_) ::RegCloseKey(key_);
  }
  ~HomeOfItsOwn() {
    ::SetEnvironmentVariableA("HOMEDRIVE", nullptr);
    ::SetEnvironmentVariableA("HOMEPATH", nullptr);
    if (!settings_existed_) ::SHDeleteKeyA(HKEY_CURRENT_USER, kSettings);
  }

 private:
  static constexpr const char* kSettings = "Software\\Qorvath\\Nimbrel";
  bool settings_existed_ = false;
  HKEY key_ = nullptr;
};

TEST(Install, FromTheSetupDiskGivesAWorkingProgramAndItsShortcut) {
  const std::string disk = SetupDisk();
  const std::vector<std::string> files = ListedFiles(disk);
  ASSERT_FALSE(files.empty()) << "no setup disk in " << disk;
  EXPECT_EQ(files.front(), "Nimbrel.exe");
  CleanBeforeAndAfter installed([] {
    RemoveTree(setup::ProgramGroupFolder(kGroup));
    RemoveTree(kDefaultDestination);
    ::RemoveDirectoryA("C:\\Win32App");
  });

  PROCESS_INFORMATION setup_process;
  ASSERT_TRUE(Start("\"" + disk + "nimbrel-setup.exe\"", disk, setup_process));
  HWND welcome = WaitForWindow(setup_process, "Welcome");
  ASSERT_NE(welcome, nullptr) << "the welcome never showed";
  PostClick(welcome, IDOK);
  HWND destination = WaitForWindow(setup_process, "Destination Directory");
  ASSERT_NE(destination, nullptr);
  EXPECT_EQ(ControlText(destination, IDC_DIRECTORY), kDefaultDestination);
  PostClick(destination, IDOK);
  EXPECT_EQ(WaitForEnd(setup_process, 60000), 0u);

  const std::string installed_in = std::string(kDefaultDestination) + "\\";
  for (const std::string& file : files) {
    std::string original, copy;
    ASSERT_TRUE(ReadFileText(disk + file, original)) << file;
    ASSERT_TRUE(ReadFileText(installed_in + file, copy)) << file << " was not installed";
    EXPECT_TRUE(copy == original) << file << " differs from the disk's";
  }
  std::string target, directory;
  ASSERT_TRUE(ReadShortcut(ShortcutPath(), target, directory));
  EXPECT_EQ(target, installed_in + "Nimbrel.exe");
  EXPECT_EQ(directory, kDefaultDestination);

  // The installed program starts from its shortcut's target and opens a summary.
  ScratchDirectory home;
  HomeOfItsOwn own_home(home.path());
  ASSERT_TRUE(WriteFileText(home.path() + "summary.txt", kSummary));
  PROCESS_INFORMATION program;
  ASSERT_TRUE(Start("\"" + target + "\" " + home.path() + "summary.txt", directory, program));
  HWND main_window = WaitForWindow(program, "Newsgroups in");
  EXPECT_NE(main_window, nullptr) << "the installed program did not show the summary";
  if (main_window != nullptr) ::PostMessageA(main_window, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForEnd(program, 30000), 0u);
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
