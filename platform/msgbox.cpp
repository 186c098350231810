// The process-wide message-box routine and beep.
#include "platform/msgbox.h"

namespace win {
namespace {

// Routes message boxes and beeps through replaceable function pointers. A box goes first to the
// application's handler, if one is installed, and otherwise to the current routine; the handler
// reaches that routine through CallMessageBoxRoutine. The setters return what they replace, so a
// caller can put it back.
MessageBoxHandler current_handler = {DefaultMessageBox, nullptr};
BeepRoutine current_beep = DefaultBeep;
MessageBoxHandler application_handler = {nullptr, nullptr};

}  // namespace

int ShowMessageBox(const std::string& text, unsigned type, unsigned help_id) {
  // The handler must not show its box through ShowMessageBox, which would lead straight back here.
  if (application_handler.routine != nullptr)
    return application_handler.routine(application_handler.context, text, type, help_id);
  return CallMessageBoxRoutine(text, type, help_id);
}

int CallMessageBoxRoutine(const std::string& text, unsigned type, unsigned help_id) {
  return current_handler.routine(current_handler.context, text, type, help_id);
}

MessageBoxHandler SetApplicationMessageBox(MessageBoxRoutine routine, void* context) {
  const MessageBoxHandler previous = application_handler;
  application_handler = {routine, routine != nullptr ? context : nullptr};
  return previous;
}

MessageBoxHandler SetMessageBoxRoutine(MessageBoxRoutine routine, void* context) {
  const MessageBoxHandler previous = current_handler;
  // Null becomes the default, so CallMessageBoxRoutine can call without a check.
  current_handler = routine != nullptr ? MessageBoxHandler{routine, context}
                                       : MessageBoxHandler{DefaultMessageBox, nullptr};
  return previous;
}

void SoundBeep(unsigned type) { current_beep(type); }

BeepRoutine SetBeepRoutine(BeepRoutine routine) {
  const BeepRoutine previous = current_beep;
  current_beep = routine != nullptr ? routine : DefaultBeep;
  return previous;
}

}  // namespace win
