// Reads what the process's log writes, one write at a time.
#pragma once

#include <string>

namespace test {

// Writes the process's log (brief, "QrLog.txt" in the test home) and returns what this write
// added to the file.
std::string WriteLogAndReadAddition(bool detailed = false);

// The entries gathered since the last call, rendered as a brief write would render them, with
// the header and the sections that close a write left out.
std::string TakeLoggedLines(bool detailed = false);

}  // namespace test
