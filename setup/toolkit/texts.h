// The setup toolkit's texts from its string table, message boxes through one replaceable
// routine, and the system's words for an error code.
#pragma once

#include <windows.h>

#include <string>

namespace setup {

std::string LoadText(UINT id);
// The text `id` with "%1" and "%2" replaced by the arguments.
std::string FormatText(UINT id, const std::string& first, const std::string& second = "");
// `text` with each "%1" and "%2" replaced by the arguments.
std::string Substitute(const std::string& text, const std::string& first,
                       const std::string& second = "");
std::string SystemErrorText(DWORD code);

// Every box of the toolkit goes through this routine; tests put a recorder in its place.
using MessageBoxRoutine = int (*)(void* context, HWND owner, const std::string& text,
                                  const std::string& caption, UINT type);
struct MessageBoxHandler {
  MessageBoxRoutine routine;
  void* context;
};
// Installs `routine` (the real MessageBoxA when null) and returns the handler it replaces.
MessageBoxHandler SetSetupMessageBoxRoutine(MessageBoxRoutine routine, void* context);
int ShowSetupMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type);
// A stop box with the toolkit's caption.
void ShowSetupError(HWND owner, const std::string& text);

}  // namespace setup
