// What nimbrel-setup installs and removes again, named once for both: the product's names,
// its files, its Start-menu item and the registry keys it writes.
#pragma once

#include "resources/version.h"

namespace setup {

inline constexpr char kProductName[] = "Nimbrel " NIMBREL_VERSION_TEXT;
inline constexpr char kFrameTitle[] = "Nimbrel " NIMBREL_VERSION_TEXT " Setup";
inline constexpr char kPublisher[] = NIMBREL_COMPANY_NAME;
inline constexpr char kVersionText[] = NIMBREL_VERSION_TEXT;

inline constexpr char kGroupName[] = "Qorvath Offline";
inline constexpr char kItemText[] = "Nimbrel " NIMBREL_VERSION_TEXT;
inline constexpr char kProgramName[] = "Nimbrel.exe";
inline constexpr char kSetupProgramName[] = "nimbrel-setup.exe";
inline constexpr char kArchiverName[] = "7za.exe";
// The list of the files setup installed, beside them.
inline constexpr char kFileListName[] = "Setup.lst";

// Under HKEY_CURRENT_USER: the program's settings, and its entry among the installed programs.
inline constexpr char kSettingsKey[] = "Software\\Qorvath\\Nimbrel";
inline constexpr char kCompanyKey[] = "Software\\Qorvath";
inline constexpr char kPacketsKey[] = "Software\\Qorvath\\Nimbrel\\Packets";
inline constexpr char kUninstallKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Nimbrel";

}  // namespace setup
