// The help call and its replaceable routine.
#include "platform/ui/help.h"

namespace win {
namespace {

bool SystemHelp(void*, HWND window, const std::string& file, UINT command, ULONG_PTR data) {
  return ::WinHelpA(window, file.c_str(), command, data) != FALSE;
}

HelpHandler current_handler = {SystemHelp, nullptr};

}  // namespace

HelpHandler SetHelpRoutine(HelpRoutine routine, void* context) {
  const HelpHandler previous = current_handler;
  current_handler =
      routine != nullptr ? HelpHandler{routine, context} : HelpHandler{SystemHelp, nullptr};
  return previous;
}

bool CallHelp(HWND window, const std::string& file, UINT command, ULONG_PTR data) {
  return current_handler.routine(current_handler.context, window, file, command, data);
}

}  // namespace win
