// Processes on Win32: CreateProcessA with a console of the command's own, in the program's job;
// batch files in the command interpreter under rules that keep file names from running anything.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/os/process.h"

namespace os {

// The start-up block the command gets is all zero but its size: 68 bytes on 32-bit Windows.
static_assert(sizeof(void*) != 4 || sizeof(STARTUPINFOA) == 68);

namespace {

// The job that every command runs in, so that none outlives the program, however the program
// ends (End task too): the job's one handle is the program's, the system closes it when the
// program is gone, and closing it ends what still runs in the job, what a command started
// itself included. Null when the system gives none.
HANDLE CommandJob() {
  static const HANDLE job = [] {
    HANDLE made = ::CreateJobObjectA(nullptr, nullptr);
    if (made == nullptr) return made;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
    ZeroMemory(&limits, sizeof limits);
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!::SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits,
                                   sizeof limits)) {
      ::CloseHandle(made);
      return HANDLE{nullptr};
    }
    return made;
  }();
  return job;
}

// Where the program's text ends in a command line, and the file that the system runs for it
// (empty when there is none).
struct ProgramOfLine {
  std::size_t end = 0;
  std::string file;
};

bool IsFile(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The file for the program `name` as CreateProcessA looks for one: ".exe" added to a name
// without an extension, searched for where programs are searched for.
std::string SearchProgram(const std::string& name) {
  char found[MAX_PATH];
  const DWORD length = ::SearchPathA(nullptr, name.c_str(), ".exe", sizeof found, found, nullptr);
  if (length == 0 || length >= sizeof found || !IsFile(found)) return "";
  return std::string(found, length);
}

// The program of `command_line` as CreateProcessA finds it: a quoted first word; otherwise the
// shortest run of words that names a program (a path with blanks may go unquoted), or the first
// word when none does.
ProgramOfLine FindProgram(const std::string& command_line) {
  ProgramOfLine program;
  const std::size_t start = command_line.find_first_not_of(" \t");
  if (start == std::string::npos) return program;
  if (command_line[start] == '"') {
    const std::size_t close = command_line.find('"', start + 1);
    const std::size_t name_end = close == std::string::npos ? command_line.size() : close;
    program.end = close == std::string::npos ? command_line.size() : close + 1;
    program.file = SearchProgram(command_line.substr(start + 1, name_end - start - 1));
    return program;
  }
  const std::size_t first_end =
      std::min(command_line.find_first_of(" \t", start), command_line.size());
  for (std::size_t end = first_end;; end = command_line.find_first_of(" \t", end + 1)) {
    if (end == std::string::npos) end = command_line.size();
    program.file = SearchProgram(command_line.substr(start, end - start));
    if (!program.file.empty()) {
      program.end = end;
      return program;
    }
    if (end == command_line.size()) break;
  }
  program.end = first_end;
  return program;
}

bool IsBatchProgram(const ProgramOfLine& program) {
  return !program.file.empty() && HasBatchExtension(program.file);
}

// Wine's cmd.exe expands a batch file's substituted arguments once more.
bool RunsUnderWine() {
  static const bool wine =
      ::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
  return wine;
}

// The system's command interpreter, which runs batch files; empty when the system directory is
// unknown.
std::string CommandInterpreter() {
  char directory[MAX_PATH];
  const UINT length = ::GetSystemDirectoryA(directory, sizeof directory);
  if (length == 0 || length >= sizeof directory) return "";
  return std::string(directory, length) + "\\cmd.exe";
}

// The interpreter's command line for a batch file's `command_line`: no AutoRun commands (/d),
// the extensions that the escaped percent signs need (/e:on), no delayed expansion of ! in
// file names (/v:off), and the whole line in one pair of quotes that /s takes off again. The
// program is quoted, so that a path with blanks or & in it stays one program.
std::string BatchInterpreterLine(const std::string& interpreter, const std::string& command_line,
                                 const ProgramOfLine& program) {
  std::string text = command_line.substr(0, program.end);
  text.erase(0, text.find_first_not_of(" \t"));
  if (text.front() != '"') text = "\"" + text + "\"";
  return "\"" + interpreter + "\" /d /e:on /v:off /s /c \"" + text +
         command_line.substr(program.end) + "\"";
}

}  // namespace

