// What nimbrel-setup's command line asks for: installing (anything else on the line is not
// read), removing the copy the program was installed with, or, in the copy in the temporary
// directory that does the removing, the directory and the process it waits for.
#pragma once

#include <windows.h>

#include <string>

namespace setup {

struct SetupCommand {
  enum class Action { kInstall, kBeginUninstall, kUninstall };
  Action action = Action::kInstall;
  // For kUninstall: where Nimbrel is installed, and the process that started this copy.
  std::string directory;
  DWORD waited_process = 0;
};

// "/uninstall" alone begins removing; "/uninstall "<directory>" /wait <id>" is the temporary
// copy's own line. The switch is read without regard to case.
SetupCommand ReadSetupCommand(const char* command_line);
// The line that starts the temporary copy for `directory`.
std::string UninstallCommandLine(const std::string& program, const std::string& directory,
                                 DWORD waited_process);

}  // namespace setup
