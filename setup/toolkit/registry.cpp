// The registry under HKEY_CURRENT_USER, as setup and its removal use it.
#include "setup/toolkit/registry.h"

namespace setup {
namespace {

// Reads, writes and deletes settings below HKEY_CURRENT_USER. Registry calls return their error
// instead of setting the thread's last error, so failures pass through here, which stores the code
// for GetLastError and gives the false to return. Opened keys are closed before that, so closing
// cannot disturb the stored code. Both deletions count a key that is already missing as success.
bool Fail(LONG result) {
  ::SetLastError(static_cast<DWORD>(result));
  return false;
}

// Creates the key, with any missing parents, or opens the one that is there.
bool WriteValue(const std::string& key, const std::string& name, DWORD type, const void* data,
                DWORD size) {
  HKEY opened = nullptr;
  LONG result = ::RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                  nullptr, &opened, nullptr);
  if (result != ERROR_SUCCESS) return Fail(result);
  result = ::RegSetValueExA(opened, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
  ::RegCloseKey(opened);
  return result == ERROR_SUCCESS || Fail(result);
}

bool Missing(LONG result) {
  return result == ERROR_FILE_NOT_FOUND || result == ERROR_PATH_NOT_FOUND;
}

}  // namespace

bool ReadRegistryText(const std::string& key, const std::string& name, std::string& value) {
  HKEY opened = nullptr;
  LONG result = ::RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, &opened);
  if (result != ERROR_SUCCESS) return Fail(result);
  DWORD type = 0, size = 0;
  // The first query gives only the size, the second the data. A value that grows in between fails
  // the second, and the caller's `value` stays unchanged.
  result = ::RegQueryValueExA(opened, name.c_str(), nullptr, &type, nullptr, &size);
  std::string text(size, '\0');
  if (result == ERROR_SUCCESS && size > 0)
    result = ::RegQueryValueExA(opened, name.c_str(), nullptr, &type,
                                reinterpret_cast<BYTE*>(text.data()), &size);
  ::RegCloseKey(opened);
  if (result != ERROR_SUCCESS) return Fail(result);
  if (type != REG_SZ && type != REG_EXPAND_SZ) return Fail(ERROR_INVALID_DATA);
  // Stored text may or may not end in a null, so those at the end are dropped: "abc" stored as 4
  // bytes gives 3 characters.
  text.resize(size);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  value = text;
  return true;
}

bool WriteRegistryText(const std::string& key, const std::string& name, const std::string& value) {
  // The size of a REG_SZ value includes its terminating null.
  return WriteValue(key, name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

bool WriteRegistryNumber(const std::string& key, const std::string& name, DWORD value) {
  return WriteValue(key, name, REG_DWORD, &value, sizeof value);
}

bool DeleteRegistryTree(const std::string& key) {
  // An empty path would mean HKEY_CURRENT_USER itself, and everything below it would be deleted.
  if (key.empty()) return Fail(ERROR_INVALID_PARAMETER);
  const LONG result = ::RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
  return result == ERROR_SUCCESS || Missing(result) || Fail(result);
}

bool DeleteRegistryKeyIfEmpty(const std::string& key) {
  HKEY opened = nullptr;
  LONG result = ::RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, &opened);
  if (Missing(result)) return true;
  if (result != ERROR_SUCCESS) return Fail(result);
  DWORD keys = 0, values = 0;
  result = ::RegQueryInfoKeyA(opened, nullptr, nullptr, nullptr, &keys, nullptr, nullptr, &values,
                              nullptr, nullptr, nullptr, nullptr);
  ::RegCloseKey(opened);
  if (result != ERROR_SUCCESS) return Fail(result);
  // RegDeleteKeyA refuses a key with subkeys but not one with values, so the values must be
  // counted here.
  if (keys != 0 || values != 0) return true;
  result = ::RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
  return result == ERROR_SUCCESS || Missing(result) || Fail(result);
}

}  // namespace setup
