// A window object bound to its Win32 window: one binding, one decoder, small virtual handlers.
#pragma once

#include <windows.h>

#include <string>

#include "platform/object.h"

namespace win {

// Private messages of the window layer, in the application's own range so that no control or
// dialog message collides with them.
enum : UINT {
  // Help for the current context: lParam is a help context, or 0 when the window is to choose
  // one. A window that showed help returns TRUE.
  kMsgCommandHelp = WM_APP + 0x0701,
  // The help-mode click: lParam holds the client point (x low, y high). The window returns its
  // help context, or 0 to let its parent answer.
  kMsgHelpHitTest = WM_APP + 0x0702,
};

class Window : public CObject {
  WIN_DECLARE_CLASS(Window);

 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  // Destroys the window if it is still there, so no window outlives its object.
  ~Window() override;

  HWND hwnd() const { return hwnd_; }
  // The object bound to `hwnd`, or nullptr for a window that is no object of ours.
  static Window* FromHandle(HWND hwnd);

  // Registers a window class whose procedure is the layer's; false when that failed.
  static bool RegisterWindowClass(const char* class_name, UINT style = CS_HREDRAW | CS_VREDRAW,
                                  HICON icon = nullptr, HBRUSH background = nullptr);
  // Creates a window of `class_name` (the layer's "NimbrelWindow" by default) bound to this
  // object. False when the system refused; LastError then says why.
  bool Create(const std::string& title, DWORD style, const RECT& rect, HWND parent,
              DWORD ex_style = 0, HMENU menu_or_id = nullptr, const char* class_name = nullptr);
  bool DestroyWindow();

  // Offers a menu or accelerator command to the windows from the focus up to this one, then
  // to this window and its parents and owners, then to the application; a control's
  // notification to this window alone. True when one of them handled it.
  bool RouteCommand(UINT id, UINT code, HWND control);

  // Sees every message for this window or its children before it is dispatched; true when
  // the window used it up (accelerators, dialog navigation keys).
  virtual bool PreTranslateMessage(MSG& msg);

  // Handlers named after their events. Those returning bool say whether they handled the
  // message; an unhandled message goes to DefaultProc.
  virtual int OnCreate(CREATESTRUCTA* create);  // -1 fails the creation
  virtual bool OnClose();
  // WM_QUERYENDSESSION: true lets the Windows session end; WM_ENDSESSION says whether it does.
  virtual bool OnQueryEndSession();
  virtual void OnEndSession(bool ending);
  virtual bool OnSize(UINT type, int width, int height);
  virtual bool OnShowWindow(bool shown, UINT status);
  virtual void OnDestroy();
  // A command offered while it is routed.
  virtual bool OnCommand(UINT id, UINT code, HWND control);
  // WM_HELP, the system's F1 request; unhandled, it goes on to the parent or owner.
  virtual bool OnHelpInfo(const HELPINFO* info);
  virtual bool OnCommandHelp(LPARAM context);
  virtual LRESULT OnHelpHitTest(POINT point);

 protected:
  // The decoder: maps a message to its handler; false when no handler took it. Derived
  // windows add messages here and call this for the rest.
  virtual bool OnMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result);
  // The fallback procedure of this kind of window.
  virtual LRESULT DefaultProc(UINT msg, WPARAM wparam, LPARAM lparam);
  // After the window is gone and unbound: a self-owning object deletes itself here.
  virtual void PostNcDestroy();

  // Binds `hwnd` to this object, and undoes it when the window is gone.
  void Attach(HWND hwnd);
  void Detach();
  // Decodes one message with no exception escaping; `handled` false means "not taken".
  LRESULT Dispatch(UINT msg, WPARAM wparam, LPARAM lparam, bool& handled);
  // Called when the last message, WM_NCDESTROY, has been handled.
  void WindowGone();

  static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

 private:
  HWND hwnd_ = nullptr;
};

// The window's top-level ancestor (itself when it has no parent).
HWND TopLevelOf(HWND hwnd);
// The next window up a command or help chain: a child's parent, a top-level window's owner.
HWND ParentOrOwner(HWND hwnd);

}  // namespace win
