// The small dialog of one rule: what a new thread's subject contains, in which newsgroup, what
// becomes of the thread, and for how long the rule is kept.
#pragma once

#include <string>

#include "app/RULES.h"
#include "framework/QRDIALOG.h"

class QrRuleEditDlg : public QrDialog {
  WIN_DECLARE_CLASS(QrRuleEditDlg);

 public:
  // A modal dialog over `parent` that shows `rule`; after OK, `rule` holds what the user made of
  // it (its last match untouched).
  QrRuleEditDlg(QrRule& rule, win::Window* parent);

  void DoDataExchange(win::DataExchange& exchange) override;
  BOOL OnInitDialog() override;
  bool OnCommand(UINT id, UINT code, HWND control) override;
  void OnOK() override;

  std::u16string matchText;  // typed in any script
  int matchCase = 0;
  std::u16string newsgroup;
  int allNewsgroups = 0;
  int action = 0;  // 0 select, 1 skip
  std::int32_t days = 0;

 private:
  // The rule the fields make.
  QrRule Made() const;
  void EnableNewsgroup();

  QrRule& rule_;
};

// The ids of the dialog's template and controls.
enum : UINT {
  kRuleEditTemplate = 111,
  kIdRuleText = 180,
  kIdRuleMatchCase = 181,
  kIdRuleNewsgroup = 182,
  kIdRuleAllNewsgroups = 183,
  kIdRuleSelect = 184,
  kIdRuleSkip = 185,
  kIdRuleDays = 186,
  kIdRuleLastMatch = 187,
};
