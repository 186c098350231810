// Environment variables on Win32: the process's environment block.
#include <windows.h>

#include <vector>

#include "platform/os/env.h"

namespace os {

// Reads and changes the process's variables through the system's ANSI calls, with the last error
// telling a missing variable from an empty one.
bool GetEnv(const std::string& name, std::string& value) {
  std::vector<char> buffer(256);
  for (;;) {
    ::SetLastError(0);
    const DWORD length =
        ::GetEnvironmentVariableA(name.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      // Length 0 stands for both cases, which is why the last error is cleared before each call.
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
      value.clear();
      return true;
    }
    if (length < buffer.size()) {
      value.assign(buffer.data(), length);
      return true;
    }
    // A short buffer gives the needed size, null included. The loop asks again, since the value
    // may have grown meanwhile.
    buffer.resize(length + 1);
  }
}

bool SetEnv(const std::string& name, const std::string& value) {
  return ::SetEnvironmentVariableA(name.c_str(), value.c_str()) != 0;
}

bool UnsetEnv(const std::string& name) {
  return ::SetEnvironmentVariableA(name.c_str(), nullptr) != 0 ||
         ::GetLastError() == ERROR_ENVVAR_NOT_FOUND;
}

}  // namespace os
