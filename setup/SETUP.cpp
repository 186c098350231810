// nimbrel-setup's steps against the setup toolkit, in the order the installer takes them.
#include "setup/SETUP.h"

namespace setup {
namespace {

// The dialog library names the dialogs built into the setup program.
const char kDialogLibrary[] = "mscuistf.dll";
const char kInfName[] = "Nimbrel.inf";
const char kFrameTitle[] = "Nimbrel 1.0 Setup";
const char kDefaultDestination[] = "C:\\Win32App\\Nimbrel\\";
const char kFilesSection[] = "Files";
const char kGroupName[] = "Qorvath Offline";
const char kItemText[] = "Nimbrel 1.0";
const char kProgramName[] = "Nimbrel.exe";
const char kHelpProcedure[] = "FHelpDlgProc";
const int kHelpDialog = 900;
const int kBillboardDialog = 5000;
const int kBillboardEventBufferSize = 16;
const int kGroupOptions = 1;
const int kReplaceItemOption = 1024;

// Without these the installer ends at once, saying nothing.
const char* const kRequiredRegistryFunctions[] = {"RegCloseKey", "RegCreateKeyA",  "RegDeleteKeyA",
                                                  "RegOpenKeyA", "RegQueryValueA", "RegSetValueA"};
const char* const kOptionalRegistryFunctions[] = {"RegCreateKeyExA",  "RegOpenKeyExA",
                                                  "RegQueryValueExA", "RegSetValueExA",
                                                  "RegEnumKeyA",      "RegQueryInfoKeyA"};

bool EndsWithBackslash(const std::string& text) { return !text.empty() && text.back() == '\\'; }

std::string WithBackslash(std::string text) {
  if (!EndsWithBackslash(text)) text += '\\';
  return text;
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

DialogEvent ClassifyEvent(const char* event) {
  const int sum = static_cast<signed char>(event[0]) +
                  (event[0] != '\0' ? static_cast<signed char>(event[1]) : 0);
  switch (sum) {
    case 'C' + 'O': return DialogEvent::kContinue;
    case 'E' + 'X': return DialogEvent::kExit;
    case 'C' + 'A': return DialogEvent::kCancel;
    case 'B' + 'A': return DialogEvent::kBack;
    default: return DialogEvent::kOther;
  }
}

NimbrelSetup::~NimbrelSetup() { FreeRegistryLibrary(); }

int NimbrelSetup::Run(const char* command_line) {
  if (StartUp(command_line) && Welcome() && Destination() && CopyFiles() && CreateProgramGroup()) {
    FreeRegistryLibrary();
    End();
  }
  return 0;
}

bool NimbrelSetup::StartUp(const char* command_line) {
  frameHandle = toolkit_.InitializeFrame(command_line);
  if (frameHandle == -1) {
    ended_ = true;
    return false;
  }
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

bool NimbrelSetup::CopyFiles() {
  const HCURSOR previous = toolkit_.HShowWaitCursor();
  toolkit_.ResetCopyList();
  if (!Check(toolkit_.FAddSectionFilesToCopyList(kFilesSection, copySourceDirectory.c_str(),
                                                 destinationDirectory.c_str())) ||
      !Check(toolkit_.FAddToBillboardList(kDialogLibrary, kBillboardDialog, "FModelessDlgProc", 5)))
    return false;
  toolkit_.ProSetPos(155, 130);
  if (!Check(toolkit_.FRestoreCursor(previous))) return false;
  if (toolkit_.GrcCopyFilesInCopyList(toolkit_.HinstFrame()) > 0) return AbortSetup();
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

bool NimbrelSetup::RunDialog(int dialog_id, const char* procedure, int help_id,
                             const char* help_procedure, DialogEvent& event,
                             int event_buffer_size) {
  if (!Check(toolkit_.FDoDialogExt(toolkit_.HwndFrame(), kDialogLibrary, dialog_id, procedure,
                                   kDialogLibrary, help_id, help_procedure)) ||
      !DrainMessageQueue())
    return false;
  char text[kBillboardEventBufferSize] = {};
  if (!ReadSymbol("DLGEVENT", text, event_buffer_size)) return false;
  event = ClassifyEvent(text);
  return true;
}

bool NimbrelSetup::CloseDialogs(int count) {
  return Check(toolkit_.FKillNDialogs(count)) && DrainMessageQueue();
}

// A quit message means the session is ending: setup gives up rather than carry on.
bool NimbrelSetup::DrainMessageQueue() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return AbortSetup();
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return true;
}

bool NimbrelSetup::ReadSymbol(const char* name, char* buffer, int size) {
  if (name == nullptr || name[0] == '\0') return AbortSetup();
  if (toolkit_.CbGetSymbolValue(name, buffer, size) >= size) {
    toolkit_.DoMsgBox("Buffer Overflow", "MS-Setup Error", MB_ICONSTOP);
    return AbortSetup();
  }
  return true;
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

// The failure path: says once that setup did not complete, then ends. A failure on the way
// ends at once.
bool NimbrelSetup::AbortSetup() {
  if (ended_) return false;
  if (!aborting) {
    aborting = true;
    if (!CloseAllDialogs()) return false;
    for (;;) {
      DialogEvent event;
      if (!RunDialog(400, "FInfo0DlgProc", 0, nullptr, event)) return false;
      if (event == DialogEvent::kContinue || event == DialogEvent::kCancel) break;
    }
    if (!CloseDialogs(1)) return false;
  }
  return End();
}

bool NimbrelSetup::End() {
  ShutDown();
  ended_ = true;
  return false;
}

void NimbrelSetup::ShutDown() {
  if (ended_) return;
  toolkit_.TerminateFrame();
  toolkit_.TerminateInstall();
  FreeRegistryLibrary();
}

}  // namespace setup
