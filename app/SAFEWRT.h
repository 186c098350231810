// Rewriting a file so that a failure halfway, or a power cut after it, leaves the old one whole.
#pragma once

#include <functional>
#include <string>

#include "platform/os/error.h"
#include "platform/os/file.h"

// The step at which a rewrite failed.
enum class QrRewriteStep { kCreate, kWrite, kClose, kMove };

// Writes `path` through a temporary file beside it, which replaces the old file only when
// everything was written, is on the disk and closed. On failure the temporary file is removed,
// the old file is untouched, `error` holds the system's code and `failed_step` (when given)
// the step that failed.
bool QrWriteReplacing(const std::string& path, const std::function<bool(os::TextFile&)>& write,
                      os::ErrorCode& error, QrRewriteStep* failed_step = nullptr);
