// nimbrel-setup's entry point: the installer over our setup toolkit.
#include <windows.h>

#include "setup/SETUP.h"
#include "setup/toolkit/win32_toolkit.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int) {
  setup::Win32Toolkit toolkit;
  setup::NimbrelSetup installer(toolkit);
  return installer.Run(command_line);
}
