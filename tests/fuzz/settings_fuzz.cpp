// Fuzzes the profile file of the POSIX settings store: any text reads without harm and writes
// back as the same entries, and every value that may be stored reads back as written. The input
// is the file's text, then section, name and value triples, all separated by zero bytes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "platform/os/profile.h"

namespace {

#define FUZZ_CHECK(condition)           \
  do {                                  \
    if (!(condition)) __builtin_trap(); \
  } while (0)

std::vector<std::string> Fields(std::string_view input) {
  std::vector<std::string> fields;
  for (std::size_t zero; (zero = input.find('\0')) != std::string_view::npos;) {
    fields.emplace_back(input.substr(0, zero));
    input.remove_prefix(zero + 1);
  }
  fields.emplace_back(input);
  return fields;
}

// The entries grouped by section, in the order of each section's first entry, keeping their
// order within a section: what writing a profile file does to them.
std::vector<os::ProfileEntry> GroupedBySection(const std::vector<os::ProfileEntry>& entries) {
  std::vector<os::ProfileEntry> grouped;
  std::vector<bool> taken(entries.size(), false);
  for (std::size_t first = 0; first < entries.size(); ++first) {
    if (taken[first]) continue;
    for (std::size_t i = first; i < entries.size(); ++i)
      if (!taken[i] && entries[i].section == entries[first].section) {
        grouped.push_back(entries[i]);
        taken[i] = true;
      }
  }
  return grouped;
}

void CheckWrittenBack(const std::vector<os::ProfileEntry>& entries) {
  FUZZ_CHECK(os::ParseProfile(os::FormatProfile(entries)) == GroupedBySection(entries));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> fields =
      Fields(std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<os::ProfileEntry> entries = os::ParseProfile(fields[0]);
  CheckWrittenBack(entries);
  // What the store does for each write (the file read, the value set, the file written), with
  // the file read and written once: the round trip above holds for the rest.
  std::map<std::pair<std::string, std::string>, std::string> written;
  for (std::size_t i = 1; i + 2 < fields.size(); i += 3) {
    const std::string& section = fields[i];
    const std::string& name = fields[i + 1];
    const std::string& value = fields[i + 2];
    if (!os::CanStoreInProfile(section, name, value)) continue;
    os::SetInProfile(entries, section, name, value);
    written[{section, name}] = value;
  }
  CheckWrittenBack(entries);
  const std::vector<os::ProfileEntry> read = os::ParseProfile(os::FormatProfile(entries));
  for (const auto& [key, value] : written) {
    const os::ProfileEntry* found = os::FindInProfile(read, key.first, key.second);
    FUZZ_CHECK(found != nullptr && found->value == value);
  }
  return 0;
}
