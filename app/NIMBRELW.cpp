// The program's entry: the application object runs start-up and the message loop.
#include <windows.h>

#include "app/NIMBREL.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int show_command) {
  QrNimbrelApp app;
  app.commandLine = command_line != nullptr ? command_line : "";
  app.showCommand = show_command;
  return win::RunApplication(app);
}
