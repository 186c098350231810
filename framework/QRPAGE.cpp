// Option pages with their entries, the Preferences sheet, and the pages' context help, with the
// assertions of this module.
#include "framework/QRPAGE.h"

#include "framework/ASSERT.h"
#include "framework/QRDIALOG.h"
#include "platform/os/error.h"
#include "platform/ui/app.h"
#include "platform/ui/exchange.h"
#include "platform/ui/help.h"
#include "resources/messages.h"

// Ties dialog controls to stored settings and answers the pages' help requests. The adders fill a
// page's entries from the store, DoDataExchange moves values between entries and controls, and
// OnOK writes the entries back. The sheet's OK first asks the current page to accept its data,
// then runs OnOK on each page and ends the dialog. Help goes through two free functions that need
// only a tracked object and a help id.
WIN_DEFINE_CLASS(QrPropertyPage, PropertyPage)
WIN_DEFINE_CLASS(QrPropertySheet, PropSheet)

namespace {

const std::int32_t kLowestInteger = 0;
const std::int32_t kHighestInteger = 365;

// An entry of an unknown kind is a broken rule of the page that declared it.
bool IsKnownKind(const _QrOptionsEntry& entry) {
  const int kind = entry.kind;
  QR_ASSERT(kind == _QrOptionsEntry::TEXT_OPTION || kind == _QrOptionsEntry::INTEGER_OPTION ||
            kind == _QrOptionsEntry::CHECK_OPTION);
  // Tested again after the assertion, so that callers can skip the entry if execution goes on. The
  // range form relies on the kinds being 0, 1 and 2 without a gap.
  return kind >= _QrOptionsEntry::TEXT_OPTION && kind <= _QrOptionsEntry::CHECK_OPTION;
}

}  // namespace

// ---- context help

LRESULT QrPageHelpHitTest(const QrTrackedObject& page, unsigned help_id) {
  QrOperationScope scope(page, "OnHelpHitTest");
  return static_cast<LRESULT>(win::kHelpBaseDialog + help_id);
}

bool QrPageCommandHelp(const QrTrackedObject& page, unsigned help_id, LPARAM context) {
  QrOperationScope scope(page, "OnCommandHelp");
  Trace(scope, "lParam=", static_cast<std::int32_t>(context), true);
  // A page without a help id skips the focus lookup and, with context 0, ends in the false below.
  if (context == 0 && help_id != 0) {
    HWND control = ::GetFocus();
    QR_ASSERT(control != 0);
    if (control == nullptr) return false;
    Trace(scope, "control=", static_cast<const void*>(control));
    // Only the low 16 bits count as the id: 0x10064 becomes 0x64, and 0x10000 becomes 0, which is
    // refused below.
    const unsigned ID = win::PropSheet::HelpControlId(control) & 0xFFFF;
    QR_ASSERT(ID != 0);
    if (ID == 0) return false;
    Trace(scope, "ID=", static_cast<std::int32_t>(ID), false);
    context = static_cast<LPARAM>(QrHelpContextForControl(ID, help_id, true));
    Trace(scope, "lParam=", static_cast<std::int32_t>(context), true);
  }
  // Still 0 when the page has no help id or the lookup gave no topic.
  if (context == 0) return false;
  win::App* app = win::App::Current();
  if (app == nullptr) return false;
  app->WinHelp(static_cast<ULONG_PTR>(context), win::kHelpContext);
  return true;
}

// ---- the page

QrPropertyPage::QrPropertyPage(UINT template_id)
    : QrTrackedObject(WIN_RUNTIME_CLASS(QrPropertyPage)), win::PropertyPage(template_id) {}

_QrOptionsEntry& QrPropertyPage::Add(int control_id, const char* section, const char* key,
                                     int kind) {
  // Each entry has its own allocation, so the reference returned here stays valid when the vector
  // grows later.
  entries.push_back(std::make_unique<_QrOptionsEntry>(control_id, section, key, kind));
  return *entries.back();
}

void QrPropertyPage::AddTextOption(int control_id, const char* section, const char* key,
                                   const std::string& default_text) {
  Add(control_id, section, key, _QrOptionsEntry::TEXT_OPTION).ReadText(default_text);
}

void QrPropertyPage::AddIntegerOption(int control_id, const char* section, const char* key,
                                      std::int32_t default_value) {
  Add(control_id, section, key, _QrOptionsEntry::INTEGER_OPTION).ReadInteger(default_value);
}

void QrPropertyPage::AddCheckOption(int control_id, const char* section, const char* key,
                                    std::int32_t default_value) {
  // The stored integer is taken as it is; nothing here limits it to 0 or 1.
  Add(control_id, section, key, _QrOptionsEntry::CHECK_OPTION).ReadInteger(default_value);
}

void QrPropertyPage::DoDataExchange(win::DataExchange& exchange) {
  for (const std::unique_ptr<_QrOptionsEntry>& entry : entries) {
    if (!IsKnownKind(*entry)) continue;
    switch (entry->kind) {
      case _QrOptionsEntry::TEXT_OPTION: exchange.Text(entry->controlId, entry->textValue); break;
      case _QrOptionsEntry::INTEGER_OPTION:
        exchange.Integer(entry->controlId, entry->intValue);
        // Must follow the transfer: checked earlier, intValue would still be the value from before
        // the exchange.
        exchange.IntegerRange(entry->controlId, entry->intValue, kLowestInteger, kHighestInteger);
        break;
      case _QrOptionsEntry::CHECK_OPTION: exchange.Check(entry->controlId, entry->intValue); break;
    }
  }
}

void QrPropertyPage::OnOK() {
  win::PropertyPage::OnOK();
  // The values come from the entries, not from the controls, so the data exchange must have run
  // before this point.
  for (const std::unique_ptr<_QrOptionsEntry>& entry : entries) {
    if (!IsKnownKind(*entry)) continue;
    if (!entry->Write())
      QrReportError(os::LastError(), MSG_CANNOT_WRITE_PROFILE, entry->StoreName());
  }
}

LRESULT QrPropertyPage::OnHelpHitTest(POINT) { return QrPageHelpHitTest(*this, help_id()); }

bool QrPropertyPage::OnCommandHelp(LPARAM context) {
  return QrPageCommandHelp(*this, help_id(), context);
}

// ---- the sheet

QrPropertySheet::QrPropertySheet(const std::string& caption, win::Window* parent, UINT select_page)
    : QrTrackedObject(WIN_RUNTIME_CLASS(QrPropertySheet)),
      win::PropSheet(caption, parent, select_page) {}

void QrPropertySheet::CommitAndClose() {
  QrOperationScope scope(*this, "CommitAndClose");
  win::PropertyPage* current = GetActivePage();
  // A refusal by the current page leaves the sheet open before the loop below has committed a
  // page.
  if (current != nullptr && !current->OnKillActive()) return;
  // OnOK returns nothing, so a page whose write failed neither stops the later pages nor keeps the
  // sheet open.
  for (win::PropertyPage* page : pages()) page->OnOK();
  EndDialog(IDOK);
}

void QrPropertySheet::OnOK() { CommitAndClose(); }

void QrPropertySheet::OnHelp() {
  QrOperationScope scope(*this, "OnHelp");
  // The context sent is not 0, so a page's OnCommandHelp uses it directly and skips the focus
  // lookup. Without an active page nothing is sent.
  if (win::PropertyPage* page = GetActivePage())
    ::SendMessageA(page->hwnd(), win::kMsgCommandHelp, 0,
                   static_cast<LPARAM>(kQrPreferencesHelpContext));
}
