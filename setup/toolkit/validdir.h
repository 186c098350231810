// Whether a text names a directory that setup can install into.
#pragma once

#include <string>

namespace setup {

// A full path on a drive below its root ("C:\Apps\News", a trailing backslash allowed) whose
// every part is a name Windows accepts, with room left for the files that go into it.
bool IsUsableDirectory(const std::string& directory);
// One part of a path: a name Windows accepts for a file or directory, not "." or "..", not
// ending in a dot or a blank, and no device name.
bool IsUsableName(const std::string& part);

}  // namespace setup
