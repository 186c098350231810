// The dialog base: construction, lifetime of modeless dialogs, centring, and context help.
#include "framework/QRDIALOG.h"

#include "framework/ASSERT.h"
#include "platform/os/error.h"
#include "platform/ui/app.h"
#include "platform/ui/help.h"
#include "resources/messages.h"

using win::Dialog;
// Runs the dialog base shared by modal and modeless dialogs, and turns help requests into help
// contexts. A modeless dialog makes its window in the constructor and ends through
// DestroyModelessWindow, which leads to PostNcDestroy and the delete of the object. Such an object
// must therefore be made with new, and its members may not be touched once closing has succeeded.
// A modal object is never deleted here and stays with the code that made it.
WIN_DEFINE_CLASS(QrDialog, Dialog)

namespace {

const unsigned kTabControlId = 301;

}  // namespace

// With help id 120, IDOK gives kHelpBaseDialog + 120, while control 1005 gives kHelpBaseControl +
// 1005. A control numbered like the dialog's own help id gets the dialog's topic.
unsigned long QrHelpContextForControl(unsigned control_id, unsigned help_id, bool on_page) {
  const bool dialog_itself = control_id == help_id || control_id == IDOK ||
                             control_id == IDCANCEL || control_id == win::kIdHelp ||
                             (on_page && control_id == kTabControlId);
  return dialog_itself ? win::kHelpBaseDialog + help_id : win::kHelpBaseControl + control_id;
}

QrDialog::QrDialog(UINT template_id, win::Window* parent, bool modal)
    : QrTrackedObject(WIN_RUNTIME_CLASS(QrDialog)), win::Dialog(template_id, parent), modal(modal) {
  if (modal) return;
  if (!Create()) QrReportError(os::LastError(), MSG_CANNOT_CREATE_DIALOG, "QrDialog");
}

void QrDialog::DoDataExchange(win::DataExchange&) {}

BOOL QrDialog::OnInitDialog() {
  QrMethodScope scope(*this, "OnInitDialog");
  CenterWindow();
  return win::Dialog::OnInitDialog();
}

void QrDialog::OnOK() { win::Dialog::OnOK(); }

// For a modeless dialog the object may be gone before `scope` ends; the scope keeps its own class
// and serial number for the closing entry.
void QrDialog::OnCancel() {
  QrOperationScope scope(*this, "OnCancel");
  if (modal)
    win::Dialog::OnCancel();
  else
    DestroyModelessWindow();
}

void QrDialog::CloseModeless() {
  if (!modal) DestroyModelessWindow();
}

void QrDialog::DestroyModelessWindow() {
  // A dialog whose window was never made (reported then) has nothing to destroy and no
  // PostNcDestroy to come: the object goes now.
  if (hwnd() == nullptr) {
    delete this;
    return;
  }
  // On success the object is gone when DestroyWindow returns.
  if (DestroyWindow()) return;
  // Reached only when the window could not be destroyed, so the object still exists and can give
  // its class name.
  QrReportError(os::LastError(), MSG_CANNOT_DESTROY_WINDOW, GetRuntimeClass()->name);
}

void QrDialog::PostNcDestroy() {
  QrMethodScope scope(*this, "PostNcDestroy");
  win::Dialog::PostNcDestroy();
  // Must stay the last use of the object: the base has finished with it by now.
  if (!modal) delete this;
}

LRESULT QrDialog::OnHelpHitTest(POINT) {
  QrOperationScope scope(*this, "OnHelpHitTest");
  return static_cast<LRESULT>(win::kHelpBaseDialog + help_id());
}

bool QrDialog::OnCommandHelp(LPARAM context) {
  QrOperationScope scope(*this, "OnCommandHelp");
  Trace(scope, "lParam=", static_cast<std::int32_t>(context), true);
  // A context that came with the request is used as it is. Without one, the focused control
  // decides; a dialog with help id 0 derives nothing and ends at the zero check below.
  if (context == 0 && help_id() != 0) {
    HWND control = ::GetFocus();
    QR_ASSERT(control != 0);
    if (control == nullptr) return false;
    Trace(scope, "control=", static_cast<const void*>(control));
    // Only the low 16 bits count: an id of -1 becomes 65535.
    const unsigned ID = static_cast<unsigned>(::GetDlgCtrlID(control)) & 0xFFFF;
    QR_ASSERT(ID != 0);
    if (ID == 0) return false;
    Trace(scope, "ID=", static_cast<std::int32_t>(ID), false);
    context = static_cast<LPARAM>(QrHelpContextForControl(ID, help_id(), false));
    Trace(scope, "lParam=", static_cast<std::int32_t>(context), true);
  }
  if (context == 0) return false;
  win::App* app = win::App::Current();
  if (app == nullptr) return false;
  app->WinHelp(static_cast<ULONG_PTR>(context), win::kHelpContext);
  return true;
}