bool RunsBatchFile(const std::string& command, BatchExpansions& expansions) {
  if (!IsBatchProgram(FindProgram(command))) return false;
  expansions = RunsUnderWine() ? BatchExpansions::kTwice : BatchExpansions::kOnce;
  return true;
}

bool StartProcess(const std::string& command_line, bool, ProcessHandles& handles) {
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info;
  ZeroMemory(&info, sizeof info);
  // A batch file runs in the interpreter under rules of ours rather than the system's.
  std::string interpreter;
  std::string text = command_line;
  if (const ProgramOfLine program = FindProgram(command_line); IsBatchProgram(program)) {
    interpreter = CommandInterpreter();
    if (!interpreter.empty()) text = BatchInterpreterLine(interpreter, command_line, program);
  }
  // CreateProcessA may write to the command line, so it gets a copy of its own.
  std::vector<char> line(text.begin(), text.end());
  line.push_back('\0');
  // Suspended until it is in the job, so that nothing it starts escapes the job.
  HANDLE job = CommandJob();
  const DWORD flags = CREATE_NEW_CONSOLE | (job != nullptr ? CREATE_SUSPENDED : 0);
  if (!::CreateProcessA(interpreter.empty() ? nullptr : interpreter.c_str(), line.data(), nullptr,
                        nullptr, FALSE, flags, nullptr, nullptr, &startup, &info))
    return false;
  if (job != nullptr) {
    // A program that runs in a job of its own that allows no other (older systems) still runs
    // its commands, as before, only without the job.
    ::AssignProcessToJobObject(job, info.hProcess);
    if (::ResumeThread(info.hThread) == static_cast<DWORD>(-1)) {
      const DWORD error = ::GetLastError();
      ::TerminateProcess(info.hProcess, 1);
      ::CloseHandle(info.hThread);
      ::CloseHandle(info.hProcess);
      ::SetLastError(error);
      return false;
    }
  }
  handles.process = reinterpret_cast<std::intptr_t>(info.hProcess);
  handles.thread = reinterpret_cast<std::intptr_t>(info.hThread);
  return true;
}

namespace {

// Paints what needs painting. Only paint messages are taken: input or a close request handled
// here would run inside whatever operation is waiting.
void PaintWindows() {
  MSG msg;
  for (int i = 0; i < 256 && ::PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
    ::DispatchMessageA(&msg);
}

}  // namespace

std::uint32_t WaitForProcess(ProcessHandles& handles, std::uint32_t limit_ms) {
  HANDLE process = reinterpret_cast<HANDLE>(handles.process);
  const DWORD start = ::GetTickCount();
  for (;;) {
    DWORD remaining = INFINITE;
    if (limit_ms != kNoTimeLimit) {
      const DWORD spent = ::GetTickCount() - start;
      remaining = spent >= limit_ms ? 0 : limit_ms - spent;
    }
    const DWORD result = ::MsgWaitForMultipleObjects(1, &process, FALSE, remaining, QS_PAINT);
    if (result != WAIT_OBJECT_0 + 1) return result;
    PaintWindows();
  }
}

bool GetExitStatus(const ProcessHandles& handles, std::uint32_t& status) {
  DWORD code = 0;
  if (!::GetExitCodeProcess(reinterpret_cast<HANDLE>(handles.process), &code)) return false;
  status = code;
  return true;
}

bool EndProcess(ProcessHandles& handles) {
  HANDLE process = reinterpret_cast<HANDLE>(handles.process);
  if (!::TerminateProcess(process, 1)) return false;
  // Ending is asynchronous; the files the process held are free once it is gone.
  return ::WaitForSingleObject(process, 10000) != WAIT_FAILED;
}

bool CloseThreadHandle(ProcessHandles& handles) {
  return ::CloseHandle(reinterpret_cast<HANDLE>(handles.thread)) != 0;
}

bool CloseProcessHandle(ProcessHandles& handles) {
  return ::CloseHandle(reinterpret_cast<HANDLE>(handles.process)) != 0;
}

void YieldTimeSlice() { ::Sleep(0); }

}  // namespace os
