// The programs' version and their maker's name, shared by the version resources, the installer
// and the builds that have no resources.
#pragma once

#define NIMBREL_VERSION_MAJOR 1
#define NIMBREL_VERSION_MINOR 0
#define NIMBREL_VERSION_PATCH 0
#define NIMBREL_VERSION_BUILD 0
#define NIMBREL_VERSION_TEXT "1.0"

// The maker's name as users see it; the registry key of the settings keeps the short "Qorvath".
#define NIMBREL_COMPANY_NAME "Qorvath Software"
