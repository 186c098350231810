// System facts on POSIX: what has a counterpart of the Win32 facts (release, processors, page
// size, memory, process times); the rest is absent.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/os/sysfacts.h"
#include "resources/version.h"

namespace os {
namespace {

// Reads a small system file into `buffer` without allocating: the memory report may be
// written while the program is short of memory.
bool ReadSmallFile(const char* path, char* buffer, std::size_t size) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::size_t filled = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer + filled, size - 1 - filled);
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
    if (filled == size - 1) break;
  }
  ::close(fd);
  buffer[filled] = '\0';
  return filled > 0;
}

// The value of a "Name:   123 kB" line of /proc/meminfo, in bytes.
std::optional<std::int64_t> MeminfoBytes(const char* text, const char* name) {
  const char* at = std::strstr(text, name);
  if (at == nullptr) return std::nullopt;
  return std::strtoll(at + std::strlen(name), nullptr, 10) * 1024;
}

// The address-space limit and what the process has mapped of it, when a limit is set.
std::optional<MemoryPair> AddressSpace() {
  rlimit limit;
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  char statm[256];
  if (!ReadSmallFile("/proc/self/statm", statm, sizeof statm)) return std::nullopt;
  const std::int64_t mapped = std::strtoll(statm, nullptr, 10) * ::sysconf(_SC_PAGESIZE);
  const auto total = static_cast<std::int64_t>(limit.rlim_cur);
  return MemoryPair{total > mapped ? total - mapped : 0, total};
}

std::uint64_t ActiveProcessorMask() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  std::uint64_t mask = 0;
  for (int cpu = 0; cpu < 64; ++cpu)
    if (CPU_ISSET(cpu, &set)) mask |= std::uint64_t{1} << cpu;
  return mask;
}

}  // namespace

std::optional<std::uint32_t> PackedVersion() { return std::nullopt; }

std::optional<std::string> SystemNameAndRelease() {
  utsname names;
  if (::uname(&names) != 0) return std::nullopt;
  return std::string(names.sysname) + " " + names.release;
}

std::optional<ProductVersion> ProgramProductVersion() {
  // No version resource here: the numbers it would carry are compiled in.
  return ProductVersion{(NIMBREL_VERSION_MAJOR << 16) | NIMBREL_VERSION_MINOR,
                        (NIMBREL_VERSION_PATCH << 16) | NIMBREL_VERSION_BUILD};
}

DirectoryFact GetSystemDir(std::string&) { return DirectoryFact::kNone; }

DirectoryFact GetWindowsDir(std::string&) { return DirectoryFact::kNone; }

std::optional<KeyboardFacts> Keyboard() { return std::nullopt; }

std::optional<ProcessorFacts> Processor() {
  ProcessorFacts facts;
  facts.active_mask = ActiveProcessorMask();
  facts.count = static_cast<std::uint32_t>(::sysconf(_SC_NPROCESSORS_ONLN));
  facts.page_size = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  // Mappings are placed on page boundaries.
  facts.allocation_granularity = facts.page_size;
  return facts;
}

std::optional<ScreenFacts> Screen() { return std::nullopt; }

StartupFacts Startup() { return {}; }

std::optional<MemoryFacts> Memory() {
  char meminfo[8192];
  if (!ReadSmallFile("/proc/meminfo", meminfo, sizeof meminfo)) return std::nullopt;
  const auto total = MeminfoBytes(meminfo, "MemTotal:");
  const auto available = MeminfoBytes(meminfo, "MemAvailable:");
  if (!total || !available || *total <= 0) return std::nullopt;
  MemoryFacts facts;
  facts.load_percent = (*total - *available) * 100 / *total;
  facts.physical = {*available, *total};
  const auto swap_total = MeminfoBytes(meminfo, "SwapTotal:");
  const auto swap_free = MeminfoBytes(meminfo, "SwapFree:");
  if (swap_total && swap_free) facts.pagefile = MemoryPair{*swap_free, *swap_total};
  facts.virtual_memory = AddressSpace();
  return facts;
}

std::optional<ProcessTimes> GetProcessTimes() {
  rusage usage;
  if (::getrusage(RUSAGE_SELF, &usage) != 0) return std::nullopt;
  return ProcessTimes{usage.ru_stime.tv_sec, usage.ru_utime.tv_sec};
}

}  // namespace os
