// Error codes and their texts on POSIX: errno and the C library's descriptions.
#include <cerrno>
#include <cstring>

#include "platform/os/error.h"

namespace os {

ErrorCode OutOfMemoryCode() { return ENOMEM; }

ErrorCode LastError() { return static_cast<ErrorCode>(errno); }

void SetLastError(ErrorCode code) { errno = static_cast<int>(code); }

bool SystemErrorText(ErrorCode code, bool /*us_english*/, std::string& text,
                     ErrorCode& lookup_error) {
  // strerrordesc_np knows no code it has no text for, unlike strerror's "Unknown error N".
  const char* description =
      code > 0x7FFFFFFFu ? nullptr : ::strerrordesc_np(static_cast<int>(code));
  if (description == nullptr) {
    lookup_error = EINVAL;
    return false;
  }
  text = description;
  return true;
}

}  // namespace os
