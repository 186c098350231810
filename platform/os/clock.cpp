// The settable clock.
#include "platform/os/clock.h"

#include <ctime>

namespace os {
namespace {

ClockFunction current_clock = SystemNow;

}  // namespace

Seconds Now() { return current_clock(); }

bool LocalDate(Seconds time, int& year, int& month, int& day) {
  const std::time_t value = static_cast<std::time_t>(time);
  std::tm parts{};
#ifdef _WIN32
  if (localtime_s(&parts, &value) != 0) return false;
#else
  if (localtime_r(&value, &parts) == nullptr) return false;
#endif
  year = parts.tm_year + 1900;
  month = parts.tm_mon + 1;
  day = parts.tm_mday;
  return true;
}

ClockFunction SetClock(ClockFunction clock) {
  ClockFunction previous = current_clock;
  current_clock = clock != nullptr ? clock : SystemNow;
  return previous;
}

}  // namespace os
