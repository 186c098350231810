// The settings store as the profile file Nimbrel.INI: "[Section]" lines and "name=value"
// lines, integers in decimal. A write rewrites the file through a temporary file beside it.
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/os/dirs.h"
#include "platform/os/env.h"
#include "platform/os/settings.h"

namespace os {
namespace {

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

struct Entry {
  std::string section;
  std::string name;
  std::string value;
};

std::vector<Entry> Load() {
  std::vector<Entry> entries;
  std::ifstream in(ProfilePath(), std::ios::binary);
  std::string line, section;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || section.empty()) continue;
    entries.push_back({section, line.substr(0, equals), line.substr(equals + 1)});
  }
  return entries;
}

bool Save(const std::vector<Entry>& entries) {
  std::ostringstream text;
  std::vector<std::string> sections;
  for (const Entry& entry : entries) {
    bool known = false;
    for (const std::string& s : sections) known = known || s == entry.section;
    if (!known) sections.push_back(entry.section);
  }
  for (const std::string& section : sections) {
    text << '[' << section << "]\r\n";
    for (const Entry& entry : entries)
      if (entry.section == section) text << entry.name << '=' << entry.value << "\r\n";
  }
  const std::string path = ProfilePath();
  const std::string temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text.str();
    out.flush();
    if (!out) {
      const int saved = errno;
      RemoveFile(temp);
      errno = saved != 0 ? saved : EIO;
      return false;
    }
  }
  return MoveFileReplacing(temp, path);
}

const Entry* Find(const std::vector<Entry>& entries, const std::string& section,
                  const std::string& name) {
  for (const Entry& entry : entries)
    if (entry.section == section && entry.name == name) return &entry;
  return nullptr;
}

bool Store(const std::string& section, const std::string& name, const std::string& value) {
  // Names and values stay on one line of the file.
  if (name.find_first_of("=\r\n") != std::string::npos ||
      value.find_first_of("\r\n") != std::string::npos ||
      section.find_first_of("[]\r\n") != std::string::npos) {
    errno = EINVAL;
    return false;
  }
  std::vector<Entry> entries = Load();
  bool replaced = false;
  for (Entry& entry : entries)
    if (entry.section == section && entry.name == name) {
      entry.value = value;
      replaced = true;
    }
  if (!replaced) entries.push_back({section, name, value});
  return Save(entries);
}

}  // namespace

void SetSettingsKey(const std::string&, const std::string&) {}

void SetSettingsFile(const std::string& path) { ExplicitFile() = path; }

bool ReadSettingString(const std::string& section, const std::string& name, std::string& value) {
  const std::vector<Entry> entries = Load();
  const Entry* entry = Find(entries, section, name);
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
  if (*end != '\0' || errno != 0) return false;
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
