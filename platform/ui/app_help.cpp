// The application's help: the help calls, F1 for the current context, and help mode.
#include <windowsx.h>

#include "platform/ui/app.h"
#include "platform/ui/help.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/window.h"
#include "resources/messages.h"

namespace win {
namespace {

// WM_KEYF1, which the headers leave out: the system posts it for a real F1 key-down, and the
// default window procedure turns it into WM_HELP. A key posted as a message brings none.
constexpr UINT kMsgHelpKey = 0x004D;

HCURSOR HelpCursor() { return ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HELP)); }

bool IsMouseClick(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_NCLBUTTONDOWN ||
         message == WM_NCLBUTTONDBLCLK;
}

bool CancelsHelpMode(const MSG& msg) {
  switch (msg.message) {
    case WM_RBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return true;
    default: return false;
  }
}

bool IsMouseOrKeyMessage(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK) ||
         (message >= WM_KEYFIRST && message <= WM_KEYLAST);
}

// The screen point of a click: client messages carry client coordinates of their window,
// non-client ones screen coordinates.
POINT ClickPoint(const MSG& msg) {
  POINT point = {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK)
    ::ClientToScreen(msg.hwnd, &point);
  return point;
}

// The deepest visible window of our thread under `point`.
HWND WindowAt(POINT point, HWND fallback) {
  HWND hwnd = ::WindowFromPoint(point);
  if (hwnd == nullptr || ::GetWindowThreadProcessId(hwnd, nullptr) != ::GetCurrentThreadId())
    hwnd = fallback;
  if (hwnd == nullptr) return nullptr;
  for (;;) {
    POINT client = point;
    ::ScreenToClient(hwnd, &client);
    HWND child = ::ChildWindowFromPointEx(hwnd, client, CWP_SKIPINVISIBLE);
    if (child == nullptr || child == hwnd) return hwnd;
    hwnd = child;
  }
}

// The help context of the window at `point`: the first window from it up to its top-level
// window that answers the hit test.
LRESULT HitTestContext(HWND hwnd, POINT point) {
  for (HWND at = hwnd; at != nullptr; at = ::GetParent(at)) {
    POINT client = point;
    ::ScreenToClient(at, &client);
    const LRESULT context = ::SendMessageA(at, kMsgHelpHitTest, 0, MAKELPARAM(client.x, client.y));
    if (context != 0) return context;
    if (!(::GetWindowLongA(at, GWL_STYLE) & WS_CHILD)) break;
  }
  return 0;
}

}  // namespace

void App::set_help_pages(const HelpPage* pages, std::size_t count) {
  help_pages_ = pages;
  help_page_count_ = count;
}

std::string App::HelpPagePath(UINT command, ULONG_PTR data) const {
  return help_directory_ + HelpPageFor(help_pages_, help_page_count_, command, data);
}

void App::WinHelp(ULONG_PTR data, UINT command) {
  HWND owner = main_window_ != nullptr ? main_window_->hwnd() : ::GetActiveWindow();
  CallHelp(owner, HelpPagePath(command, data), command, data);
}

void App::ShowHelpModePrompt(bool on) {
  if (auto* frame = dynamic_cast<MdiFrame*>(main_window_); frame != nullptr)
    frame->SetMessageText(on ? MSG_HELP_MODE_PROMPT : MSG_HELP_PROMPT);
}

bool App::AnswerBoxHelp(HWND owner, const HELPINFO* info) {
  HWND item = info != nullptr ? static_cast<HWND>(info->hItemHandle) : nullptr;
  if (item == nullptr || item == owner || ::IsChild(owner, item) || help_prompt_context == 0)
    return false;
  WinHelp(help_prompt_context, kHelpContext);
  return true;
}

void App::OnHelp() {
  HWND start = ::GetFocus();
  if (start == nullptr) start = ::GetActiveWindow();
  for (HWND at = start; at != nullptr; at = ParentOrOwner(at)) {
    if (::SendMessageA(at, kMsgCommandHelp, 0, 0) != 0) return;
  }
  if (help_prompt_context != 0)
    WinHelp(help_prompt_context, kHelpContext);
  else
    WinHelp(0, kHelpIndex);
}

void App::EnterHelpMode() {
  if (help_mode_) return;
  help_mode_ = true;
  help_capture_ = ::GetActiveWindow();
  if (help_capture_ == nullptr && main_window_ != nullptr) help_capture_ = main_window_->hwnd();
  if (help_capture_ != nullptr) ::SetCapture(help_capture_);
  ::SetCursor(HelpCursor());
  ShowHelpModePrompt(true);
}

void App::LeaveHelpMode() {
  if (!help_mode_) return;
  help_mode_ = false;
  if (help_capture_ != nullptr && ::GetCapture() == help_capture_) ::ReleaseCapture();
  help_capture_ = nullptr;
  ShowHelpModePrompt(false);
}

bool App::HandleHelpKeys(const MSG& msg) {
  // The F1 answered at its key-down asks no second time, and Shift+F1 waits for the click.
  if (msg.message == kMsgHelpKey && help_key_answered_) {
    help_key_answered_ = false;
    return true;
  }
  // The help-key message comes before the key's release; a key without one clears the wait.
  if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) help_key_answered_ = false;
  const bool help_key = msg.message == WM_KEYDOWN && msg.wParam == VK_F1;
  if (help_mode_ && HandleHelpModeMessage(msg)) {
    if (help_key) TakeHelpKeyMessage();
    return true;
  }
  if (!help_key || ::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0) return false;
  TakeHelpKeyMessage();
  if (::GetKeyState(VK_SHIFT) < 0)
    EnterHelpMode();
  else
    OnHelp();
  return true;
}

void App::TakeHelpKeyMessage() {
  // Usually it waits already; one that comes later is dropped by the message loop.
  MSG waiting;
  help_key_answered_ = !::PeekMessageW(&waiting, nullptr, kMsgHelpKey, kMsgHelpKey, PM_REMOVE);
}

bool App::HandleHelpModeMessage(const MSG& msg) {
  if (IsMouseClick(msg.message)) {
    AnswerHelpClick(msg);
    return true;
  }
  if (CancelsHelpMode(msg)) {
    LeaveHelpMode();
    return true;
  }
  if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) ::SetCursor(HelpCursor());
  return IsMouseOrKeyMessage(msg.message);
}

void App::AnswerHelpClick(const MSG& msg) {
  const POINT point = ClickPoint(msg);
  HWND target = WindowAt(point, msg.hwnd);
  LeaveHelpMode();
  const LRESULT context = target != nullptr ? HitTestContext(target, point) : 0;
  if (context != 0) WinHelp(static_cast<ULONG_PTR>(context), kHelpContext);
}

}  // namespace win
