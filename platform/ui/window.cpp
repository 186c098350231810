// Binding window objects to their windows, the window procedure and command routing.
#include "platform/ui/window.h"

#include <windowsx.h>

#include <unordered_map>

#include "platform/ui/app.h"

namespace win {

// Ties Win32 windows to C++ objects through a map from handle to object. Create sends the object
// along in the creation parameters, WindowProcedure binds it at WM_NCCREATE, and later messages
// pass through Dispatch to OnMessage, which picks a virtual handler; what is not handled falls to
// DefaultProc. WM_NCDESTROY undoes the binding and then calls PostNcDestroy. Menu and accelerator
// commands climb from the focus through parents and owners to the application. The map has no
// lock, so this must all stay on one thread.
WIN_DEFINE_CLASS(Window, CObject)

namespace {

const char kDefaultClass[] = "NimbrelWindow";

// Which object each window is bound to, kept here: a window property would be a call to the
// window server for every message dispatched (under Wine, its server). Windows and their
// objects live on the thread that runs the windows, and only it looks here.
std::unordered_map<HWND, Window*>& Bindings() {
  static std::unordered_map<HWND, Window*> bindings;
  return bindings;
}

// The object a window is created for travels in the creation parameters; an MDI child's in
// the MDI creation structure they point to.
Window* CreationObject(LPARAM lparam) {
  const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
  if (create == nullptr || create->lpCreateParams == nullptr) return nullptr;
  if (create->dwExStyle & WS_EX_MDICHILD) {
    const auto* mdi = static_cast<const MDICREATESTRUCTA*>(create->lpCreateParams);
    // The cast is unchecked, so whoever creates an MDI child must store a Window pointer in
    // lParam, converted to Window* first if the class has several bases.
    return reinterpret_cast<Window*>(mdi->lParam);
  }
  return static_cast<Window*>(create->lpCreateParams);
}

bool IsMenuOrAcceleratorCommand(HWND control) { return control == nullptr; }

}  // namespace

HWND TopLevelOf(HWND hwnd) {
  // GA_ROOT follows parents and not owners, so an owned dialog is its own top level.
  HWND root = hwnd != nullptr ? ::GetAncestor(hwnd, GA_ROOT) : nullptr;
  return root != nullptr ? root : hwnd;
}

HWND ParentOrOwner(HWND hwnd) {
  if (::GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) return ::GetParent(hwnd);
  return ::GetWindow(hwnd, GW_OWNER);
}

Window::~Window() {
  if (hwnd_ != nullptr) {
    // The window must not reach this object again while it goes.
    HWND hwnd = hwnd_;
    // Once unbound, the window's last messages find no object in WindowProcedure, so neither
    // OnDestroy nor PostNcDestroy runs from here and a self-owning object is not deleted twice.
    Detach();
    ::DestroyWindow(hwnd);
  }
}

Window* Window::FromHandle(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  const auto binding = Bindings().find(hwnd);
  return binding != Bindings().end() ? binding->second : nullptr;
}

bool Window::RegisterWindowClass(const char* class_name, UINT style, HICON icon,
                                 HBRUSH background) {
  WNDCLASSEXA window_class = {};
  window_class.cbSize = sizeof window_class;
  window_class.style = style;
  window_class.lpfnWndProc = WindowProcedure;
  window_class.hInstance = ::GetModuleHandleA(nullptr);
  window_class.hIcon = icon;
  window_class.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  // A system colour is passed in place of a brush as its index plus one, which keeps index 0
  // distinct from no brush.
  window_class.hbrBackground =
      background != nullptr ? background : reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = class_name;
  if (::RegisterClassExA(&window_class) != 0) return true;
  // A class that is already there counts as success, so Create can register the default one each
  // time; the existing class keeps its first style, icon and background.
  return ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool Window::Create(const std::string& title, DWORD style, const RECT& rect, HWND parent,
                    DWORD ex_style, HMENU menu_or_id, const char* class_name) {
  if (class_name == nullptr) {
    if (!RegisterWindowClass(kDefaultClass)) return false;
    class_name = kDefaultClass;
  }
  // With a class of this layer, Attach runs inside this call, so hwnd_ is already set when
  // OnCreate is reached. The rectangle holds edges while the system wants sizes: left 10 and right
  // 210 give a width of 200.
  HWND hwnd = ::CreateWindowExA(ex_style, class_name, title.c_str(), style, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, parent, menu_or_id,
                                ::GetModuleHandleA(nullptr), this);
  // Tests the local handle and no member: if OnCreate returned -1, WM_NCDESTROY has already come
  // and a self-owning object may be gone.
  return hwnd != nullptr;
}

bool Window::DestroyWindow() { return hwnd_ != nullptr && ::DestroyWindow(hwnd_) != FALSE; }

void Window::Attach(HWND hwnd) {
  hwnd_ = hwnd;
  Bindings()[hwnd] = this;
}

void Window::Detach() {
  if (hwnd_ == nullptr) return;
  const auto binding = Bindings().find(hwnd_);
  // Erases the entry only while it still names this object, so a handle since bound to another one
  // keeps its binding.
  if (binding != Bindings().end() && binding->second == this) Bindings().erase(binding);
  hwnd_ = nullptr;
}

void Window::WindowGone() {
  // Unbinding comes first because PostNcDestroy may delete the object; no member may be touched
  // after it.
  Detach();
  PostNcDestroy();
}

bool Window::RouteCommand(UINT id, UINT code, HWND control) {
  // A control's notification is the business of the window it was sent to alone.
  if (!IsMenuOrAcceleratorCommand(control)) return OnCommand(id, code, control);

  HWND focus = ::GetFocus();
  if (focus != nullptr && ::IsChild(hwnd_, focus)) {
    // Stops short of hwnd_, since the loop below starts there and would otherwise offer it the
    // command twice. Windows without an object are passed over, but the climb goes on through
    // them.
    for (HWND at = focus; at != nullptr && at != hwnd_; at = ::GetParent(at)) {
      Window* window = FromHandle(at);
      if (window != nullptr && window->OnCommand(id, code, control)) return true;
    }
  }
  for (HWND at = hwnd_; at != nullptr; at = ParentOrOwner(at)) {
    Window* window = FromHandle(at);
    if (window != nullptr && window->OnCommand(id, code, control)) return true;
  }
  App* app = App::Current();
  return app != nullptr && app->OnCommand(id, code);
}

bool Window::PreTranslateMessage(MSG&) { return false; }

int Window::OnCreate(CREATESTRUCTA*) { return 0; }
// False lets WM_CLOSE go on to DefaultProc, where DefWindowProcA destroys the window; an override
// returns true to keep it open.
bool Window::OnClose() { return false; }
bool Window::OnQueryEndSession() { return true; }
void Window::OnEndSession(bool) {}
bool Window::OnSize(UINT, int, int) { return false; }
bool Window::OnShowWindow(bool, UINT) { return false; }
void Window::OnDestroy() {}
bool Window::OnCommand(UINT, UINT, HWND) { return false; }
bool Window::OnHelpInfo(const HELPINFO*) { return false; }
bool Window::OnCommandHelp(LPARAM) { return false; }
LRESULT Window::OnHelpHitTest(POINT) { return 0; }
void Window::PostNcDestroy() {}

LRESULT Window::DefaultProc(UINT msg, WPARAM wparam, LPARAM lparam) {
  return ::DefWindowProcA(hwnd_, msg, wparam, lparam);
}

bool Window::OnMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  switch (msg) {
    case WM_CREATE: result = OnCreate(reinterpret_cast<CREATESTRUCTA*>(lparam)); return true;
    case WM_CLOSE: result = 0; return OnClose();
    case WM_QUERYENDSESSION: result = OnQueryEndSession() ? TRUE : FALSE; return true;
    case WM_ENDSESSION:
      result = 0;
      OnEndSession(wparam != FALSE);
      return true;
    case WM_SIZE:
      result = 0;
      return OnSize(static_cast<UINT>(wparam), GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
    case WM_SHOWWINDOW: result = 0; return OnShowWindow(wparam != 0, static_cast<UINT>(lparam));
    // Reported as not handled, so the default procedure sees WM_DESTROY as well.
    case WM_DESTROY: OnDestroy(); return false;
    case WM_COMMAND:
      result = 0;
      // The low word is the command and the high word the code: an accelerator for command 101
      // sends 0x00010065, giving id 101 and code 1, with a null control.
      return RouteCommand(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
    case WM_HELP: result = TRUE; return OnHelpInfo(reinterpret_cast<const HELPINFO*>(lparam));
    case WM_SETCURSOR:
      // Taking the message here keeps the default procedure from putting the class's arrow back
      // over the special cursor.
      if (App* app = App::Current(); app != nullptr && app->SetSpecialCursor()) {
        result = TRUE;
        return true;
      }
      return false;
    case kMsgCommandHelp: result = OnCommandHelp(lparam) ? TRUE : FALSE; return true;
    case kMsgHelpHitTest:
      result = OnHelpHitTest(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      return true;
    default: return false;
  }
}

LRESULT Window::Dispatch(UINT msg, WPARAM wparam, LPARAM lparam, bool& handled) {
  LRESULT result = 0;
  try {
    handled = OnMessage(msg, wparam, lparam, result);
  } catch (...) {
    // An escaping exception would unwind through the system's code; the message counts as
    // not handled instead.
    App::NoteEscapedException(msg);
    handled = false;
  }
  return result;
}

LRESULT CALLBACK Window::WindowProcedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  Window* window = FromHandle(hwnd);
  if (window == nullptr && msg == WM_NCCREATE) {
    window = CreationObject(lparam);
    if (window != nullptr) window->Attach(hwnd);
  }
  // Some messages, WM_GETMINMAXINFO among them, can arrive before WM_NCCREATE, when nothing is
  // bound yet; those after a Detach end here too.
  if (window == nullptr) return ::DefWindowProcA(hwnd, msg, wparam, lparam);

  bool handled = false;
  LRESULT result = window->Dispatch(msg, wparam, lparam, handled);
  if (msg == WM_NCDESTROY) {
    // The default procedure runs here whether or not a handler took the message, and before
    // WindowGone, which clears hwnd_ and may delete the object.
    result = window->DefaultProc(msg, wparam, lparam);
    window->WindowGone();
    return result;
  }
  if (handled) return result;
  // The handler may have destroyed the window, and a self-owning object with it.
  Window* still_bound = FromHandle(hwnd);
  return still_bound != nullptr ? still_bound->DefaultProc(msg, wparam, lparam)
                                : ::DefWindowProcA(hwnd, msg, wparam, lparam);
}

}  // namespace win
