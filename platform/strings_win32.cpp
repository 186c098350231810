// String resources of the executable.
#include <windows.h>

#include "platform/strings.h"

namespace win {

std::string LoadStringResource(unsigned id) {
  char buffer[256];
  const int length = ::LoadStringA(::GetModuleHandleA(nullptr), id, buffer, sizeof buffer);
  return std::string(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
}

}  // namespace win
