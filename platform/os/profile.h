// The text of the POSIX settings store's profile file: "[Section]" lines, and "name=value"
// lines under them, read and written without touching a file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace os {

struct ProfileEntry {
  std::string section;
  std::string name;
  std::string value;

  bool operator==(const ProfileEntry&) const = default;
};

// The entries of a profile file's text, in file order. A line is a section header when it is
// "[", the section and "]" with no "=" in it; any other line with a "=" under a header is an
// entry, named by what comes before its first "=". Other lines are ignored.
std::vector<ProfileEntry> ParseProfile(std::string_view text);
// The text of a profile file holding `entries`: each section once, in the order of its first
// entry, with its entries in their order. CR LF line ends.
std::string FormatProfile(const std::vector<ProfileEntry>& entries);

// Whether a value can be stored under this section and name so that it reads back the same: a
// section holds no "[", "]", "=" or line break, a name no "=" or line break, a value no line
// break.
bool CanStoreInProfile(const std::string& section, const std::string& name,
                       const std::string& value);
// The first entry of the section with the name, or nullptr.
const ProfileEntry* FindInProfile(const std::vector<ProfileEntry>& entries,
                                  const std::string& section, const std::string& name);
// Gives every entry of the section with the name the value, or adds one at the end.
void SetInProfile(std::vector<ProfileEntry>& entries, const std::string& section,
                  const std::string& name, const std::string& value);

}  // namespace os
