// The operating-system facts and version string, worked out once at program start.
#include "framework/SYSINFO.h"

#include <algorithm>
#include <cstring>

#include "platform/os/sysfacts.h"

namespace {

// Kept in plain storage, so that the values stay readable while the process's other objects
// are being destroyed (the log may write its header at exit).
char version_text[128];
// While this is false, QrReportsProcessFacts answers true whatever the Windows flags say.
bool has_packed_version = false;

}  // namespace

bool runningUnderWindowsNT = false;
bool runningUnderWin32s = false;
bool runningUnderWindows95 = false;
const char* osVersionString = version_text;

// 0x1DB10106 gives major 6, minor 1 and build 0x1DB1 = 7601; its top bit is clear, so the text is
// "Windows NT 6.1 Build 7601". With the top bit set, a major below 4 means Win32s and any other
// Windows 95.
QrSystemFacts QrDecodeVersion(std::uint32_t packed) {
  QrSystemFacts facts;
  facts.has_packed_version = true;
  facts.major = packed & 0xFF;
  facts.minor = (packed >> 8) & 0xFF;
  // The mask stops at 15 bits because the sixteenth is the platform bit tested next.
  facts.build = (packed >> 16) & 0x7FFF;
  const bool top_bit = (packed & 0x80000000u) != 0;
  facts.windows_nt = !top_bit;
  facts.win32s = top_bit && facts.major < 4;
  facts.windows95 = top_bit && facts.major >= 4;
  const char* name = facts.windows_nt  ? "Windows NT "
                     : facts.win32s    ? "Win32s "
                     : facts.windows95 ? "Windows 95 "
                                       : "Unknown OS ";
  facts.version_string = name + std::to_string(facts.major) + "." + std::to_string(facts.minor) +
                         " Build " + std::to_string(facts.build);
  return facts;
}

QrSystemFacts QrReadSystemFacts() {
  if (const auto packed = os::PackedVersion()) return QrDecodeVersion(*packed);
  // The three Windows flags and has_packed_version all stay false here.
  QrSystemFacts facts;
  const auto name = os::SystemNameAndRelease();
  facts.version_string = name ? *name : "Unknown OS 0.0 Build 0";
  return facts;
}

// The returned facts leave major, minor and build at 0, since only the text keeps them; passing
// them back still restores every process-wide value.
QrSystemFacts QrSetSystemFacts(const QrSystemFacts& facts) {
  QrSystemFacts previous;
  previous.has_packed_version = has_packed_version;
  previous.windows_nt = runningUnderWindowsNT;
  previous.win32s = runningUnderWin32s;
  previous.windows95 = runningUnderWindows95;
  previous.version_string = version_text;

  has_packed_version = facts.has_packed_version;
  runningUnderWindowsNT = facts.windows_nt;
  runningUnderWin32s = facts.win32s;
  runningUnderWindows95 = facts.windows95;
  // Text beyond 127 characters is cut, leaving room for the terminator. The buffer is overwritten
  // in place, so osVersionString stays valid.
  const std::size_t length = std::min(facts.version_string.size(), sizeof version_text - 1);
  std::memcpy(version_text, facts.version_string.data(), length);
  version_text[length] = '\0';
  return previous;
}

void QrWorkOutSystemFacts() {
  // The static's initializer runs once, so a later call does not undo values installed through
  // QrSetSystemFacts.
  static const bool worked_out = (QrSetSystemFacts(QrReadSystemFacts()), true);
  (void)worked_out;
}

bool QrReportsProcessFacts() { return runningUnderWindowsNT || !has_packed_version; }
