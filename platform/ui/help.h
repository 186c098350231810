// The help call: every request for the help file goes through one replaceable routine.
#pragma once

#include <windows.h>

#include <string>

namespace win {

// Help commands, with the values the system's help call gives them.
enum : UINT {
  kHelpContext = HELP_CONTEXT,
  kHelpQuit = HELP_QUIT,
  kHelpIndex = HELP_INDEX,
  kHelpOnHelp = HELP_HELPONHELP,
};

// Help context bases: a dialog or page, a control, a prompt of the string table.
enum : unsigned long {
  kHelpBaseDialog = 0x20000,
  kHelpBaseControl = 0x50000,
  kHelpBasePrompt = 0x30000,
};

// Command ids of the help commands and the Help button.
enum : UINT {
  kIdHelpIndex = 57666,
  kIdHelpUsing = 57667,
  kIdContextHelp = 57668,
  kIdHelp = 57669,
  kIdDefaultHelp = 57670,
};

// Opens `file` at `data` for `command`, on behalf of `window`; false when help failed.
using HelpRoutine = bool (*)(void* context, HWND window, const std::string& file, UINT command,
                             ULONG_PTR data);
struct HelpHandler {
  HelpRoutine routine;
  void* context;
};

// Installs the routine (a test's recorder); nullptr restores the system's help call. Returns
// the previous routine and context.
HelpHandler SetHelpRoutine(HelpRoutine routine, void* context);
bool CallHelp(HWND window, const std::string& file, UINT command, ULONG_PTR data);

}  // namespace win
