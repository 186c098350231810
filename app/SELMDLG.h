// The select-matching dialog: picks the threads of a thread window whose subject contains a
// text, in the current pane or in all three.
#pragma once

#include <string>

#include "framework/QRDIALOG.h"

class QrSplitter;

class QrSelectMatchingDlg : public QrDialog {
  WIN_DECLARE_CLASS(QrSelectMatchingDlg);

 public:
  // A modal dialog over the thread window `frame`; `current_row` is the pane the command
  // came from. It shows what the last use of the dialog left.
  QrSelectMatchingDlg(QrSplitter& frame, int current_row);

  void DoDataExchange(win::DataExchange& exchange) override;
  BOOL OnInitDialog() override;
  bool OnCommand(UINT id, UINT code, HWND control) override;
  // Select and Deselect change the panes at once; the dialog stays until Close.
  void OnSelect();
  void OnDeselect();
  // Makes a rule of the text and the case for the thread window's newsgroup, which the user
  // confirms in the rule's dialog: a select rule after Select, a skip rule after Deselect.
  void OnRemember();

  std::u16string matchText;  // typed in any script
  int matchCase = 0;
  int allPanes = 0;

 private:
  void ApplyToPanes(bool select);
  void EnableButtons();
  void ShowResult(const std::string& text);
  // The newsgroup of the thread window, or every newsgroup when it has none.
  std::string NewsgroupName() const;

  QrSplitter& frame_;
  int current_row_;
  bool last_deselected_ = false;  // Deselect was pressed after Select, or alone
};

// The ids of the dialog's template and controls.
enum : UINT {
  kSelectMatchingTemplate = 109,
  kIdMatchText = 160,
  kIdMatchCase = 161,
  kIdMatchAllPanes = 162,
  kIdMatchSelect = 163,
  kIdMatchDeselect = 164,
  kIdMatchResult = 165,
  kIdMatchRemember = 166,
};
