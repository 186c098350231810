// The "Submit Feedback" dialog: a problem report or suggestion with the user's contact details,
// delivered by e-mail in the reply packet, on paper, or to a file.
#pragma once

#include <string>

#include "framework/QRDIALOG.h"
#include "framework/SUBMIT.h"

class QrSubmitDlg : public QrDialog {
  WIN_DECLARE_CLASS(QrSubmitDlg);

 public:
  // A modeless dialog is shown at once with the fields in its controls; a modal one is run by
  // the caller with DoModal. The contact details and the method come from "Contact Info".
  QrSubmitDlg(int severity, bool modal);

  void DoDataExchange(win::DataExchange& exchange) override;
  // Delivers by the chosen method, saves the contact details whatever the outcome, and closes.
  void OnOK() override;

  void DoEmail();
  void DoPrint();
  void DoSave();

  std::string name;
  std::string address;
  std::string email;
  std::string phone;
  std::string description;
  int severity;
  int submit_method = 0;
  bool include_summary = false;
  bool include_log = true;

 private:
  QrSubmitReport Report() const;
  void LoadContactInfo();
  void SaveContactInfo();
};

// The dialog's template and control ids.
enum : UINT {
  kIdSubmitTemplate = 103,
  kIdSubmitMethod = 104,
  kIdSubmitIncludeLog = 105,
  kIdSubmitSeverity = 106,
  kIdSubmitName = 120,
  kIdSubmitAddress = 121,
  kIdSubmitEmail = 122,
  kIdSubmitPhone = 123,
  kIdSubmitDescription = 124,
  kIdSubmitIncludeSummary = 128,
};

// What Retry in an assertion box does: the feedback dialog, modal, with severity High.
void QrSubmitAfterAssertion();
