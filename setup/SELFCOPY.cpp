// The setup program's copy in the temporary directory, which does the removing.
#include "setup/SELFCOPY.h"

#include "setup/PRODUCT.h"
#include "setup/SETUPARG.h"
#include "setup/toolkit/files.h"
#include "setup/toolkit/resource_ids.h"
#include "setup/toolkit/texts.h"

namespace setup {
namespace {

const char kCopyDirectoryPrefix[] = "nimbrel-uninstall-";
// Long enough for a program to end after it started its copy; not so long that a hung one
// keeps the user waiting without a word.
const DWORD kLongestWait = 30000;

std::string ThisProgram() {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
  return length > 0 && length < sizeof path ? std::string(path) : std::string();
}

std::string TemporaryDirectory() {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetTempPathA(sizeof path, path);
  return length > 0 && length < sizeof path ? WithBackslash(path) : std::string();
}

// A directory of the copy's own, made afresh: the program loads some system libraries from its
// own directory first, so it must never run from one that something else put files in.
std::string NewCopyDirectory(const std::string& temporary) {
  const std::string base =
      temporary + kCopyDirectoryPrefix + std::to_string(::GetCurrentProcessId());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string directory = attempt == 0 ? base : base + "-" + std::to_string(attempt);
    if (::CreateDirectoryA(directory.c_str(), nullptr)) return directory;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return std::string();
}

bool Refuse(DWORD error) {
  ShowSetupError(nullptr, FormatText(IDS_CANNOT_START_REMOVAL, SystemErrorText(error)));
  return false;
}

}  // namespace

std::string ThisProgramDirectory() { return WithBackslash(DirectoryOf(ThisProgram())); }

bool HandOverToTemporaryCopy(const std::string& installed_directory) {
  const std::string temporary = TemporaryDirectory();
  const std::string program = ThisProgram();
  if (temporary.empty() || program.empty()) return Refuse(::GetLastError());
  const std::string directory = NewCopyDirectory(temporary);
  if (directory.empty()) return Refuse(::GetLastError());
  const std::string copy = directory + "\\" + kSetupProgramName;
  if (!::CopyFileA(program.c_str(), copy.c_str(), TRUE)) return Refuse(::GetLastError());
  std::string installed = installed_directory;
  if (installed.size() > 3 && installed.back() == '\\') installed.pop_back();
  std::string line = UninstallCommandLine(copy, installed, ::GetCurrentProcessId());
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessA(copy.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        temporary.c_str(), &startup, &process))
    return Refuse(::GetLastError());
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

void WaitForProcess(DWORD id) {
  if (id == 0) return;
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, id);
  if (process == nullptr) return;
  ::WaitForSingleObject(process, kLongestWait);
  ::CloseHandle(process);
}

void ClearTemporaryCopies() {
  const std::string temporary = TemporaryDirectory();
  if (temporary.empty()) return;
  const std::string own = WithBackslash(DirectoryOf(ThisProgram()));
  for (const std::string& name : NamesIn(temporary)) {
    const std::string directory = temporary + name;
    if (name.rfind(kCopyDirectoryPrefix, 0) != 0 || !IsDirectory(directory) ||
        WithBackslash(directory) == own)
      continue;
    RemoveFile(directory + "\\" + kSetupProgramName);
    ::RemoveDirectoryA(directory.c_str());
  }
}

void RemoveThisCopyLater() {
  const std::string program = ThisProgram();
  ::MoveFileExA(program.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  ::MoveFileExA(DirectoryOf(program).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

}  // namespace setup
