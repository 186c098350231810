// The default message box on Win32: a real box with the program's name as its caption.
#include <windows.h>

#include "platform/msgbox.h"

namespace win {

int DefaultMessageBox(void*, const std::string& text, unsigned type, unsigned) {
  return ::MessageBoxA(nullptr, text.c_str(), "Nimbrel", type);
}

}  // namespace win
