// Fuzzes the profile file of the POSIX settings store: any text reads without harm and writes
// back as the same entries, and every value that may be stored reads back as written. The input
// is the file's text, then section, name and value triples, all separated by zero bytes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/os/profile.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// Where each entry goes when the profile file is written: grouped by section, in the order of
// each section's first entry, keeping their order within a section.
std::vector<std::size_t> GroupedBySection(const std::vector<os::ProfileEntry>& entries) {
  std::vector<std::size_t> order;
  std::vector<bool> taken(entries.size(), false);
  for (std::size_t first = 0; first < entries.size(); ++first) {
    if (taken[first]) continue;
    for (std::size_t i = first; i < entries.size(); ++i)
      if (!taken[i] && entries[i].section == entries[first].section) {
        order.push_back(i);
        taken[i] = true;
      }
  }
  return order;
}

// The entries as the profile file written from them reads back, checked.
std::vector<os::ProfileEntry> WrittenBack(const std::vector<os::ProfileEntry>& entries) {
  std::vector<os::ProfileEntry> read = os::ParseProfile(os::FormatProfile(entries));
  const std::vector<std::size_t> order = GroupedBySection(entries);
  FUZZ_CHECK(read.size() == order.size());
  for (std::size_t i = 0; i < read.size(); ++i) FUZZ_CHECK(read[i] == entries[order[i]]);
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> fields =
      fuzz::ZeroSeparatedFields(std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<os::ProfileEntry> entries = os::ParseProfile(fields[0]);
  // What the store does for each write (the file read, the value set, the file written), with
  // the file written and read once, after the last: that round trip is checked as well.
  std::map<std::pair<std::string, std::string>, std::string> written;
  for (std::size_t i = 1; i + 2 < fields.size(); i += 3) {
    const std::string& section = fields[i];
    const std::string& name = fields[i + 1];
    const std::string& value = fields[i + 2];
    if (!os::CanStoreInProfile(section, name, value)) continue;
    os::SetInProfile(entries, section, name, value);
    written[{section, name}] = value;
  }
  const std::vector<os::ProfileEntry> read = WrittenBack(entries);
  for (const auto& [key, value] : written) {
    const os::ProfileEntry* found = os::FindInProfile(read, key.first, key.second);
    FUZZ_CHECK(found != nullptr && found->value == value);
  }
  return 0;
}
