// Start-menu folders and shortcuts made with the shell's link interface.
#include "setup/toolkit/progman.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cctype>
#include <vector>

#include "setup/toolkit/files.h"
#include "setup/toolkit/inf.h"

namespace setup {
namespace {

// Turns group and item names into folders under the user's Start-menu programs and shortcut files
// in them. Each group operation first asks ProgramGroupFolder for the path and stops when that is
// empty, so names are checked in one place. A new item's command is split into program and
// arguments and saved through the shell's COM link object, so COM must be initialized on the
// calling thread. Only CreateProgramGroup makes the group's folder, so it comes before the items.
// Changes on disk are then announced to the shell.
std::wstring Wide(const std::string& text) {
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  // The length counts the terminating null, so the string holds one more character than the text;
  // it is meant to be read through c_str().
  std::wstring wide(length > 0 ? static_cast<std::size_t>(length) : 1, L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
  return wide;
}

// Compares without regard to case; the length test keeps the substr position from wrapping below
// zero.
bool EndsInExe(const std::string& text) {
  if (text.size() < 4) return false;
  std::string tail = text.substr(text.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".exe";
}

// Where an unquoted program that starts at `start` ends, as the system itself reads such a
// command: at the first blank (or the end) before which the command names a file. When no
// such file is there yet, the program is the text up to the last ".exe" that ends a word, so
// that "C:\Tools\My.Exe Files\Nimbrel.exe" is one program; without one, the first word.
std::size_t EndOfUnquotedProgram(const std::string& command, std::size_t start) {
  std::vector<std::size_t> word_ends;
  // Notes the end of each word, the command's end included; a run of blanks gives one end. In
  // "C:\My App\a.exe -x" the ends are 5, 15 and 18. With no such file on disk, the backward search
  // passes over 18 and stops at 15, after ".exe".
  for (std::size_t at = start; at <= command.size(); ++at)
    if ((at == command.size() || command[at] == ' ') && at > start && command[at - 1] != ' ')
      word_ends.push_back(at);
  for (std::size_t end : word_ends)
    if (IsFile(command.substr(start, end - start))) return end;
  for (auto end = word_ends.rbegin(); end != word_ends.rend(); ++end)
    if (EndsInExe(command.substr(start, *end - start))) return *end;
  return word_ends.empty() ? command.size() : word_ends.front();
}

// A program's working directory: its directory, the root itself for a program at a root.
std::string WorkingDirectoryOf(const std::string& program) {
  std::string directory = DirectoryOf(program);
  // For "C:\a.exe" the directory comes out as "C:", which Windows reads as the current directory
  // of that drive, not its root.
  if (!directory.empty() && directory.back() == ':') directory += '\\';
  return directory;
}

// Makes the shortcut and saves it to `path`.
bool SaveShortcut(const std::string& path, const SplitCommand& command,
                  const std::string& description) {
  IShellLinkA* link = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
    return false;
  // The first setter that fails ends the chain, and then nothing is written to disk.
  bool saved = SUCCEEDED(link->SetPath(command.program.c_str())) &&
               SUCCEEDED(link->SetArguments(command.arguments.c_str())) &&
               SUCCEEDED(link->SetWorkingDirectory(WorkingDirectoryOf(command.program).c_str())) &&
               SUCCEEDED(link->SetDescription(description.c_str())) &&
               SUCCEEDED(link->SetIconLocation(command.program.c_str(), 0));
  IPersistFile* file = nullptr;
  if (saved && SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    // IPersistFile takes only wide paths, hence the conversion.
    saved = SUCCEEDED(file->Save(Wide(path).c_str(), TRUE));
    file->Release();
  } else {
    saved = false;
  }
  link->Release();
  return saved;
}

}  // namespace

std::string ProgramGroupFolder(const std::string& group) {
  // A group is a single folder, so a name such as "Tools\Extra" is refused although it is a usable
  // relative path.
  if (!IsSafeRelativePath(group) || group.find('\\') != std::string::npos) return std::string();
  char programs[MAX_PATH];
  // The flag creates the Programs folder itself when it is missing, not the group's folder in it.
  if (FAILED(::SHGetFolderPathA(nullptr, CSIDL_PROGRAMS | CSIDL_FLAG_CREATE, nullptr,
                                SHGFP_TYPE_CURRENT, programs)))
    return std::string();
  return std::string(programs) + "\\" + group;
}

bool CreateProgramGroup(const std::string& group) {
  const std::string folder = ProgramGroupFolder(group);
  if (folder.empty() || !MakeDirectories(folder)) return false;
  ::SHChangeNotify(SHCNE_MKDIR, SHCNF_PATHA | SHCNF_FLUSHNOWAIT, folder.c_str(), nullptr);
  return true;
}

bool ShowProgramGroup(const std::string& group) {
  const std::string folder = ProgramGroupFolder(group);
  const DWORD attributes =
      folder.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(folder.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set and would pass the directory test, so it is ruled
  // out first.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  ::SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHA | SHCNF_FLUSHNOWAIT, folder.c_str(), nullptr);
  return true;
}

bool CreateProgramItem(const std::string& group, const std::string& item,
                       const std::string& command, bool replace) {
  const std::string folder = ProgramGroupFolder(group);
  if (folder.empty() || !IsSafeRelativePath(item) || item.find('\\') != std::string::npos)
    return false;
  const SplitCommand split = SplitCommandLine(command);
  if (split.program.empty()) return false;
  const std::string path = folder + "\\" + item + ".lnk";
  // Without `replace`, whatever already has this name stays and counts as success, even if it
  // points to another program.
  if (!replace && ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  if (!SaveShortcut(path, split, item)) return false;
  ::SHChangeNotify(SHCNE_CREATE, SHCNF_PATHA | SHCNF_FLUSHNOWAIT, path.c_str(), nullptr);
  return true;
}

bool RemoveProgramItem(const std::string& group, const std::string& item) {
  const std::string folder = ProgramGroupFolder(group);
  if (folder.empty() || !IsSafeRelativePath(item) || item.find('\\') != std::string::npos)
    return false;
  const std::string path = folder + "\\" + item + ".lnk";
  // An item that is not there is a success, and the shell is told nothing.
  if (!IsFile(path)) return true;
  if (!RemoveFile(path)) return false;
  ::SHChangeNotify(SHCNE_DELETE, SHCNF_PATHA | SHCNF_FLUSHNOWAIT, path.c_str(), nullptr);
  return true;
}

bool RemoveProgramGroup(const std::string& group) {
  const std::string folder = ProgramGroupFolder(group);
  if (folder.empty()) return false;
  // A group that is missing or still holds something is left as it is, and that counts as success.
  if (!IsDirectory(folder) || !NamesIn(folder).empty()) return true;
  if (!::RemoveDirectoryA(folder.c_str())) return false;
  ::SHChangeNotify(SHCNE_RMDIR, SHCNF_PATHA | SHCNF_FLUSHNOWAIT, folder.c_str(), nullptr);
  return true;
}

// An empty program means failure to CreateProgramItem; it results from a blank command or an
// unclosed quote. For "C:\My App\a.exe" in quotes followed by two blanks and -x, the program is
// the text inside the quotes and the arguments are "-x".
SplitCommand SplitCommandLine(const std::string& command) {
  const std::size_t start = command.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  std::size_t end;
  std::string program;
  if (command[start] == '"') {
    end = command.find('"', start + 1);
    if (end == std::string::npos) return {};
    program = command.substr(start + 1, end - start - 1);
    ++end;
  } else {
    end = EndOfUnquotedProgram(command, start);
    program = command.substr(start, end - start);
  }
  const std::size_t arguments = command.find_first_not_of(' ', end);
  return {program, arguments == std::string::npos ? std::string() : command.substr(arguments)};
}

}  // namespace setup
