// The default message box on Win32: a real box with the program's name as its caption, owned
// by the thread's active window so that the box is modal to it; and the system's beeps.
#include <windows.h>

#include "platform/msgbox.h"

namespace win {

int DefaultMessageBox(void*, const std::string& text, unsigned type, unsigned) {
  return ::MessageBoxA(::GetActiveWindow(), text.c_str(), "Nimbrel", type);
}

void DefaultBeep(unsigned type) { ::MessageBeep(type & kBoxIconMask); }

}  // namespace win
