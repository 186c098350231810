// Processes on Win32: CreateProcessA with a console of the command's own, in the program's job.
#include <windows.h>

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

}  // namespace

bool StartProcess(const std::string& command_line, bool, ProcessHandles& handles) {
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info;
  ZeroMemory(&info, sizeof info);
  // CreateProcessA may write to the command line, so it gets a copy of its own.
  std::vector<char> line(command_line.begin(), command_line.end());
  line.push_back('\0');
  // Suspended until it is in the job, so that nothing it starts escapes the job.
  HANDLE job = CommandJob();
  const DWORD flags = CREATE_NEW_CONSOLE | (job != nullptr ? CREATE_SUSPENDED : 0);
  if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                        &startup, &info))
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
