// MDI child frames: creation in the MDI client, the document's menu while active, the view
// filling the frame, and the close box.
#include "platform/ui/mdichild.h"

#include <algorithm>

#include "platform/ui/app.h"
#include "platform/ui/busy.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/document.h"
#include "platform/ui/dpi.h"
#include "platform/ui/help.h"
#include "platform/ui/mdiframe.h"

namespace win {

WIN_DEFINE_CLASS(MdiChildFrame, Window)

namespace {

// Each template's frames have a class of their own, which carries the template's icon.
std::string ChildClassOf(const DocTemplate& doc_template) {
  return "NimbrelDocumentFrame" + std::to_string(doc_template.resource_id());
}

// The cascade's step: a caption and a frame as the system draws them, and at least what that
// is at 96 dpi scaled, so that the first windows have the same size at every scaling.
int CascadeStep() {
  const int system_step = ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYFRAME) - 1;
  return std::max(system_step, Scaled(22));
}

int OpenChildCount(HWND mdi_client) {
  int count = 0;
  for (HWND child = ::GetWindow(mdi_client, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT))
    if (dynamic_cast<MdiChildFrame*>(Window::FromHandle(child)) != nullptr) ++count;
  return count;
}

// A new window's place in the MDI client: the system's own cascade, in steps that grow with the
// scaling as the client does (the system's caption height does not quite), so that the first
// windows keep their proportions at every scaling. Beside a maximized window the new one is
// maximized all the same.
WindowPlace NewChildPlace(HWND mdi_client) {
  RECT client = {};
  ::GetClientRect(mdi_client, &client);
  // The scroll bars that an empty client may still show go once the window is in it.
  const LONG_PTR style = ::GetWindowLongPtrA(mdi_client, GWL_STYLE);
  if (style & WS_VSCROLL) client.right += ::GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) client.bottom += ::GetSystemMetrics(SM_CYHSCROLL);
  return CascadedWindowPlace(client.right, client.bottom, OpenChildCount(mdi_client),
                             CascadeStep());
}

}  // namespace

bool MdiChildFrame::CreateChild(MdiFrame& main_frame, DocTemplate& doc_template,
                                const std::string& title) {
  main_frame_ = &main_frame;
  template_ = &doc_template;
  const std::string class_name = ChildClassOf(doc_template);
  if (!RegisterWindowClass(class_name.c_str(), CS_HREDRAW | CS_VREDRAW, doc_template.icon(),
                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)))
    return false;
  MDICREATESTRUCTA create = {};
  create.szClass = class_name.c_str();
  create.szTitle = title.c_str();
  create.hOwner = ::GetModuleHandleA(nullptr);
  const WindowPlace place = NewChildPlace(main_frame.mdi_client());
  create.x = place.x;
  create.y = place.y;
  create.cx = place.width;
  create.cy = place.height;
  create.style = WS_CHILD | WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  create.lParam = reinterpret_cast<LPARAM>(this);
  HWND hwnd = reinterpret_cast<HWND>(
      ::SendMessageA(main_frame.mdi_client(), WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
  return hwnd != nullptr;
}

bool MdiChildFrame::OnCommandHelp(LPARAM context) {
  App* app = App::Current();
  if (app == nullptr) return false;
  app->WinHelp(context != 0 ? static_cast<ULONG_PTR>(context) : OnHelpHitTest(POINT{}),
               kHelpContext);
  return true;
}

LRESULT MdiChildFrame::OnHelpHitTest(POINT) {
  return template_ != nullptr ? static_cast<LRESULT>(kHelpBaseDialog + template_->resource_id())
                              : 0;
}

bool MdiChildFrame::OnCreateClient(int, Document& document,
                                   const std::function<View*(MdiChildFrame&)>& make_view) {
  View* view = make_view(*this);
  if (view == nullptr) return false;
  document.AddView(view);
  set_view(view);
  return true;
}

Document* MdiChildFrame::GetActiveDocument() const {
  return view_ != nullptr ? view_->GetDocument() : nullptr;
}

void MdiChildFrame::MdiActivate() {
  if (hwnd() != nullptr && main_frame_ != nullptr)
    ::SendMessageA(main_frame_->mdi_client(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd()), 0);
}

void MdiChildFrame::MdiDestroy() {
  if (hwnd() != nullptr && main_frame_ != nullptr)
    ::SendMessageA(main_frame_->mdi_client(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd()), 0);
}

bool MdiChildFrame::OnClose() {
  BusyOperation busy;
  Document* document = GetActiveDocument();
  if (document == nullptr) {
    MdiDestroy();
    return true;
  }
  if (!document->CanCloseFrame(this)) return true;
  if (!document->HasOtherFrame(this))
    document->OnCloseDocument();
  else
    MdiDestroy();
  return true;
}

bool MdiChildFrame::OnSize(UINT type, int width, int height) {
  if (type != SIZE_MINIMIZED && view_ != nullptr && view_->AsWindow()->hwnd() != nullptr)
    ::MoveWindow(view_->AsWindow()->hwnd(), 0, 0, width, height, TRUE);
  // The MDI child procedure keeps the system menu and the maximized state in order.
  return false;
}

bool MdiChildFrame::OnMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  switch (msg) {
    case WM_MDIACTIVATE:
      if (main_frame_ != nullptr) {
        const bool activating = reinterpret_cast<HWND>(lparam) == hwnd();
        if (activating) {
          main_frame_->SetMdiMenu(template_ != nullptr ? template_->menu() : nullptr);
        } else if (lparam == 0) {
          main_frame_->SetMdiMenu(nullptr);
        }
        main_frame_->UpdateTitle();
      }
      result = 0;
      return false;
    case WM_SETFOCUS:
      if (View* active = GetActiveView();
          active != nullptr && active->AsWindow()->hwnd() != nullptr) {
        ::SetFocus(active->AsWindow()->hwnd());
        result = 0;
        return true;
      }
      return false;
    case WM_CLOSE:
      if (BusyOperation::PutOffClose(hwnd())) {
        result = 0;
        return true;
      }
      return Window::OnMessage(msg, wparam, lparam, result);
    case WM_COMMAND:
      // Menu commands come through the main frame; a control's notification stays here.
      if (lparam != 0) return Window::OnMessage(msg, wparam, lparam, result);
      return false;
    default: return Window::OnMessage(msg, wparam, lparam, result);
  }
}

LRESULT MdiChildFrame::DefaultProc(UINT msg, WPARAM wparam, LPARAM lparam) {
  return ::DefMDIChildProcA(hwnd(), msg, wparam, lparam);
}

void MdiChildFrame::PostNcDestroy() { delete this; }

}  // namespace win
