// Values and keys under HKEY_CURRENT_USER: the program's settings that setup gives it, and the
// entry that lists the program among the installed ones.
#pragma once

#include <windows.h>

#include <string>

namespace setup {

// A text value; false when the key or value is missing or is not text.
bool ReadRegistryText(const std::string& key, const std::string& name, std::string& value);
// Writes a text or number value, making the key as needed. False with the call's error.
bool WriteRegistryText(const std::string& key, const std::string& name, const std::string& value);
bool WriteRegistryNumber(const std::string& key, const std::string& name, DWORD value);
// Removes a key with everything below it; true when it is gone, also when it was never there.
bool DeleteRegistryTree(const std::string& key);
// Removes a key only when it holds no value and no key; true unless that removal failed.
bool DeleteRegistryKeyIfEmpty(const std::string& key);

}  // namespace setup
