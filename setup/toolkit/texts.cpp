// The setup toolkit's texts and message boxes.
#include "setup/toolkit/texts.h"

#include "setup/toolkit/resource_ids.h"

namespace setup {
namespace {

// Turns string-table entries and system error codes into text and shows text in message boxes.
// FormatText loads a template and leaves the filling in to Substitute. ShowSetupError adds the
// caption and goes through ShowSetupMessageBox, which calls the routine held in current_box. That
// handler is shared by all callers and starts out as the real message box.
int SystemMessageBox(void*, HWND owner, const std::string& text, const std::string& caption,
                     UINT type) {
  return ::MessageBoxA(owner, text.c_str(), caption.c_str(), type | MB_SETFOREGROUND);
}

MessageBoxHandler current_box = {SystemMessageBox, nullptr};

}  // namespace

std::string LoadText(UINT id) {
  char text[1024];
  // An entry longer than 1023 characters is cut, and a missing one gives length 0 and so an empty
  // string.
  const int length = ::LoadStringA(::GetModuleHandleA(nullptr), id, text, sizeof text);
  return std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::string FormatText(UINT id, const std::string& first, const std::string& second) {
  return Substitute(LoadText(id), first, second);
}

// One pass over the template: an argument is never read again, so a "%1" or "%2" inside a
// path or a system error text stays as it is.
std::string Substitute(const std::string& text, const std::string& first,
                       const std::string& second) {
  std::string result;
  result.reserve(text.size() + first.size() + second.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    // A '%' at the end or before another character is copied as it stands: "100% of %1" with "a"
    // gives "100% of a".
    if (text[at] == '%' && at + 1 < text.size() && (text[at + 1] == '1' || text[at + 1] == '2')) {
      result += text[at + 1] == '1' ? first : second;
      ++at;
    } else {
      result += text[at];
    }
  }
  return result;
}

std::string SystemErrorText(DWORD code) {
  char* buffer = nullptr;
  // With ALLOCATE_BUFFER the system stores a pointer to its own memory in `buffer`, hence the cast
  // and the LocalFree below.
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text = length > 0 ? std::string(buffer, length) : "error " + std::to_string(code);
  if (buffer != nullptr) ::LocalFree(buffer);
  // System messages end in a line break, which would split a sentence that the text is put into.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  return text;
}

MessageBoxHandler SetSetupMessageBoxRoutine(MessageBoxRoutine routine, void* context) {
  // Passing the returned routine and context back in later restores the earlier handler.
  const MessageBoxHandler previous = current_box;
  current_box = routine != nullptr ? MessageBoxHandler{routine, context}
                                   : MessageBoxHandler{SystemMessageBox, nullptr};
  return previous;
}

int ShowSetupMessageBox(HWND owner, const std::string& text, const std::string& caption,
                        UINT type) {
  return current_box.routine(current_box.context, owner, text, caption, type);
}

void ShowSetupError(HWND owner, const std::string& text) {
  ShowSetupMessageBox(owner, text, LoadText(IDS_ERROR_CAPTION), MB_OK | MB_ICONSTOP);
}

}  // namespace setup
