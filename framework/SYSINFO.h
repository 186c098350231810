// What the program knows of the system it runs on, and the sections of the log that describe it.
#pragma once

#include <string>

#include "platform/os/clock.h"

namespace os {
class TextFile;
}

extern bool runningUnderWindowsNT;
extern bool runningUnderWin32s;
extern bool runningUnderWindows95;
extern std::string osVersionString;

// The log's header, written once per run when the log file is created.
bool QrWriteSystemHeader(os::TextFile& file);
// The memory section, written at the end of every write of the log.
bool QrWriteMemorySection(os::TextFile& file);
// The times section, written last in every write of the log.
bool QrWriteTimesSection(os::TextFile& file, os::Seconds log_start_time);
