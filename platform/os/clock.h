// Wall-clock time in whole seconds, read through one function that tests can replace, and its
// local calendar dates. Always 64 bits, whatever width the system's time_t has.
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

// The moment local midnight begins the day `day` of month `month` of `year` (both from 1;
// values out of range carry into the next unit, as mktime does). `date_year` is the year the
// date comes to. False when the system cannot represent it. Safe to call from any thread.
bool LocalMidnight(std::int64_t year, std::int64_t month, std::int64_t day, Seconds& time,
                   std::int64_t& date_year);

// Replaces the clock; nullptr restores the system's. Returns the previous one.
using ClockFunction = Seconds (*)();
ClockFunction SetClock(ClockFunction clock);

}  // namespace os
