// The setup toolkit's operations, each over the part of the toolkit that does it.
#include "setup/toolkit/win32_toolkit.h"

#include <commctrl.h>
#include <objbase.h>

#include "setup/toolkit/files.h"
#include "setup/toolkit/progman.h"
#include "setup/toolkit/resource_ids.h"
#include "setup/toolkit/texts.h"
#include "setup/toolkit/validdir.h"

namespace setup {
namespace {

// Carries out the installer's operations by checking their raw arguments and handing them to the
// frame, dialogs, symbols, INF and copy list. FOpenInf fills the INF and sets the source directory
// symbol; sections of that INF then go into the copy list, which GrcCopyFilesInCopyList works
// through with the frame as owner. A bad INF or section is reported in a box here as well as by
// the result. FInitializeInstall needs a frame handle, so the frame is created before it.
const int kReplaceItemOption = 1024;
// The INF's own size limit: a setup disk's INF is a few hundred bytes.
const DWORD kLargestInf = 1024 * 1024;

}  // namespace

// The name is not compared with anything: null and "" are refused, and any other name stands for
// the built-in dialogs.
bool IsBuiltInDialogLibrary(const char* name) { return name != nullptr && name[0] != '\0'; }

// Calling TerminateInstall beforehand does not upset COM's count, because com_started_ is false by
// then.
Win32Toolkit::~Win32Toolkit() {
  TerminateFrame();
  TerminateInstall();
}

int Win32Toolkit::InitializeFrame(const char*) {
  if (!frame_.Create(::GetModuleHandleA(nullptr))) return 0;
  // Window handles have only 32 significant bits, so the narrowing keeps the handle intact in a
  // 64-bit build too. 0 remains the sign of failure.
  return static_cast<int>(reinterpret_cast<INT_PTR>(frame_.hwnd()));
}

bool Win32Toolkit::FInitializeInstall(HINSTANCE instance, HWND frame) {
  if (instance == nullptr || frame == nullptr) return false;
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
  if (!::InitCommonControlsEx(&controls)) return false;
  // Each successful CoInitialize, also one that finds COM already started, needs its own
  // CoUninitialize. The flag keeps a repeated call from adding a second one that TerminateInstall
  // would not pair.
  if (!com_started_) com_started_ = SUCCEEDED(::CoInitialize(nullptr));
  return com_started_;
}

bool Win32Toolkit::FSetBitmap(const char* dialog_library, int bitmap_id) {
  return IsBuiltInDialogLibrary(dialog_library) && frame_.SetPicture(bitmap_id);
}

void Win32Toolkit::TerminateFrame() {
  dialogs_.Kill(-1);
  frame_.Destroy();
}

void Win32Toolkit::TerminateInstall() {
  copy_list_.Reset();
  inf_.Clear();
  // COM counts by thread, so this has to run on the thread that called FInitializeInstall.
  if (com_started_) ::CoUninitialize();
  com_started_ = false;
}

int Win32Toolkit::CbGetSymbolValue(const char* name, char* buffer, int buffer_size) {
  // A null name is looked up as "", which Set refuses to store, so the result is an empty value
  // with length 0.
  return symbols_.Get(name != nullptr ? name : "", buffer, buffer_size);
}

bool Win32Toolkit::FSetSymbolValue(const char* name, const char* value) {
  // A null value stores an empty text; it does not take the symbol out of the table.
  return name != nullptr && symbols_.Set(name, value != nullptr ? value : "");
}

bool Win32Toolkit::FDoDialogExt(HWND frame, const char* dialog_library, int dialog_id,
                                const char* procedure, const char* help_library, int help_id,
                                const char* help_procedure) {
  if (!IsBuiltInDialogLibrary(dialog_library)) return false;
  // The help library matters only when there is a help dialog, so with help_id 0 it may be null.
  if (help_id != 0 && !IsBuiltInDialogLibrary(help_library)) return false;
  return dialogs_.Show(frame, dialog_id, procedure, help_id, help_procedure);
}

bool Win32Toolkit::FKillNDialogs(int count) { return dialogs_.Kill(count); }

HCURSOR Win32Toolkit::HShowWaitCursor() {
  return ::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
}

bool Win32Toolkit::FRestoreCursor(HCURSOR previous) {
  ::SetCursor(previous != nullptr ? previous
                                  : ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
  return true;
}

void Win32Toolkit::DoMsgBox(const char* text, const char* caption, UINT type) {
  // Owned by the top dialog when there is one, so that the box disables that dialog and appears
  // above it, not behind it.
  HWND owner = dialogs_.Top() != nullptr ? dialogs_.Top() : frame_.hwnd();
  ShowSetupMessageBox(owner, text != nullptr ? text : "", caption != nullptr ? caption : "", type);
}

// The INF's directory becomes "STF_SRCDIR", where the files it lists are copied from.
bool Win32Toolkit::FOpenInf(const char* path, int, int) {
  // Cleared before reading, so that an unreadable file does not leave the previous INF in use.
  // STF_SRCDIR changes only at the end, after a successful parse.
  inf_.Clear();
  std::string text;
  if (path == nullptr || !ReadWholeFile(path, kLargestInf, text)) {
    ShowSetupError(frame_.hwnd(), FormatText(IDS_INF_CANNOT_OPEN, path != nullptr ? path : "",
                                             SystemErrorText(::GetLastError())));
    return false;
  }
  int bad_line = 0;
  if (!inf_.Parse(text, bad_line)) {
    ShowSetupError(frame_.hwnd(), FormatText(IDS_INF_BAD_LINE, path, std::to_string(bad_line)));
    return false;
  }
  const std::string directory = DirectoryOf(path);
  // The closing backslash lets a file name follow directly. An empty directory stays empty, since
  // a lone backslash would mean the root of the current drive.
  return symbols_.Set("STF_SRCDIR", directory.empty() ? directory : directory + "\\");
}

bool Win32Toolkit::FValidDir(const char* directory) {
  return directory != nullptr && IsUsableDirectory(directory);
}

bool Win32Toolkit::FAddSectionFilesToCopyList(const char* section, const char* source_directory,
                                              const char* destination_directory) {
  if (section == nullptr || source_directory == nullptr || destination_directory == nullptr)
    return false;
  if (copy_list_.AddSection(inf_, section, source_directory, destination_directory)) return true;
  ShowSetupError(frame_.hwnd(), FormatText(IDS_NO_SUCH_SECTION, section));
  return false;
}

bool Win32Toolkit::FAddToBillboardList(const char* dialog_library, int dialog_id,
                                       const char* procedure, int ticks) {
  // Only a modeless billboard is accepted: a modal dialog would hold up its caller until the user
  // closed it.
  return IsBuiltInDialogLibrary(dialog_library) &&
         KindOfProcedure(procedure) == DialogKind::kModeless &&
         copy_list_.AddBillboard(dialog_id, ticks);
}

int Win32Toolkit::GrcCopyFilesInCopyList(HINSTANCE) { return copy_list_.Copy(frame_.hwnd()); }

bool Win32Toolkit::FCreateProgManGroup(const char* group, const char*, int) {
  return group != nullptr && CreateProgramGroup(group);
}

bool Win32Toolkit::FShowProgManGroup(const char* group, const char*, int) {
  return group != nullptr && ShowProgramGroup(group);
}

bool Win32Toolkit::FCreateProgManItem(const char* group, const char* item, const char* command,
                                      int options) {
  // Just one bit of `options` is looked at: 1024 and 1025 both ask for replacing, 1 does not.
  return group != nullptr && item != nullptr && command != nullptr &&
         CreateProgramItem(group, item, command, (options & kReplaceItemOption) != 0);
}

}  // namespace setup
