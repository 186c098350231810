// The help call and its replaceable routine: the page for a request, opened by the shell.
#include "platform/ui/help.h"

#include <shellapi.h>

namespace win {
namespace {

// The shell starts the browser and returns; closing the program leaves the browser alone.
bool SystemHelp(void*, HWND window, const std::string& file, UINT command, ULONG_PTR) {
  if (command == kHelpQuit) return true;
  const HINSTANCE result =
      ::ShellExecuteA(window, "open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

const char* PageOf(const HelpPage* table, std::size_t count, unsigned long context) {
  for (std::size_t i = 0; i < count; ++i)
    if (table[i].context == context) return table[i].page;
  return nullptr;
}

HelpHandler current_handler = {SystemHelp, nullptr};

}  // namespace

const char* HelpPageFor(const HelpPage* table, std::size_t count, UINT command, ULONG_PTR data) {
  const char* page = nullptr;
  if (command == kHelpContext) page = PageOf(table, count, static_cast<unsigned long>(data));
  if (command == kHelpOnHelp)
    page = PageOf(table, count, kHelpBaseCommand + static_cast<unsigned long>(kIdHelpUsing));
  return page != nullptr ? page : kHelpIndexPage;
}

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
