// Dialogs: the dialog procedure, the modal loop, modeless creation, centring, the defaults.
#include "platform/ui/dialog.h"

#include <commdlg.h>

#include "platform/ui/app.h"
#include "platform/ui/exchange.h"
#include "platform/ui/help.h"

#include <cstring>
#include <string>

namespace win {

WIN_DEFINE_CLASS(Dialog, Window)

namespace {

// Messages whose answer a dialog procedure returns itself instead of through DWLP_MSGRESULT.
bool AnswersDirectly(UINT msg) {
  switch (msg) {
    case WM_INITDIALOG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON: return true;
    default: return false;
  }
}

RECT WorkAreaOf(HWND hwnd) {
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoA(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
  return monitor.rcWork;
}

// Centres `hwnd` over `around`, kept within `work`, so that no part of it is off the screen.
void CenterOver(HWND hwnd, const RECT& around, const RECT& work) {
  RECT own;
  ::GetWindowRect(hwnd, &own);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  int left = around.left + (around.right - around.left - width) / 2;
  int top = around.top + (around.bottom - around.top - height) / 2;
  if (left + width > work.right) left = work.right - width;
  if (top + height > work.bottom) top = work.bottom - height;
  if (left < work.left) left = work.left;
  if (top < work.top) top = work.top;
  ::SetWindowPos(hwnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Fills the dialog's drop-down lists from its "LISTITEMS" resource, if it has one: for each list
// a 16-bit control id and its entries as zero-ended texts, closed by an empty text; a control
// id of 0 ends the resource.
void FillListsFromResource(HWND dialog, UINT template_id) {
  HMODULE module = ::GetModuleHandleA(nullptr);
  HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(template_id), "LISTITEMS");
  if (found == nullptr) return;
  HGLOBAL loaded = ::LoadResource(module, found);
  const char* at = loaded != nullptr ? static_cast<const char*>(::LockResource(loaded)) : nullptr;
  if (at == nullptr) return;
  const char* const end = at + ::SizeofResource(module, found);
  while (end - at >= 2) {
    WORD control_id;
    std::memcpy(&control_id, at, sizeof control_id);
    at += sizeof control_id;
    if (control_id == 0) return;
    HWND list = ::GetDlgItem(dialog, control_id);
    while (at < end && *at != '\0') {
      const std::size_t length = ::strnlen(at, static_cast<std::size_t>(end - at));
      const std::string entry(at, length);
      ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
      at += length + 1;
    }
    ++at;
  }
}

}  // namespace

HWND OwnerWindowFor(Window* parent, bool for_modal) {
  HWND owner = parent != nullptr ? parent->hwnd() : nullptr;
  if (owner == nullptr && for_modal) owner = ::GetActiveWindow();
  if (owner == nullptr && App::Current() != nullptr && App::Current()->main_window() != nullptr)
    owner = App::Current()->main_window()->hwnd();
  return owner != nullptr ? TopLevelOf(owner) : nullptr;
}

bool RunModalLoop(HWND window, const std::function<bool()>& ended) {
  App* app = App::Current();
  MSG msg;  // taken as Unicode, as the application's loop takes them
  while (!ended()) {
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (app != nullptr) app->DoIdleWork();
      if (!ended() && !::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) ::WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (app != nullptr) {
      app->ProcessMessage(msg);
      continue;
    }
    Window* object = Window::FromHandle(window);
    if (object == nullptr || !object->PreTranslateMessage(msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  return true;
}

void CenterInWorkArea(HWND hwnd) {
  const RECT work = WorkAreaOf(hwnd);
  CenterOver(hwnd, work, work);
}

Dialog::Dialog(UINT template_id, Window* parent) : template_id_(template_id), parent_(parent) {}

// Dialogs are Unicode windows, so that their controls hold text in every script.
bool Dialog::Create(Window* parent) {
  HWND hwnd = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(template_id_),
                                   OwnerWindowFor(parent, false), DialogProcedure,
                                   reinterpret_cast<LPARAM>(this));
  return hwnd != nullptr;
}

bool Dialog::CreateChild(HWND parent, UINT id) {
  HWND hwnd = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(template_id_),
                                   parent, DialogProcedure, reinterpret_cast<LPARAM>(this));
  if (hwnd == nullptr) return false;
  ::SetWindowLongPtrA(hwnd, GWLP_ID, static_cast<LONG_PTR>(id));
  return true;
}

INT_PTR Dialog::DoModal() {
  HWND owner = OwnerWindowFor(parent_, true);
  running_modal_ = true;
  ended_ = false;
  result_ = -1;
  HWND hwnd = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(template_id_),
                                   owner, DialogProcedure, reinterpret_cast<LPARAM>(this));
  if (hwnd == nullptr) {
    running_modal_ = false;
    return -1;
  }
  const bool disable_owner = owner != nullptr && ::IsWindowEnabled(owner);
  if (disable_owner) ::EnableWindow(owner, FALSE);
  if (!ended_) {
    ::ShowWindow(hwnd, SW_SHOW);
    // The program is ending when the loop sees WM_QUIT: the dialog gives way.
    if (!RunModalLoop(hwnd, [this] { return ended_; })) EndDialog(IDCANCEL);
  }
  // The owner comes back before the dialog goes, so that it is activated in its place.
  if (disable_owner) ::EnableWindow(owner, TRUE);
  if (owner != nullptr && ::GetActiveWindow() == hwnd) ::SetActiveWindow(owner);
  ::DestroyWindow(hwnd);
  running_modal_ = false;
  return result_;
}

void Dialog::EndDialog(int result) {
  result_ = result;
  ended_ = true;
  if (!running_modal_ && hwnd() != nullptr) ::ShowWindow(hwnd(), SW_HIDE);
}

bool Dialog::UpdateData(bool save_and_validate) {
  DataExchange exchange(*this, save_and_validate);
  DoDataExchange(exchange);
  return !exchange.failed();
}

void Dialog::CenterWindow() {
  HWND owner = ::GetWindow(hwnd(), GW_OWNER);
  const RECT work = WorkAreaOf(owner != nullptr ? owner : hwnd());
  RECT around = work;
  if (owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner))
    ::GetWindowRect(owner, &around);
  CenterOver(hwnd(), around, work);
}

void Dialog::DoDataExchange(DataExchange&) {}

BOOL Dialog::OnInitDialog() {
  UpdateData(false);
  return TRUE;
}

void Dialog::OnOK() {
  if (UpdateData(true)) EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

bool Dialog::PreTranslateMessage(MSG& msg) {
  return hwnd() != nullptr && ::IsDialogMessageW(hwnd(), &msg) != FALSE;
}

bool Dialog::OnCommand(UINT id, UINT code, HWND) {
  if (code != BN_CLICKED && code != 1) return false;
  switch (id) {
    case IDOK: OnOK(); return true;
    case IDCANCEL: OnCancel(); return true;
    case kIdHelp: OnCommandHelp(0); return true;
    default: return false;
  }
}

bool Dialog::OnHelpInfo(const HELPINFO* info) {
  App* app = App::Current();
  if (app != nullptr && app->AnswerBoxHelp(hwnd(), info)) return true;
  OnCommandHelp(0);
  return true;
}

bool Dialog::OnCommandHelp(LPARAM context) {
  if (App::Current() == nullptr) return false;
  App::Current()->WinHelp(
      context != 0 ? static_cast<ULONG_PTR>(context) : kHelpBaseDialog + help_id(), kHelpContext);
  return true;
}

LRESULT Dialog::OnHelpHitTest(POINT) { return kHelpBaseDialog + help_id(); }

bool Dialog::OnMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  if (msg == WM_INITDIALOG) {
    FillListsFromResource(hwnd(), template_id_);
    result = OnInitDialog();
    return true;
  }
  // The Help button of a common dialog that this dialog owns (the print dialog) asks here: it
  // shows this dialog's own topic, which tells what the common dialog is for.
  static const UINT common_dialog_help = ::RegisterWindowMessageA(HELPMSGSTRINGA);
  if (msg == common_dialog_help) {
    Dialog::OnCommandHelp(0);
    result = 0;
    return true;
  }
  return Window::OnMessage(msg, wparam, lparam, result);
}

LRESULT Dialog::DefaultProc(UINT, WPARAM, LPARAM) { return 0; }

INT_PTR CALLBACK Dialog::DialogProcedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto* dialog = static_cast<Dialog*>(FromHandle(hwnd));
  if (dialog == nullptr && msg == WM_INITDIALOG) {
    dialog = reinterpret_cast<Dialog*>(lparam);
    if (dialog != nullptr) dialog->Attach(hwnd);
  }
  if (dialog == nullptr) return FALSE;

  bool handled = false;
  const LRESULT result = dialog->Dispatch(msg, wparam, lparam, handled);
  // The handler may have destroyed the window (and a modeless object itself): from here on
  // only the window handle is used, except for the last message.
  if (msg == WM_NCDESTROY) {
    dialog->WindowGone();
    return FALSE;
  }
  if (!handled) return FALSE;
  if (AnswersDirectly(msg)) return static_cast<INT_PTR>(result);
  ::SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, result);
  return TRUE;
}

}  // namespace win
