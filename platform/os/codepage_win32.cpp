// Text in the ANSI code page, converted by the system as every ANSI window converts it.
#include <windows.h>

#include "platform/os/codepage.h"

namespace os {

void AppendAnsiText(std::string_view bytes, std::u16string& out) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  if (bytes.empty()) return;
  // A byte gives at most one UTF-16 unit in any ANSI code page, double-byte ones included.
  const std::size_t old_size = out.size();
  out.resize(old_size + bytes.size());
  const int converted = ::MultiByteToWideChar(
      CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
      reinterpret_cast<wchar_t*>(out.data() + old_size), static_cast<int>(bytes.size()));
  out.resize(old_size + static_cast<std::size_t>(converted > 0 ? converted : 0));
}

}  // namespace os
