// Program groups and items on today's Windows: a folder in the user's Start-menu programs and
// a shortcut in it for each item.
#pragma once

#include <string>

namespace setup {

// The folder a group lives in ("...\Start Menu\Programs\<group>"), or empty when the group's
// name cannot be a folder's.
std::string ProgramGroupFolder(const std::string& group);
bool CreateProgramGroup(const std::string& group);
// Tells the shell the group changed, so that a shell showing it shows it afresh.
bool ShowProgramGroup(const std::string& group);
// Writes "<item>.lnk" in the group: its target is the command's program, with the rest of the
// command as arguments, and its working directory the program's directory. An existing
// shortcut is replaced only when `replace` is set.
bool CreateProgramItem(const std::string& group, const std::string& item,
                       const std::string& command, bool replace);

// Removes "<item>.lnk" from the group; true when it is gone, also when it was never there.
bool RemoveProgramItem(const std::string& group, const std::string& item);
// Removes the group's folder when it is empty; a group that holds other items stays. True
// unless the removal failed.
bool RemoveProgramGroup(const std::string& group);

// A command line split into its program and the arguments after it. The program may be quoted;
// unquoted, it may hold blanks and ".exe" in a directory's name: it ends where the command
// first names an existing file, or else after the last word that ends in ".exe".
struct SplitCommand {
  std::string program;
  std::string arguments;
};
SplitCommand SplitCommandLine(const std::string& command);

}  // namespace setup
