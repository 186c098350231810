// The program's version, shared by the version resource and the builds that have none.
#pragma once

#define NIMBREL_VERSION_MAJOR 1
#define NIMBREL_VERSION_MINOR 0
#define NIMBREL_VERSION_PATCH 0
#define NIMBREL_VERSION_BUILD 0
#define NIMBREL_VERSION_TEXT "1.0"
