// Processes on Win32: CreateProcessA with a console of the command's own.
#include <windows.h>

#include <vector>

#include "platform/os/process.h"

namespace os {

// The start-up block the command gets is all zero but its size: 68 bytes on 32-bit Windows.
static_assert(sizeof(void*) != 4 || sizeof(STARTUPINFOA) == 68);

bool StartProcess(const std::string& command_line, bool, ProcessHandles& handles) {
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info;
  ZeroMemory(&info, sizeof info);
  // CreateProcessA may write to the command line, so it gets a copy of its own.
  std::vector<char> line(command_line.begin(), command_line.end());
  line.push_back('\0');
  if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                        nullptr, &startup, &info))
    return false;
  handles.process = reinterpret_cast<std::intptr_t>(info.hProcess);
  handles.thread = reinterpret_cast<std::intptr_t>(info.hThread);
  return true;
}

std::uint32_t WaitForProcess(ProcessHandles& handles) {
  return ::WaitForSingleObject(reinterpret_cast<HANDLE>(handles.process), INFINITE);
}

bool CloseThreadHandle(ProcessHandles& handles) {
  return ::CloseHandle(reinterpret_cast<HANDLE>(handles.thread)) != 0;
}

bool CloseProcessHandle(ProcessHandles& handles) {
  return ::CloseHandle(reinterpret_cast<HANDLE>(handles.process)) != 0;
}

void YieldTimeSlice() { ::Sleep(0); }

}  // namespace os
