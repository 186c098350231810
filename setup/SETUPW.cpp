// nimbrel-setup's entry point: installing over our setup toolkit, or removing Nimbrel again,
// from a copy in the temporary directory.
#include <windows.h>

#include "setup/SELFCOPY.h"
#include "setup/SETUP.h"
#include "setup/SETUPARG.h"
#include "setup/UNINST.h"
#include "setup/toolkit/win32_toolkit.h"

namespace {

// WinMain reads the command line and takes one of three paths: installing, starting the temporary
// copy and leaving at once, or, inside that copy, removing the installed files.
int Install(const char* command_line) {
  setup::ClearTemporaryCopies();
  setup::Win32Toolkit toolkit;
  setup::NimbrelSetup installer(toolkit);
  return installer.Run(command_line);
}

int Uninstall(const setup::SetupCommand& command) {
  // Windows does not delete the file of a running program, so the process that started this copy
  // must be gone before removal begins.
  setup::WaitForProcess(command.waited_process);
  setup::ClearTemporaryCopies();
  int status = 0;
  {
    // The inner block destroys the uninstaller and then the toolkit before RemoveThisCopyLater is
    // called.
    setup::Win32Toolkit toolkit;
    setup::NimbrelUninstall uninstaller(toolkit, command.directory);
    status = uninstaller.Run();
  }
  setup::RemoveThisCopyLater();
  return status;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int) {
  const setup::SetupCommand command = setup::ReadSetupCommand(command_line);
  switch (command.action) {
    case setup::SetupCommand::Action::kBeginUninstall:
      setup::ClearTemporaryCopies();
      setup::HandOverToTemporaryCopy(setup::ThisProgramDirectory());
      return 0;
    case setup::SetupCommand::Action::kUninstall: return Uninstall(command);
    case setup::SetupCommand::Action::kInstall: break;
  }
  return Install(command_line);
}
