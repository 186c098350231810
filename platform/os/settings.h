// The program's settings store: named values in sections. On Win32 the registry key
// HKEY_CURRENT_USER\Software\<company>\<program> with a subkey per section; elsewhere the
// profile file Nimbrel.INI. Same sections, names and kinds on both.
#pragma once

#include <cstdint>
#include <string>

namespace os {

// Where the store lives: the company and program words of the registry key (by default
// "Qorvath" and "Nimbrel"). On POSIX the profile file is Nimbrel.INI in $HOME, unless
// SetSettingsFile names another.
void SetSettingsKey(const std::string& company, const std::string& program);
void SetSettingsFile(const std::string& path);

// False when the section or value is missing or cannot be read.
bool ReadSettingString(const std::string& section, const std::string& name, std::string& value);
// An integer is the value's stored 4 bytes, whatever type the value declares.
bool ReadSettingInt(const std::string& section, const std::string& name, std::int32_t& value);

// False when the value could not be written; LastError() then says why.
bool WriteSettingString(const std::string& section, const std::string& name,
                        const std::string& value);
bool WriteSettingInt(const std::string& section, const std::string& name, std::int32_t value);

// Removes every setting of the program (for tests and a clean first start).
bool ClearSettings();

}  // namespace os
