// Rewriting a file so that a failure halfway leaves the old one whole.
#pragma once

#include <functional>
#include <string>

#include "platform/os/error.h"
#include "platform/os/file.h"

// Writes `path` through a temporary file beside it, which replaces the old file only when
// everything was written and closed. On failure the temporary file is removed, the old file is
// untouched and `error` holds the system's code.
bool QrWriteReplacing(const std::string& path, const std::function<bool(os::TextFile&)>& write,
                      os::ErrorCode& error);
