// Reading nimbrel-setup's command line.
#include "setup/SETUPARG.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace setup {
namespace {

// Turns the command line into an action and, the other way round, writes the line that starts the
// temporary copy. Both directions share these two switches, so a line written here is read back
// the same. The reader expects the arguments without the program's name, as WinMain gets them, so
// the switch must be the first word.
const char kUninstallSwitch[] = "/uninstall";
const char kWaitSwitch[] = "/wait";

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The words of a command line; a word in double quotes may hold blanks.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  for (;;) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string::npos) return words;
    std::size_t end;
    if (line[at] == '"') {
      end = line.find('"', at + 1);
      words.push_back(line.substr(at + 1, end == std::string::npos ? end : end - at - 1));
      if (end == std::string::npos) return words;
      ++end;
    } else {
      end = line.find_first_of(" \t", at);
      words.push_back(line.substr(at, end == std::string::npos ? end : end - at));
      if (end == std::string::npos) return words;
    }
    at = end;
  }
}

}  // namespace

SetupCommand ReadSetupCommand(const char* command_line) {
  SetupCommand command;
  const std::vector<std::string> words = Words(command_line != nullptr ? command_line : "");
  if (words.empty() || Lower(words[0]) != kUninstallSwitch) return command;
  command.action = SetupCommand::Action::kBeginUninstall;
  // A missing or empty directory leaves kBeginUninstall standing, so kUninstall always comes with
  // a directory.
  if (words.size() < 2 || words[1].empty()) return command;
  command.action = SetupCommand::Action::kUninstall;
  command.directory = words[1];
  if (words.size() >= 4 && Lower(words[2]) == kWaitSwitch)
    command.waited_process = static_cast<DWORD>(std::strtoul(words[3].c_str(), nullptr, 10));
  return command;
}

std::string UninstallCommandLine(const std::string& program, const std::string& directory,
                                 DWORD waited_process) {
  return "\"" + program + "\" " + kUninstallSwitch + " \"" + directory + "\" " + kWaitSwitch + " " +
         std::to_string(waited_process);
}

}  // namespace setup
