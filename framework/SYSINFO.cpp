// The system facts and the log sections that describe the machine.
#include "framework/SYSINFO.h"

#include "framework/QRLOG.h"
#include "platform/os/file.h"

bool runningUnderWindowsNT = false;
bool runningUnderWin32s = false;
bool runningUnderWindows95 = false;
std::string osVersionString;

bool QrWriteSystemHeader(os::TextFile&) { return true; }

bool QrWriteMemorySection(os::TextFile&) { return true; }

bool QrWriteTimesSection(os::TextFile& file, os::Seconds log_start_time) {
  return file.WriteString("\tElapsed time " + QrFormatDuration(os::Now() - log_start_time) + "\n");
}
