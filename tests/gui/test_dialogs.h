// Dialog classes of the window tests, on the templates of gui_tests.rc.
#pragma once

#include <cstdint>
#include <string>

#include "framework/QRDIALOG.h"
#include "platform/ui/exchange.h"
#include "tests/gui/dialog_ids.h"

namespace test {

// Every kind of data exchange, with "Count" limited to 1 to 10.
class FormDialog : public QrDialog {
  WIN_DECLARE_CLASS(FormDialog);

 public:
  explicit FormDialog(win::Window* parent = nullptr, bool modal = true)
      : QrTrackedObject(WIN_RUNTIME_CLASS(FormDialog)), QrDialog(IDD_FORM, parent, modal) {}

  BOOL OnInitDialog() override;
  void DoDataExchange(win::DataExchange& exchange) override;

  std::string name = "Ada";
  std::int32_t count = 3;
  int enabled = 1;
  int kind = 2;
};

// A modeless note that goes away on OK as it does on Cancel.
class NoteDialog : public QrDialog {
  WIN_DECLARE_CLASS(NoteDialog);

 public:
  NoteDialog()
      : QrTrackedObject(WIN_RUNTIME_CLASS(NoteDialog)), QrDialog(IDD_NOTE, nullptr, false) {}

  void OnOK() override {
    QrDialog::OnOK();
    CloseModeless();
  }
};

}  // namespace test
