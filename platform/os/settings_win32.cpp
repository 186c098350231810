// The settings store in the registry under HKEY_CURRENT_USER.
#include <windows.h>

#include "platform/os/settings.h"

namespace os {
namespace {

// Maps each section to a registry subkey below KeyPath and each setting to a value in it. A read
// or write opens the section's key, does its work and closes the key again, so only the path is
// held between calls, and SetSettingsKey affects just the calls after it. Writing creates a
// missing section, while reading one fails. Registry functions return their error instead of
// setting it, so OpenSection and SetValue hand it to SetLastError.
std::string& KeyPath() {
  static std::string path = "Software\\Qorvath\\Nimbrel";
  return path;
}

HKEY OpenSection(const std::string& section, bool create) {
  const std::string path = KeyPath() + "\\" + section;
  HKEY key = nullptr;
  LONG result;
  if (create)
    result = ::RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE,
                               nullptr, &key, nullptr);
  else
    result = ::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
  if (result != ERROR_SUCCESS) {
    ::SetLastError(static_cast<DWORD>(result));
    return nullptr;
  }
  return key;
}

bool SetValue(const std::string& section, const std::string& name, DWORD type, const void* data,
              DWORD size) {
  HKEY key = OpenSection(section, true);
  if (key == nullptr) return false;
  const LONG result =
      ::RegSetValueExA(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
  ::RegCloseKey(key);
  if (result != ERROR_SUCCESS) {
    ::SetLastError(static_cast<DWORD>(result));
    return false;
  }
  return true;
}

}  // namespace

void SetSettingsKey(const std::string& company, const std::string& program) {
  KeyPath() = "Software\\" + company + "\\" + program;
}

void SetSettingsFile(const std::string&) {}

bool ReadSettingString(const std::string& section, const std::string& name, std::string& value) {
  HKEY key = OpenSection(section, false);
  if (key == nullptr) return false;
  DWORD type = 0;
  DWORD size = 0;
  // Without a buffer this query only gives the size; the second one fetches the bytes. Should the
  // value grow in between, the second fails with ERROR_MORE_DATA and so does the read.
  LONG result = ::RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size);
  std::string buffer(size, '\0');
  if (result == ERROR_SUCCESS && size > 0)
    result = ::RegQueryValueExA(key, name.c_str(), nullptr, &type,
                                reinterpret_cast<BYTE*>(buffer.data()), &size);
  ::RegCloseKey(key);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  // The registry does not promise a terminating null, so whatever nulls are there are dropped:
  // "on" stored as three bytes gives a string of length 2.
  buffer.resize(size);
  while (!buffer.empty() && buffer.back() == '\0') buffer.pop_back();
  value = buffer;
  return true;
}

bool ReadSettingInt(const std::string& section, const std::string& name, std::int32_t& value) {
  HKEY key = OpenSection(section, false);
  if (key == nullptr) return false;
  std::int32_t stored = 0;
  DWORD size = sizeof stored;
  // A value longer than 4 bytes fails here with ERROR_MORE_DATA; a shorter one is caught by the
  // size test below.
  const LONG result = ::RegQueryValueExA(key, name.c_str(), nullptr, nullptr,
                                         reinterpret_cast<BYTE*>(&stored), &size);
  ::RegCloseKey(key);
  if (result != ERROR_SUCCESS || size != sizeof stored) return false;
  value = stored;
  return true;
}

bool WriteSettingString(const std::string& section, const std::string& name,
                        const std::string& value) {
  // The size of REG_SZ data includes the terminating null: "abc" is stored as 4 bytes.
  return SetValue(section, name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

bool WriteSettingInt(const std::string& section, const std::string& name, std::int32_t value) {
  return SetValue(section, name, REG_DWORD, &value, sizeof value);
}

bool ClearSettings() {
  const LONG result = ::RegDeleteTreeA(HKEY_CURRENT_USER, KeyPath().c_str());
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

}  // namespace os
