// Text in the ANSI code page where the system has none: Windows-1252, Western Windows' own.
#include "platform/os/codepage.h"

namespace os {

void AppendAnsiText(std::string_view bytes, std::u16string& out) {
  // Windows-1252 defines every byte, so the conversion cannot refuse any.
  AppendCodePageText(1252, bytes, out);
}

}  // namespace os
