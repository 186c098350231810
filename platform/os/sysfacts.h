// Facts about the system and the running process, for the report that opens the log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/os/error.h"

namespace os {

// The version number packed as Win32's GetVersion packs it: major version in the lowest byte,
// minor version in the next, the build number in the 15 bits below the top bit, which is set on
// the systems that are not NT. Absent on a system that has no such number.
std::optional<std::uint32_t> PackedVersion();

// The system's own name and release ("Linux 6.1.0"), where there is no packed version.
std::optional<std::string> SystemNameAndRelease();

// The product version of the program's own file, as its version resource gives it.
struct ProductVersion {
  std::uint32_t most_significant;
  std::uint32_t least_significant;
};
std::optional<ProductVersion> ProgramProductVersion();

// A directory the system names: found, not found (LastError() says why), or one this system
// does not have.
enum class DirectoryFact { kFound, kFailed, kNone };
DirectoryFact GetSystemDir(std::string& dir);
DirectoryFact GetWindowsDir(std::string& dir);

struct KeyboardFacts {
  int type;
  int subtype;
  int function_keys;
};
std::optional<KeyboardFacts> Keyboard();

// What the system says of its processors and its address space; each field is absent where
// the system has no counterpart.
struct ProcessorFacts {
  std::optional<std::uint32_t> type;
  std::uint64_t active_mask = 0;
  std::uint32_t count = 0;
  std::optional<std::uint32_t> oem_id;
  std::optional<std::uint64_t> min_address;
  std::optional<std::uint64_t> max_address;
  std::uint64_t page_size = 0;
  std::uint64_t allocation_granularity = 0;
};
std::optional<ProcessorFacts> Processor();

struct ScreenFacts {
  int width;
  int height;
  bool mouse_present;
  int mouse_buttons;
  bool buttons_swapped;
  bool pen_windows;
  bool debug_windows;
};
std::optional<ScreenFacts> Screen();

// What the process was started with, each only when it was given.
struct StartupFacts {
  std::optional<std::string> desktop_name;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> position;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> size;
};
StartupFacts Startup();

// Memory as the system reports it, in bytes; each pair is available, then total.
struct MemoryPair {
  std::int64_t available;
  std::int64_t total;
};
struct MemoryFacts {
  std::int64_t load_percent;
  MemoryPair physical;
  std::optional<MemoryPair> pagefile;
  std::optional<MemoryPair> virtual_memory;
};
std::optional<MemoryFacts> Memory();

// The processor time the process has used, in whole seconds.
struct ProcessTimes {
  std::int64_t kernel_seconds;
  std::int64_t user_seconds;
};
std::optional<ProcessTimes> GetProcessTimes();

}  // namespace os
