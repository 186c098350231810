// The common open and save dialogs, through one replaceable routine.
#pragma once

#include <windows.h>

#include <string>

namespace win {

struct FileDialogRequest {
  bool open;           // the open dialog; else the save dialog
  std::string title;   // "Open" or "Save As"
  std::string filter;  // pairs of display text and pattern, each ended by a '\0'
  std::string path;    // the proposed name in, the chosen one out
};

// Shows the dialog for `request` on behalf of `owner`; true with a path when the user chose
// one.
using FileDialogRoutine = bool (*)(void* context, HWND owner, FileDialogRequest& request);
struct FileDialogHandler {
  FileDialogRoutine routine;
  void* context;
};

// Installs the routine (a test's answerer); nullptr restores the system's dialogs. Returns the
// previous one.
FileDialogHandler SetFileDialogRoutine(FileDialogRoutine routine, void* context);
bool DoPromptFileName(HWND owner, FileDialogRequest& request);

// The filter every dialog of the program offers.
inline const char kAllFilesFilter[] = "All Files (*.*)\0*.*\0";

}  // namespace win
