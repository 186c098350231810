// The settable clock and local dates, with 64-bit time on every target: the Win32 run time's
// time_t is 32 bits wide and ends in January 2038, its _time64 family does not.
#include "platform/os/clock.h"

#include <climits>
#include <ctime>

namespace os {
namespace {

#ifndef _WIN32
static_assert(sizeof(std::time_t) >= 8, "dates after 2038 need a 64-bit time_t");
#endif

ClockFunction current_clock = SystemNow;

// Whether a value fits the int fields of std::tm.
bool FitsInt(std::int64_t value) { return value >= INT_MIN && value <= INT_MAX; }

}  // namespace

Seconds Now() { return current_clock(); }

bool LocalDate(Seconds time, int& year, int& month, int& day) {
  std::tm parts{};
#ifdef _WIN32
  const __time64_t value = time;
  if (_localtime64_s(&parts, &value) != 0) return false;
#else
  const std::time_t value = static_cast<std::time_t>(time);
  if (localtime_r(&value, &parts) == nullptr) return false;
#endif
  year = parts.tm_year + 1900;
  month = parts.tm_mon + 1;
  day = parts.tm_mday;
  return true;
}

bool LocalMidnight(std::int64_t year, std::int64_t month, std::int64_t day, Seconds& time,
                   std::int64_t& date_year) {
  if (!FitsInt(year - 1900) || !FitsInt(month - 1) || !FitsInt(day)) return false;
  std::tm parts{};
  parts.tm_year = static_cast<int>(year - 1900);
  parts.tm_mon = static_cast<int>(month - 1);
  parts.tm_mday = static_cast<int>(day);
  parts.tm_isdst = -1;
#ifdef _WIN32
  const __time64_t result = _mktime64(&parts);
#else
  const std::time_t result = std::mktime(&parts);
#endif
  if (result == -1) return false;
  time = static_cast<Seconds>(result);
  date_year = static_cast<std::int64_t>(parts.tm_year) + 1900;
  return true;
}

ClockFunction SetClock(ClockFunction clock) {
  ClockFunction previous = current_clock;
  current_clock = clock != nullptr ? clock : SystemNow;
  return previous;
}

}  // namespace os
