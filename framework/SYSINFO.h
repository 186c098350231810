// What the program knows of the system it runs on, and the sections of the log that describe it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/clock.h"

namespace os {
class TextFile;
}

// Worked out once, at program start, before any other object of the program exists.
extern bool runningUnderWindowsNT;
extern bool runningUnderWin32s;
extern bool runningUnderWindows95;
// "Windows NT 6.1 Build 7601" and the like; on a system that is not Windows, its own name and
// release ("Linux 6.1.0").
extern const char* osVersionString;

// The operating-system facts behind the values above.
struct QrSystemFacts {
  bool has_packed_version = false;
  unsigned major = 0;
  unsigned minor = 0;
  unsigned build = 0;
  bool windows_nt = false;
  bool win32s = false;
  bool windows95 = false;
  std::string version_string;
};

// The facts that a version number packed as Win32's GetVersion packs it carries.
QrSystemFacts QrDecodeVersion(std::uint32_t packed);
// The facts of the system the program runs on.
QrSystemFacts QrReadSystemFacts();
// Makes `facts` the process-wide values and returns the ones before (tests pretend to run on
// other systems with it).
QrSystemFacts QrSetSystemFacts(const QrSystemFacts& facts);
// Sets the process-wide values from the running system, on its first call only. The log calls
// it before it is itself made.
void QrWorkOutSystemFacts();
// Whether the processor, memory and process-time facts are reported: Windows gives them only
// under NT, other systems whenever they have them.
bool QrReportsProcessFacts();

// The log's header, written once per run when the log file is created.
bool QrWriteSystemHeader(os::TextFile& file);
// The memory section, written at the end of every write of the log.
bool QrWriteMemorySection(os::TextFile& file);
// The times section, written last in every write of the log.
bool QrWriteTimesSection(os::TextFile& file, os::Seconds log_start_time);
