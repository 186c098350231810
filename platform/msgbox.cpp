// The process-wide message-box routine.
#include "platform/msgbox.h"

namespace win {
namespace {

MessageBoxHandler current_handler = {DefaultMessageBox, nullptr};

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

}  // namespace win
