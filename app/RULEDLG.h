// The rules dialog (Options > Rules...): the rules of Rules.txt in their order, made, changed,
// removed and moved, and written to the file at OK.
#pragma once

#include <string>

#include "app/RULES.h"
#include "framework/QRDIALOG.h"

class QrRulesDlg : public QrDialog {
  WIN_DECLARE_CLASS(QrRulesDlg);

 public:
  explicit QrRulesDlg(win::Window* parent = nullptr);

  // Reads Rules.txt of the thread directory; false when it is there and cannot be read
  // (reported): the dialog must not run then, or OK would write over rules never shown.
  bool ReadRules();
  const QrRuleFile& rules() const { return rules_; }

  BOOL OnInitDialog() override;
  bool OnCommand(UINT id, UINT code, HWND control) override;
  // Writes the file when anything changed; the dialog stays when that failed.
  void OnOK() override;
  void OnAdd();
  void OnEdit();
  void OnRemove();
  void OnMoveUp();
  void OnMoveDown();

 protected:
  bool OnMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

 private:
  HWND List() const;
  void AddColumns();
  // Lists the rules anew, with the rule of line `selected_line` selected (none for npos).
  void FillList(std::size_t selected_line);
  // The line of the selected rule, or npos.
  std::size_t SelectedLine() const;
  // Swaps the selected rule with the rule `step` places away in the list (-1 up, 1 down).
  void Move(int step);
  void EnableButtons();

  QrRuleFile rules_;
  std::string path_;
  bool changed_ = false;
};

// The ids of the dialog's template and controls.
enum : UINT {
  kRulesTemplate = 110,
  kIdRulesList = 170,
  kIdRulesAdd = 171,
  kIdRulesEdit = 172,
  kIdRulesRemove = 173,
  kIdRulesMoveUp = 174,
  kIdRulesMoveDown = 175,
};
