// The list of the files setup put in a directory, kept beside them so that exactly those can be
// removed again: ANSI text with CR LF line ends, a comment line starting with ';', and every
// other line a path relative to the list's directory.
#pragma once

#include <string>
#include <vector>

namespace setup {

// Reads the list at `path`. Lines that are not a path safely inside the list's directory are
// left out, so that no list can name a file elsewhere. False when it cannot be read.
bool ReadFileList(const std::string& path, std::vector<std::string>& files);
// Writes the list at `path` whole, through a new file moved into place. False with the failed
// call's error when it cannot.
bool WriteFileList(const std::string& path, const std::vector<std::string>& files);
// The earlier list's files that `later` does not name, then `later`'s, each once.
std::vector<std::string> MergedFileList(const std::vector<std::string>& earlier,
                                        const std::vector<std::string>& later);
// `path` relative to `directory` (ending in a backslash); empty when it is not inside it.
std::string RelativePath(const std::string& path, const std::string& directory);

}  // namespace setup
