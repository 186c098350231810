// The process-wide message-box routine and beep.
#include "platform/msgbox.h"

namespace win {
namespace {

MessageBoxHandler current_handler = {DefaultMessageBox, nullptr};
BeepRoutine current_beep = DefaultBeep;

}  // namespace

int ShowMessageBox(const std::string& text, unsigned type, unsigned help_id) {
  return current_handler.routine(current_handler.context, text, type, help_id);
}

MessageBoxHandler SetMessageBoxRoutine(MessageBoxRoutine routine, void* context) {
  const MessageBoxHandler previous = current_handler;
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
