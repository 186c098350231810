// The common open and save dialogs behind one replaceable routine.
#include "platform/ui/filedialog.h"

#include <commdlg.h>

namespace win {

namespace {

// This is the handler in force until another is installed; it needs no state, so it ignores its
// context. `request.path` is written only after a choice, so a cancelled or failed dialog leaves
// the proposed name as it was.
bool SystemFileDialog(void*, HWND owner, FileDialogRequest& request) {
  char path[MAX_PATH] = {};
  // A proposed name of 260 bytes or more is cut to 259 and a terminator.
  lstrcpynA(path, request.path.c_str(), sizeof path);
  OPENFILENAMEA dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = request.filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path;
  dialog.nMaxFile = sizeof path;
  dialog.lpstrTitle = request.title.c_str();
  dialog.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                 (request.open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);
  const BOOL chosen = request.open ? ::GetOpenFileNameA(&dialog) : ::GetSaveFileNameA(&dialog);
  if (!chosen) return false;
  request.path = path;
  return true;
}

FileDialogHandler current = {SystemFileDialog, nullptr};

}  // namespace

FileDialogHandler SetFileDialogRoutine(FileDialogRoutine routine, void* context) {
  const FileDialogHandler previous = current;
  // Routine and context change together, so restoring the system's dialogs also drops the old
  // context.
  current = routine != nullptr ? FileDialogHandler{routine, context}
                               : FileDialogHandler{SystemFileDialog, nullptr};
  return previous;
}

bool DoPromptFileName(HWND owner, FileDialogRequest& request) {
  return current.routine(current.context, owner, request);
}

}  // namespace win
