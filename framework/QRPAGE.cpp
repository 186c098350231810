// Context help of the option pages, with the assertions of this module.
#include "framework/QRPAGE.h"

#include "framework/ASSERT.h"
#include "framework/QRDIALOG.h"
#include "platform/ui/app.h"
#include "platform/ui/help.h"

LRESULT QrPageHelpHitTest(const QrTrackedObject& page, unsigned help_id) {
  QrOperationScope scope(page, "OnHelpHitTest");
  return static_cast<LRESULT>(win::kHelpBaseDialog + help_id);
}

bool QrPageCommandHelp(const QrTrackedObject& page, unsigned help_id, LPARAM context) {
  QrOperationScope scope(page, "OnCommandHelp");
  Trace(scope, "lParam=", static_cast<std::int32_t>(context), true);
  if (context == 0 && help_id != 0) {
    HWND control = ::GetFocus();
    QR_ASSERT(control != 0);
    if (control == nullptr) return false;
    Trace(scope, "control=", static_cast<const void*>(control));
    const unsigned ID = static_cast<unsigned>(::GetDlgCtrlID(control)) & 0xFFFF;
    QR_ASSERT(ID != 0);
    if (ID == 0) return false;
    Trace(scope, "ID=", static_cast<std::int32_t>(ID), false);
    context = static_cast<LPARAM>(QrHelpContextForControl(ID, help_id, true));
    Trace(scope, "lParam=", static_cast<std::int32_t>(context), true);
  }
  if (context == 0) return false;
  win::App* app = win::App::Current();
  if (app == nullptr) return false;
  app->WinHelp(static_cast<ULONG_PTR>(context), win::kHelpContext);
  return true;
}
