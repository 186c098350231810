// Whether a text names a directory that setup can install into.
#pragma once

#include <string>

namespace setup {

// A full path on a drive ("C:\Apps\News", a trailing backslash allowed) whose every part is a
// name Windows accepts, with room left for the files that go into it.
bool IsUsableDirectory(const std::string& directory);

}  // namespace setup
