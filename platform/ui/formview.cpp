// Form views: the dialog window inside its frame, keys for the frame's accelerators first.
#include "platform/ui/formview.h"

#include "platform/ui/app.h"
#include "platform/ui/mdichild.h"
#include "platform/ui/mdiframe.h"

namespace win {

WIN_DEFINE_CLASS(FormView, Dialog)

namespace {

const UINT kIdFirstPane = 0xE900;

}  // namespace

FormView::FormView(UINT template_id) : Dialog(template_id, nullptr) {}

bool FormView::CreateView(Window& frame) {
  if (!CreateChild(frame.hwnd(), kIdFirstPane)) return false;
  ::ShowWindow(hwnd(), SW_SHOW);
  return true;
}

Window* FormView::GetParentFrame() const {
  if (hwnd() == nullptr) return nullptr;
  // A pane of a splitter has its frame further up.
  for (HWND ancestor = ::GetParent(hwnd()); ancestor != nullptr; ancestor = ::GetParent(ancestor))
    if (auto* frame = dynamic_cast<MdiChildFrame*>(Window::FromHandle(ancestor))) return frame;
  return Window::FromHandle(::GetParent(hwnd()));
}

bool FormView::PreTranslateMessage(MSG& msg) {
  // The frame's accelerators come before the dialog's keys.
  App* app = App::Current();
  if (app != nullptr && app->main_window() != nullptr &&
      app->main_window()->PreTranslateMessage(msg))
    return true;
  return Dialog::PreTranslateMessage(msg);
}

bool FormView::OnCommand(UINT id, UINT code, HWND control) {
  // Enter and Escape in a form view end nothing.
  if (id == IDOK || id == IDCANCEL) return true;
  return Dialog::OnCommand(id, code, control);
}

void FormView::PostNcDestroy() {
  Dialog::PostNcDestroy();
  delete this;
}

}  // namespace win
