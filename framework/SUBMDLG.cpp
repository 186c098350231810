// The feedback dialog: its fields, their exchange with the controls and the profile, and OK.
#include "framework/SUBMDLG.h"

#include "framework/ASSERT.h"
#include "framework/QRUTIL.h"
#include "platform/msgbox.h"
#include "platform/os/settings.h"
#include "platform/ui/busy.h"
#include "platform/ui/exchange.h"

WIN_DEFINE_CLASS(QrSubmitDlg, QrDialog)

namespace {

const char kContactInfo[] = "Contact Info";

std::string ContactSetting(const char* name) {
  std::string value;
  return os::ReadSettingString(kContactInfo, name, value) ? value : std::string();
}

void ExchangeCheck(win::DataExchange& exchange, int control_id, bool& flag) {
  int checked = flag ? 1 : 0;
  exchange.Check(control_id, checked);
  flag = checked != 0;
}

}  // namespace

QrSubmitDlg::QrSubmitDlg(int severity, bool modal)
    : QrTrackedObject(WIN_RUNTIME_CLASS(QrSubmitDlg)),
      QrDialog(kIdSubmitTemplate, nullptr, modal),
      severity(severity) {
  LoadContactInfo();
  // The window was made by the base, which saw none of these fields.
  if (!modal && hwnd() != nullptr) UpdateData(false);
}

void QrSubmitDlg::LoadContactInfo() {
  address = ContactSetting("Address");
  ReplaceCharPair(address, "~~", "\r\n");
  name = ContactSetting("Name");
  phone = ContactSetting("Phone");
  email = ContactSetting("E-mail");
  std::int32_t method = 0;
  submit_method = os::ReadSettingInt(kContactInfo, "Submit Method", method) ? method : 0;
}

void QrSubmitDlg::SaveContactInfo() {
  std::string stored_address = address;
  ReplaceCharPair(stored_address, "\r\n", "~~");
  os::WriteSettingString(kContactInfo, "Address", stored_address);
  os::WriteSettingString(kContactInfo, "Name", name);
  os::WriteSettingString(kContactInfo, "E-mail", email);
  os::WriteSettingString(kContactInfo, "Phone", phone);
  os::WriteSettingInt(kContactInfo, "Submit Method", submit_method);
}

void QrSubmitDlg::DoDataExchange(win::DataExchange& exchange) {
  QrDialog::DoDataExchange(exchange);
  exchange.Text(kIdSubmitName, name);
  exchange.Text(kIdSubmitAddress, address);
  exchange.Text(kIdSubmitEmail, email);
  exchange.Text(kIdSubmitPhone, phone);
  exchange.Text(kIdSubmitDescription, description);
  exchange.ListIndex(kIdSubmitSeverity, severity);
  exchange.ListIndex(kIdSubmitMethod, submit_method);
  ExchangeCheck(exchange, kIdSubmitIncludeSummary, include_summary);
  ExchangeCheck(exchange, kIdSubmitIncludeLog, include_log);
  QR_POSTCONDITION((submit_method == 0) || (submit_method == 1) || (submit_method == 2));
  QR_POSTCONDITION((severity == SEVERE) || (severity == MODERATE) || (severity == LOW) ||
                   (severity == SUGGESTION));
}

void QrSubmitDlg::OnOK() {
  QrOperationScope scope(*this, "OnOK");
  // A close of the main window meanwhile (from beside the print dialog, say) would destroy
  // this dialog under the delivery: it waits until the delivery is done.
  win::BusyOperation busy;
  // The report goes out whatever the exchange said.
  QrDialog::OnOK();
  switch (submit_method) {
    case 0: DoEmail(); break;
    case 1: DoPrint(); break;
    case 2: DoSave(); break;
    default: QR_ASSERT(0); break;
  }
  SaveContactInfo();
  CloseModeless();
}

QrSubmitReport QrSubmitDlg::Report() const {
  return {name, address, email, phone, description, severity, include_summary, include_log};
}

void QrSubmitDlg::DoEmail() {
  QrMethodScope scope(*this, "DoEmail");
  QrMailReport(Report());
}

void QrSubmitDlg::DoSave() {
  QrMethodScope scope(*this, "DoSave");
  const std::string path = GetHomeDirectory() + "QrSubmit.txt";
  // A failed save has said so already; only a whole file is announced.
  if (QrSaveReport(Report(), path))
    win::ShowMessageBox("Your submission has been saved\nto the file " + path, win::kBoxOk, 0);
}

void QrSubmitAfterAssertion() {
  QrSubmitDlg dialog(SEVERE, true);
  dialog.DoModal();
}
