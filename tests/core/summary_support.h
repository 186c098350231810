// What tests compare of a read summary: every newsgroup's counts and every thread.
#pragma once

#include <string>

#include "app/GRPSUMM.h"

namespace test {

// Every newsgroup's counts and every thread, as the thread window and the save see them.
std::string Describe(const QrGroupSummaryList& list);

}  // namespace test
