// System facts on Win32: the version, the system's directories and metrics, memory and times.
#include <windows.h>

#include <vector>

#include "platform/os/sysfacts.h"

namespace os {
namespace {

// A directory getter of the GetSystemDirectoryA kind: the length written, the size needed
// when the buffer is too small, or 0 on failure.
using DirectoryGetter = UINT(WINAPI*)(LPSTR buffer, UINT size);

// Repeats the call until the path fits. A length below the buffer's size is that of the whole path
// without its null; a larger one is the size needed, so the buffer grows and the getter is asked
// again. From the first 261 bytes, an answer of 300 leads to a second try with 301.
DirectoryFact GetDirectory(DirectoryGetter getter, std::string& dir) {
  std::vector<char> buffer(MAX_PATH + 1);
  for (;;) {
    const UINT length = getter(buffer.data(), static_cast<UINT>(buffer.size()));
    if (length == 0) return DirectoryFact::kFailed;
    if (length < buffer.size()) {
      dir.assign(buffer.data(), length);
      return DirectoryFact::kFound;
    }
    buffer.resize(length + 1);
  }
}

// A FILETIME counts units of 100 nanoseconds, 10,000,000 to the second, split into two 32-bit
// halves. The division drops the fraction: 25,000,000 units give 2 seconds.
std::int64_t FileTimeSeconds(const FILETIME& time) {
  ULARGE_INTEGER value;
  value.LowPart = time.dwLowDateTime;
  value.HighPart = time.dwHighDateTime;
  return static_cast<std::int64_t>(value.QuadPart / 10000000u);
}

std::uint64_t Address(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

}  // namespace

// From Windows 8.1 on, GetVersion goes no higher than the newest version that the program's
// manifest declares support for, so this can be lower than the real one.
std::optional<std::uint32_t> PackedVersion() { return ::GetVersion(); }

std::optional<std::string> SystemNameAndRelease() { return std::nullopt; }

std::optional<ProductVersion> ProgramProductVersion() {
  char path[MAX_PATH + 1];
  const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
  // A length equal to the buffer's size means that the path was cut short, and a cut path could
  // name another file.
  if (length == 0 || length >= sizeof path) return std::nullopt;
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(path, &ignored);
  if (size == 0) return std::nullopt;
  std::vector<char> info(size);
  if (!::GetFileVersionInfoA(path, 0, size, info.data())) return std::nullopt;
  void* fixed = nullptr;
  UINT fixed_size = 0;
  char root[] = "\\";
  // The root block "\" is the fixed part of the version resource. The pointer returned leads into
  // info, so the numbers are copied out while info still exists.
  if (!::VerQueryValueA(info.data(), root, &fixed, &fixed_size) ||
      fixed_size < sizeof(VS_FIXEDFILEINFO))
    return std::nullopt;
  const auto* file_info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
  return ProductVersion{file_info->dwProductVersionMS, file_info->dwProductVersionLS};
}

DirectoryFact GetSystemDir(std::string& dir) { return GetDirectory(::GetSystemDirectoryA, dir); }

DirectoryFact GetWindowsDir(std::string& dir) { return GetDirectory(::GetWindowsDirectoryA, dir); }

std::optional<KeyboardFacts> Keyboard() {
  return KeyboardFacts{::GetKeyboardType(0), ::GetKeyboardType(1), ::GetKeyboardType(2)};
}

std::optional<ProcessorFacts> Processor() {
  SYSTEM_INFO info;
  ::GetSystemInfo(&info);
  ProcessorFacts facts;
  facts.type = info.dwProcessorType;
  facts.active_mask = info.dwActiveProcessorMask;
  facts.count = info.dwNumberOfProcessors;
  // This field shares its storage with the processor architecture, so on current systems it tells
  // the architecture rather than a manufacturer.
  facts.oem_id = info.dwOemId;
  facts.min_address = Address(info.lpMinimumApplicationAddress);
  facts.max_address = Address(info.lpMaximumApplicationAddress);
  facts.page_size = info.dwPageSize;
  facts.allocation_granularity = info.dwAllocationGranularity;
  return facts;
}

std::optional<ScreenFacts> Screen() {
  ScreenFacts facts;
  // These two metrics cover the primary monitor only, in pixels.
  facts.width = ::GetSystemMetrics(SM_CXSCREEN);
  facts.height = ::GetSystemMetrics(SM_CYSCREEN);
  facts.mouse_present = ::GetSystemMetrics(SM_MOUSEPRESENT) != 0;
  facts.mouse_buttons = ::GetSystemMetrics(SM_CMOUSEBUTTONS);
  facts.buttons_swapped = ::GetSystemMetrics(SM_SWAPBUTTON) != 0;
  facts.pen_windows = ::GetSystemMetrics(SM_PENWINDOWS) != 0;
  facts.debug_windows = ::GetSystemMetrics(SM_DEBUG) != 0;
  return facts;
}

StartupFacts Startup() {
  STARTUPINFOA info;
  info.cb = sizeof info;
  ::GetStartupInfoA(&info);
  StartupFacts facts;
  if (info.lpDesktop != nullptr && info.lpDesktop[0] != '\0') facts.desktop_name = info.lpDesktop;
  // The position and size fields mean something only when their flag is set, so without it the
  // fact stays absent.
  if (info.dwFlags & STARTF_USEPOSITION) facts.position = {info.dwX, info.dwY};
  if (info.dwFlags & STARTF_USESIZE) facts.size = {info.dwXSize, info.dwYSize};
  return facts;
}

std::optional<MemoryFacts> Memory() {
  // The extended call: the plain one overflows its 32-bit fields on machines with more than
  // 4 GB and then reports nonsense.
  MEMORYSTATUSEX status;
  // The call fails unless the structure's length is set beforehand.
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) return std::nullopt;
  auto pair = [](DWORDLONG available, DWORDLONG total) {
    return MemoryPair{static_cast<std::int64_t>(available), static_cast<std::int64_t>(total)};
  };
  // The page-file figures are commit limits, which count physical memory as well as the page
  // files; the virtual ones concern this process's own address space.
  return MemoryFacts{status.dwMemoryLoad, pair(status.ullAvailPhys, status.ullTotalPhys),
                     pair(status.ullAvailPageFile, status.ullTotalPageFile),
                     pair(status.ullAvailVirtual, status.ullTotalVirtual)};
}

std::optional<ProcessTimes> GetProcessTimes() {
  FILETIME creation, exit, kernel, user;
  // The call needs room for all four times, though only the last two are used. Those add up the
  // time of all the process's threads, so they can exceed the time elapsed.
  if (!::GetProcessTimes(::GetCurrentProcess(), &creation, &exit, &kernel, &user))
    return std::nullopt;
  return ProcessTimes{FileTimeSeconds(kernel), FileTimeSeconds(user)};
}

}  // namespace os
