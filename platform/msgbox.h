// The one routine through which every message box of the program is shown.
#pragma once

#include <string>

namespace win {

// Box types and answers, with the values the Win32 API gives them.
enum : unsigned {
  kBoxOk = 0x0000,
  kBoxOkCancel = 0x0001,
  kBoxAbortRetryIgnore = 0x0002,
  kBoxYesNoCancel = 0x0003,
  kBoxYesNo = 0x0004,
  kBoxRetryCancel = 0x0005,
  kBoxButtonMask = 0x000F,
  kBoxIconStop = 0x0010,
  kBoxIconQuestion = 0x0020,
  kBoxIconExclamation = 0x0030,
  kBoxIconInformation = 0x0040,
  kBoxIconMask = 0x00F0,
  kBoxDefaultButton2 = 0x0100,
  kBoxApplicationModal = 0x0000,
  kBoxTaskModal = 0x2000,
};

enum : int {
  kAnswerNone = 0,  // the box could not be shown
  kAnswerOk = 1,
  kAnswerCancel = 2,
  kAnswerAbort = 3,
  kAnswerRetry = 4,
  kAnswerIgnore = 5,
  kAnswerYes = 6,
  kAnswerNo = 7,
};

// Shows `text` in a box of `type`, with `help_id` as its prompt's help context (0 for none),
// and returns the answer.
using MessageBoxRoutine = int (*)(void* context, const std::string& text, unsigned type,
                                  unsigned help_id);

int ShowMessageBox(const std::string& text, unsigned type, unsigned help_id);

// Installs the routine that ShowMessageBox calls (the application, or a test's recorder);
// nullptr restores the process-wide default. Returns the previous routine and context.
struct MessageBoxHandler {
  MessageBoxRoutine routine;
  void* context;
};
MessageBoxHandler SetMessageBoxRoutine(MessageBoxRoutine routine, void* context);

// The application's handling of boxes (its DoMessageBox): while one is installed,
// ShowMessageBox hands every box to it, and it shows them with CallMessageBoxRoutine. nullptr
// removes it. Returns the previous handler.
MessageBoxHandler SetApplicationMessageBox(MessageBoxRoutine routine, void* context);
// Shows a box with the installed routine, past the application's handling.
int CallMessageBoxRoutine(const std::string& text, unsigned type, unsigned help_id);

// The default routine: a real box on Win32, the text on standard error elsewhere.
int DefaultMessageBox(void* context, const std::string& text, unsigned type, unsigned help_id);

// Sounds the system's beep for the icon of a box of `type` (kBoxIconExclamation, ...).
void SoundBeep(unsigned type);
// Replaces the beep (tests count them); nullptr restores the system's. Returns the previous.
using BeepRoutine = void (*)(unsigned type);
BeepRoutine SetBeepRoutine(BeepRoutine routine);
// The system's beep; silent where there is none.
void DefaultBeep(unsigned type);

}  // namespace win
