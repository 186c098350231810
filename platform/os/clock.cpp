// The settable clock.
#include "platform/os/clock.h"

#include <ctime>

namespace os {
namespace {

Seconds SystemClock() { return static_cast<Seconds>(std::time(nullptr)); }

ClockFunction current_clock = SystemClock;

}  // namespace

Seconds Now() { return current_clock(); }

ClockFunction SetClock(ClockFunction clock) {
  ClockFunction previous = current_clock;
  current_clock = clock != nullptr ? clock : SystemClock;
  return previous;
}

}  // namespace os
