// Error codes and their texts on Win32.
#include <windows.h>

#include "platform/os/error.h"

namespace os {

// Passes codes straight to and from the thread's last error and has the system look up their
// texts.
ErrorCode OutOfMemoryCode() { return ERROR_NOT_ENOUGH_MEMORY; }

ErrorCode LastError() { return ::GetLastError(); }

void SetLastError(ErrorCode code) { ::SetLastError(code); }

bool SystemErrorText(ErrorCode code, bool us_english, std::string& text, ErrorCode& lookup_error) {
  const DWORD language = us_english ? 1033 : MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);
  char* buffer = nullptr;
  // The system allocates the text and stores its address in `buffer`, hence the cast; LocalFree
  // must release it. Inserts such as %1 stay unexpanded, as no arguments are given.
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, language, reinterpret_cast<char*>(&buffer), 0, nullptr);
  if (length == 0) {
    lookup_error = ::GetLastError();
    return false;
  }
  text.assign(buffer, length);
  ::LocalFree(buffer);
  return true;
}

}  // namespace os
