// The settings store as the profile file Nimbrel.INI (its text is profile.cpp's), integers in
// decimal. A write rewrites the file through a temporary file beside it.
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/os/dirs.h"
#include "platform/os/env.h"
#include "platform/os/profile.h"
#include "platform/os/settings.h"

namespace os {
namespace {

// Keeps the settings as one text file that is read afresh for each call, with no entries cached in
// between. A read parses the whole file and looks up one entry; a write changes the parsed entries
// in memory and saves them all again. Integers take the same path as strings, as decimal text. The
// only state held here is the explicit path, which ProfilePath prefers to the home directory
// unless it is empty.
std::string& ExplicitFile() {
  static std::string path;
  return path;
}

std::string ProfilePath() {
  if (!ExplicitFile().empty()) return ExplicitFile();
  std::string home;
  if (!GetEnv("HOME", home) || home.empty()) GetCurrentDir(home);
  return JoinPath(home, "Nimbrel.INI");
}

// A missing file gives no entries, so a read finds nothing and the first write starts a new file.
std::vector<ProfileEntry> Load() {
  std::ifstream in(ProfilePath(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return ParseProfile(text.str());
}

bool Save(const std::vector<ProfileEntry>& entries) {
  const std::string path = ProfilePath();
  // The old file stays as it was until the new text is completely written.
  const std::string temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << FormatProfile(entries);
    out.flush();
    if (!out) {
      // RemoveFile may change errno, so the code of the failed write is kept across it.
      const int saved = errno;
      RemoveFile(temp);
      errno = saved != 0 ? saved : EIO;
      return false;
    }
  }
  return MoveFileReplacing(temp, path);
}

bool Store(const std::string& section, const std::string& name, const std::string& value) {
  // Everything stays on its own line of the file, and reads back as what was written.
  if (!CanStoreInProfile(section, name, value)) {
    errno = EINVAL;
    return false;
  }
  std::vector<ProfileEntry> entries = Load();
  SetInProfile(entries, section, name, value);
  return Save(entries);
}

}  // namespace

void SetSettingsKey(const std::string&, const std::string&) {}

void SetSettingsFile(const std::string& path) { ExplicitFile() = path; }

bool ReadSettingString(const std::string& section, const std::string& name, std::string& value) {
  const std::vector<ProfileEntry> entries = Load();
  const ProfileEntry* entry = FindInProfile(entries, section, name);
  if (entry == nullptr) return false;
  value = entry->value;
  return true;
}

bool ReadSettingInt(const std::string& section, const std::string& name, std::int32_t& value) {
  std::string text;
  if (!ReadSettingString(section, name, text) || text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long number = std::strtoll(text.c_str(), &end, 10);
  // The number must reach the end of the text, so "12x" is refused, as is a value beyond long
  // long, for which strtoll sets ERANGE.
  if (*end != '\0' || errno != 0) return false;
  // Only the low 32 bits are kept: 4294967295 reads as -1.
  value = static_cast<std::int32_t>(number);  // the stored 4 bytes, as on Win32
  return true;
}

bool WriteSettingString(const std::string& section, const std::string& name,
                        const std::string& value) {
  return Store(section, name, value);
}

bool WriteSettingInt(const std::string& section, const std::string& name, std::int32_t value) {
  return Store(section, name, std::to_string(value));
}

bool ClearSettings() { return RemoveFile(ProfilePath()) || errno == ENOENT; }

}  // namespace os
