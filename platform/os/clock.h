// Wall-clock time in whole seconds, read through one function that tests can replace.
#pragma once

#include <cstdint>

namespace os {

using Seconds = std::int64_t;

// Seconds since 1970-01-01 00:00 UTC.
Seconds Now();
// The same from the system's clock, which Now() reads unless a test replaced it.
Seconds SystemNow();

// The local calendar date of `time` (month and day from 1); false when the system cannot
// represent it. Safe to call from any thread.
bool LocalDate(Seconds time, int& year, int& month, int& day);

// Replaces the clock; nullptr restores the system's. Returns the previous one.
using ClockFunction = Seconds (*)();
ClockFunction SetClock(ClockFunction clock);

}  // namespace os
