// nimbrel-setup's steps against the setup toolkit, in the order the installer takes them.
#include "setup/SETUP.h"

#include "setup/PRODUCT.h"
#include "setup/toolkit/files.h"
#include "setup/toolkit/texts.h"

namespace setup {
namespace {

const char kInfName[] = "Nimbrel.inf";
const char kDefaultDestination[] = "C:\\Win32App\\Nimbrel\\";
const char kFilesSection[] = "Files";
const char kHelpProcedure[] = "FHelpDlgProc";
const int kHelpDialog = 900;
const int kBillboardDialog = 5000;
const int kGroupOptions = 1;
const int kReplaceItemOption = 1024;

// Without these the installer ends at once, saying nothing.
const char* const kRequiredRegistryFunctions[] = {"RegCloseKey", "RegCreateKeyA",  "RegDeleteKeyA",
                                                  "RegOpenKeyA", "RegQueryValueA", "RegSetValueA"};
const char* const kOptionalRegistryFunctions[] = {"RegCreateKeyExA",  "RegOpenKeyExA",
                                                  "RegQueryValueExA", "RegSetValueExA",
                                                  "RegEnumKeyA",      "RegQueryInfoKeyA"};

// The archiver's commands in the forms the program runs them, the packet's name after them; and
// the values the Preferences page stores for a user who never changed them.
struct PacketCommand {
  const char* name;
  const char* arguments;
  const char* page_default;
};
const PacketCommand kPacketCommands[] = {{"Unpack Command", "x -y", "pkunzip"},
                                         {"Pack Command", "a -tzip", "pkzip -m"}};

// What dialog 400 says is left, by how far the run got; %1 is the destination, on a line of its
// own, as a line breaks after any backslash in it otherwise.
const char kNothingInstalledText[] =
    "Setup did not complete: Nimbrel has not been installed. Run Setup again to install it.";
const char kCopyUndoneText[] =
    "Setup did not complete. The files it had copied into\n      %1\nhave been taken away again, "
    "so Nimbrel has not been installed. Run Setup again to install it.";
const char kEarlierKeptText[] =
    "Setup did not complete. The Nimbrel installed before in\n      %1\nis as it was: every file "
    "Setup had replaced has been put back. Run Setup again to install this version.";
const char kCopyNotUndoneText[] =
    "Setup did not complete, and some of the files it replaced in\n      %1\ncould not be put "
    "back, so Nimbrel there may not start. Run Setup again to install it whole.";
const char kCopiedText[] =
    "Setup did not complete. Nimbrel's files are installed in\n      %1\nbut its Start-menu item, "
    "its entry among the installed programs or its packet commands may be missing. Run Setup "
    "again to finish.";

bool EndsWithBackslash(const std::string& text) { return !text.empty() && text.back() == '\\'; }

std::string WithoutBackslash(std::string text) {
  if (EndsWithBackslash(text) && text.size() > 3) text.pop_back();
  return text;
}

std::string ThisProgram() {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
  return length > 0 && length < sizeof path ? std::string(path) : std::string();
}

// Whether `text` is the command an earlier setup wrote for an archiver that is gone (Nimbrel
// removed and installed again elsewhere), which would leave packets unopened.
bool IsCommandOfAGoneArchiver(const std::string& text, const PacketCommand& command) {
  const std::size_t quote = text.find('"', 1);
  if (text.empty() || text[0] != '"' || quote == std::string::npos) return false;
  const std::string archiver = text.substr(1, quote - 1);
  const std::string name = std::string("\\") + kArchiverName;
  return archiver.size() > name.size() &&
         lstrcmpiA(archiver.substr(archiver.size() - name.size()).c_str(), name.c_str()) == 0 &&
         text.substr(quote + 1) == std::string(" ") + command.arguments && !IsFile(archiver);
}

// A command the user has not chosen: none, an empty one, the one Preferences stores when it
// is left as it is, or one an earlier setup wrote for an archiver that is gone.
bool IsUnchosenCommand(int length, const char* value, const PacketCommand& command) {
  if (length < 0) return true;
  const std::string text = value;
  return text.find_first_not_of(' ') == std::string::npos || text == command.page_default ||
         IsCommandOfAGoneArchiver(text, command);
}

// The current directory ending in a backslash; no critical-error box may interrupt the reading
// (an empty floppy drive, say). The system gives it in the ANSI code page already, which the
// toolkit's file calls take as it is.
std::string StartDirectory() {
  char directory[255] = {};
  const UINT previous_mode = ::SetErrorMode(SEM_FAILCRITICALERRORS);
  const DWORD length = ::GetCurrentDirectoryA(sizeof directory, directory);
  ::SetErrorMode(previous_mode);
  if (length == 0 || length >= sizeof directory) directory[0] = '\0';
  return WithBackslash(directory);
}

// A program item's name: its text, and the extra text after a comma when there is one.
std::string ItemName(const std::string& text, const std::string& extra) {
  return extra.empty() ? text : text + "," + extra;
}

}  // namespace

NimbrelSetup::~NimbrelSetup() { FreeRegistryLibrary(); }

int NimbrelSetup::Run(const char* command_line) {
  if (StartUp(command_line) && Welcome() && Destination() && CopyFiles() && CreateProgramGroup() &&
      RecordInstallation()) {
    FreeRegistryLibrary();
    End();
  }
  return 0;
}

bool NimbrelSetup::StartUp(const char* command_line) {
  frameHandle = toolkit_.InitializeFrame(command_line);
  if (frameHandle == -1) return EndAtOnce();
  if (frameHandle == 0) return End();
  if (!toolkit_.FInitializeInstall(toolkit_.HinstFrame(), toolkit_.HwndFrame())) return End();
  sourceDirectory = StartDirectory();
  if (!LoadRegistryLibrary()) return End();
  return PrepareFrame();
}

bool NimbrelSetup::LoadRegistryLibrary() {
  registry_library_ = ::LoadLibraryA(registry_library_name.c_str());
  if (registry_library_ == nullptr) return false;
  int slot = 0;
  for (const char* name : kRequiredRegistryFunctions) {
    registry_functions_[slot] = ::GetProcAddress(registry_library_, name);
    if (registry_functions_[slot++] == nullptr) {
      FreeRegistryLibrary();
      return false;
    }
  }
  for (const char* name : kOptionalRegistryFunctions)
    registry_functions_[slot++] = ::GetProcAddress(registry_library_, name);
  return true;
}

void NimbrelSetup::FreeRegistryLibrary() {
  if (registry_library_ == nullptr) return;
  ::FreeLibrary(registry_library_);
  registry_library_ = nullptr;
  for (FARPROC& function : registry_functions_) function = nullptr;
}

bool NimbrelSetup::PrepareFrame() {
  if (!Check(toolkit_.FSetBitmap(kDialogLibrary, 1))) return false;
  ::SetWindowTextA(toolkit_.HwndFrame(), kFrameTitle);
  const std::string inf_path = sourceDirectory + kInfName;
  if (!Check(toolkit_.FOpenInf(inf_path.c_str(), 1, 0))) return false;
  destinationDirectory = kDefaultDestination;
  char source[kPathBufferSize] = {};
  if (!ReadSymbol("STF_SRCDIR", source, sizeof source)) return false;
  copySourceDirectory = source;
  return true;
}

bool NimbrelSetup::Welcome() {
  for (;;) {
    DialogEvent event;
    if (!RunDialog(100, "FInfoDlgProc", kHelpDialog, kHelpProcedure, event)) return false;
    switch (event) {
      case DialogEvent::kContinue: return CloseDialogs(1);
      case DialogEvent::kExit:
      case DialogEvent::kCancel:
        if (!ConfirmExit() || !CloseDialogs(1)) return false;
        break;
      default: break;
    }
  }
}

bool NimbrelSetup::Destination() {
  for (;;) {
    std::string shown = destinationDirectory;
    if (EndsWithBackslash(shown)) shown.pop_back();
    if (!Check(toolkit_.FSetSymbolValue("EditTextIn", shown.c_str())) ||
        !Check(toolkit_.FSetSymbolValue("EditFocus", "END")))
      return false;
    bool start_again = false;
    while (!start_again) {
      DialogEvent event;
      if (!RunDialog(300, "FEditDlgProc", kHelpDialog, kHelpProcedure, event)) return false;
      switch (event) {
        case DialogEvent::kExit:
          if (!ConfirmExit() || !CloseDialogs(1)) return false;
          break;
        case DialogEvent::kCancel:
        case DialogEvent::kBack:
          if (!CloseDialogs(1)) return false;
          start_again = true;
          break;
        default: {
          bool accepted = false;
          if (!AcceptDestination(accepted)) return false;
          if (accepted) return true;
        }
      }
    }
  }
}

bool NimbrelSetup::AcceptDestination(bool& accepted) {
  char entered[kPathBufferSize] = {};
  if (!ReadSymbol("EditTextOut", entered, sizeof entered)) return false;
  if (entered[0] == '\0' || !toolkit_.FValidDir(entered)) return BadPathNotice();
  destinationDirectory = WithBackslash(entered);
  if (destinationDirectory == copySourceDirectory) return BadPathNotice();
  accepted = true;
  return CloseDialogs(1);
}

bool NimbrelSetup::BadPathNotice() {
  for (;;) {
    DialogEvent event;
    if (!RunDialog(6400, "FInfo0DlgProc", 0, nullptr, event)) return false;
    switch (event) {
      case DialogEvent::kContinue:
      case DialogEvent::kCancel: return CloseDialogs(1);
      case DialogEvent::kExit:
        if (!ConfirmExit() || !CloseDialogs(1)) return false;
        break;
      default: break;
    }
  }
}

// The setup program goes with the copy, so that it is there to remove Nimbrel again.
bool NimbrelSetup::CopyFiles() {
  const HCURSOR previous = toolkit_.HShowWaitCursor();
  toolkit_.ResetCopyList();
  if (setup_program_path.empty()) setup_program_path = ThisProgram();
  const std::string setup_copy = destinationDirectory + kSetupProgramName;
  if (!Check(toolkit_.FAddSectionFilesToCopyList(kFilesSection, copySourceDirectory.c_str(),
                                                 destinationDirectory.c_str())) ||
      !Check(toolkit_.FAddFileToCopyList(setup_program_path.c_str(), setup_copy.c_str())) ||
      !Check(toolkit_.FAddToBillboardList(kDialogLibrary, kBillboardDialog, "FModelessDlgProc", 5)))
    return false;
  toolkit_.ProSetPos(155, 130);
  if (!Check(toolkit_.FRestoreCursor(previous))) return false;
  earlier_install_ = IsFile(destinationDirectory + kProgramName);
  const int copied = toolkit_.GrcCopyFilesInCopyList(toolkit_.HinstFrame());
  if (copied > 0) {
    stage_ = copied == kCopyNotRestored ? Stage::kCopyNotUndone : Stage::kCopyUndone;
    return AbortSetup();
  }
  stage_ = Stage::kCopied;
  DialogEvent unused;
  return RunDialog(kBillboardDialog, "FModelessDlgProc", 0, nullptr, unused,
                   kBillboardEventBufferSize);
}

bool NimbrelSetup::CreateProgramGroup() {
  const HCURSOR previous = toolkit_.HShowWaitCursor();
  const std::string item = ItemName(kItemText, "");
  const std::string command = destinationDirectory + kProgramName;
  return Check(toolkit_.FCreateProgManGroup(kGroupName, "", kGroupOptions)) &&
         Check(toolkit_.FShowProgManGroup(kGroupName, "1", kGroupOptions)) &&
         Check(toolkit_.FCreateProgManItem(kGroupName, item.c_str(), command.c_str(),
                                           kReplaceItemOption)) &&
         Check(toolkit_.FRestoreCursor(previous)) && CloseDialogs(1);
}

// What lets Nimbrel be removed again, and the commands that make its packets work at once.
bool NimbrelSetup::RecordInstallation() {
  const HCURSOR previous = toolkit_.HShowWaitCursor();
  const std::string list = destinationDirectory + kFileListName;
  return Check(toolkit_.FWriteFileList(list.c_str())) && RegisterForRemoval() &&
         SetPacketCommands() && Check(toolkit_.FRestoreCursor(previous));
}

// The entry that lists Nimbrel among the installed programs, under the user's own key.
bool NimbrelSetup::RegisterForRemoval() {
  const std::string uninstall = "\"" + destinationDirectory + kSetupProgramName + "\" /uninstall";
  const std::string icon = destinationDirectory + kProgramName;
  const std::string location = WithoutBackslash(destinationDirectory);
  const std::pair<const char*, std::string> texts[] = {
      {"DisplayName", kProductName}, {"Publisher", kPublisher}, {"DisplayVersion", kVersionText},
      {"InstallLocation", location}, {"DisplayIcon", icon},     {"UninstallString", uninstall},
  };
  for (const auto& [name, value] : texts)
    if (!Check(toolkit_.FSetRegValue(kUninstallKey, name, value.c_str()))) return false;
  const long size = toolkit_.KbCopiedSize();
  return Check(toolkit_.FSetRegNumber(kUninstallKey, "EstimatedSize",
                                      static_cast<DWORD>(size > 0 ? size : 0))) &&
         Check(toolkit_.FSetRegNumber(kUninstallKey, "NoModify", 1)) &&
         Check(toolkit_.FSetRegNumber(kUninstallKey, "NoRepair", 1));
}

// The archiver installed beside Nimbrel unpacks and packs, unless the user chose commands of
// their own; a disk without it leaves the commands alone.
bool NimbrelSetup::SetPacketCommands() {
  const std::string archiver = destinationDirectory + kArchiverName;
  if (!IsFile(archiver)) return true;
  for (const PacketCommand& command : kPacketCommands) {
    char value[kPathBufferSize] = {};
    const int length = toolkit_.CbGetRegValue(kPacketsKey, command.name, value, sizeof value);
    if (length >= static_cast<int>(sizeof value) || !IsUnchosenCommand(length, value, command))
      continue;
    const std::string line = "\"" + archiver + "\" " + command.arguments;
    if (!Check(toolkit_.FSetRegValue(kPacketsKey, command.name, line.c_str()))) return false;
  }
  return true;
}

std::string NimbrelSetup::WhatIsLeft() const {
  const std::string destination = WithoutBackslash(destinationDirectory);
  switch (stage_) {
    case Stage::kNothingCopied: return kNothingInstalledText;
    case Stage::kCopyUndone:
      return Substitute(earlier_install_ ? kEarlierKeptText : kCopyUndoneText, destination);
    case Stage::kCopyNotUndone: return Substitute(kCopyNotUndoneText, destination);
    case Stage::kCopied: return Substitute(kCopiedText, destination);
  }
  return kNothingInstalledText;
}

bool NimbrelSetup::ConfirmExit() {
  for (;;) {
    DialogEvent event;
    if (!RunDialog(200, "FQuitDlgProc", kHelpDialog, kHelpProcedure, event)) return false;
    switch (event) {
      case DialogEvent::kExit: return CloseAllDialogs() && End();
      case DialogEvent::kContinue:
      case DialogEvent::kCancel: return true;
      default: break;
    }
  }
}

}  // namespace setup
