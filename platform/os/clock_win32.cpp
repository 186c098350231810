// The system's clock on Win32, read from the system itself: the run time's time() asks for the
// time zone at every call, which under Wine looks at the system's zone files each time and
// takes microseconds, where a save reads the clock for every thread it marks.
#include <windows.h>

#include "platform/os/clock.h"

namespace os {
namespace {

// A file time counts 100-nanosecond steps from 1601-01-01 00:00 UTC.
constexpr ULONGLONG kStepsPerSecond = 10000000;
constexpr ULONGLONG kStepsBefore1970 = 116444736000000000;

}  // namespace

Seconds SystemNow() {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER steps;
  steps.LowPart = now.dwLowDateTime;
  steps.HighPart = now.dwHighDateTime;
  return static_cast<Seconds>((steps.QuadPart - kStepsBefore1970) / kStepsPerSecond);
}

}  // namespace os
