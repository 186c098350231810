// Removing Nimbrel runs from a copy of the setup program in the temporary directory: a running
// program cannot remove itself or the directory it is in.
#pragma once

#include <windows.h>

#include <string>

namespace setup {

// The directory this program is in, ending in a backslash.
std::string ThisProgramDirectory();
// Copies this program into a directory of its own under the temporary directory and starts the
// copy to remove Nimbrel from `installed_directory`. False, after saying why in a box, when it
// cannot.
bool HandOverToTemporaryCopy(const std::string& installed_directory);
// Waits a while for the process `id` to end (0: none): the installed copy, which must be gone
// before its file can be removed.
void WaitForProcess(DWORD id);
// Removes the copies that earlier removals left in the temporary directory.
void ClearTemporaryCopies();
// Asks the system to remove this copy when it next starts, where the user may ask that; the
// next run of setup clears it otherwise.
void RemoveThisCopyLater();

}  // namespace setup
