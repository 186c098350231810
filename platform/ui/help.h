// The help call: every help request becomes a page of the HTML help, opened through one
// replaceable routine.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace win {

// Help commands, with the values the system's help call gives them.
enum : UINT {
  kHelpContext = HELP_CONTEXT,
  kHelpQuit = HELP_QUIT,
  kHelpIndex = HELP_INDEX,
  kHelpOnHelp = HELP_HELPONHELP,
};

// Help context bases: a command, a dialog or page (or a frame's resource), a control, a prompt
// of the string table.
enum : unsigned long {
  kHelpBaseCommand = 0x10000,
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

// One line of the help table: the page (a file name in the help directory) for a context.
struct HelpPage {
  unsigned long context;
  const char* page;
};

// The page that answers `command` with `data`: the context's page for a context topic, the
// page of Using Help for help on help, and the index for the index or a context that has no
// page of its own. Only the file name; the table has one page per topic, never an anchor.
const char* HelpPageFor(const HelpPage* table, std::size_t count, UINT command, ULONG_PTR data);
inline const char kHelpIndexPage[] = "index.html";

// Opens the page `file` (a full path) for `command` with `data`, on behalf of `window`; false
// when help failed. The system's routine hands the page to the shell, which shows it in the
// user's browser; nothing waits for the browser.
using HelpRoutine = bool (*)(void* context, HWND window, const std::string& file, UINT command,
                             ULONG_PTR data);
struct HelpHandler {
  HelpRoutine routine;
  void* context;
};

// Installs the routine (a test's recorder); nullptr restores the shell's opening. Returns
// the previous routine and context.
HelpHandler SetHelpRoutine(HelpRoutine routine, void* context);
bool CallHelp(HWND window, const std::string& file, UINT command, ULONG_PTR data);

}  // namespace win
