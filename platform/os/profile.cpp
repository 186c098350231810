// The profile file's text: parsing it into entries and writing entries back.
#include "platform/os/profile.h"

namespace os {
namespace {

// A value named "[x" holding "y]" gives the line "[x=y]": no section name holds "=", so a line
// that does is always an entry.
bool IsSectionHeader(std::string_view line) {
  return line.size() >= 2 && line.front() == '[' && line.back() == ']' &&
         line.find('=') == std::string_view::npos;
}

}  // namespace

// Cuts one line at a time off the front of the text and files each entry under the latest header.
// Nothing is trimmed, and only the first "=" splits: "x=1=2" is the name "x" with the value "1=2".
std::vector<ProfileEntry> ParseProfile(std::string_view text) {
  std::vector<ProfileEntry> entries;
  std::string section;
  bool in_section = false;  // the empty name is a section too
  while (!text.empty()) {
    const std::size_t line_feed = text.find('\n');
    std::string_view line = text.substr(0, line_feed);
    // A last line without a line feed takes all that is left; npos + 1 would wrap to 0 and the
    // loop would never end.
    text.remove_prefix(line_feed == std::string_view::npos ? text.size() : line_feed + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (IsSectionHeader(line)) {
      section.assign(line.substr(1, line.size() - 2));
      in_section = true;
      continue;
    }
    const std::size_t equals = line.find('=');
    // Lines without "=" and entries before the first header are dropped, so they do not come back
    // from FormatProfile.
    if (equals == std::string_view::npos || !in_section) continue;
    entries.push_back(
        {section, std::string(line.substr(0, equals)), std::string(line.substr(equals + 1))});
  }
  return entries;
}

std::string FormatProfile(const std::vector<ProfileEntry>& entries) {
  // Section names in order of first appearance, as pointers into the entries, which stay unchanged
  // throughout.
  std::vector<const std::string*> sections;
  for (const ProfileEntry& entry : entries) {
    bool known = false;
    for (const std::string* section : sections) known = known || *section == entry.section;
    if (!known) sections.push_back(&entry.section);
  }
  std::string text;
  for (const std::string* section : sections) {
    text += '[' + *section + "]\r\n";
    // Gathers scattered entries under one header: a/x, b/y, a/z are written as [a] with x and z,
    // then [b] with y.
    for (const ProfileEntry& entry : entries)
      if (entry.section == *section) text += entry.name + '=' + entry.value + "\r\n";
  }
  return text;
}

bool CanStoreInProfile(const std::string& section, const std::string& name,
                       const std::string& value) {
  // A value may hold "=", since ParseProfile splits at the first one; a line break in any part
  // would start a new line.
  return section.find_first_of("[]=\r\n") == std::string::npos &&
         name.find_first_of("=\r\n") == std::string::npos &&
         value.find_first_of("\r\n") == std::string::npos;
}

// The first match wins and case counts. The pointer leads into the vector, so an append by
// SetInProfile may invalidate it.
const ProfileEntry* FindInProfile(const std::vector<ProfileEntry>& entries,
                                  const std::string& section, const std::string& name) {
  for (const ProfileEntry& entry : entries)
    if (entry.section == section && entry.name == name) return &entry;
  return nullptr;
}

void SetInProfile(std::vector<ProfileEntry>& entries, const std::string& section,
                  const std::string& name, const std::string& value) {
  bool replaced = false;
  // Goes on after a match, so that duplicates all get the new value.
  for (ProfileEntry& entry : entries)
    if (entry.section == section && entry.name == name) {
      entry.value = value;
      replaced = true;
    }
  if (!replaced) entries.push_back({section, name, value});
}

}  // namespace os
