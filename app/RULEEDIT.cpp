// The dialog of one rule: its fields, their checks, and the newsgroup that "All newsgroups"
// stands in for.
#include "app/RULEEDIT.h"

#include <windows.h>

#include "platform/os/codepage.h"
#include "platform/strings.h"
#include "platform/ui/exchange.h"
#include "resources/messages.h"

WIN_DEFINE_CLASS(QrRuleEditDlg, QrDialog)

QrRuleEditDlg::QrRuleEditDlg(QrRule& rule, win::Window* parent)
    : QrTrackedObject(WIN_RUNTIME_CLASS(QrRuleEditDlg)),
      QrDialog(kRuleEditTemplate, parent, true),
      matchText(QrRuleTextShown(rule.text)),
      matchCase(rule.matchCase ? 1 : 0),
      newsgroup(rule.newsgroup == kEveryNewsgroup ? std::u16string()
                                                  : QrRuleTextShown(rule.newsgroup)),
      allNewsgroups(rule.newsgroup == kEveryNewsgroup ? 1 : 0),
      action(rule.action == QrRule::Action::kSkip ? 1 : 0),
      days(rule.days),
      rule_(rule) {}

void QrRuleEditDlg::DoDataExchange(win::DataExchange& exchange) {
  QrDialog::DoDataExchange(exchange);
  exchange.Text(kIdRuleText, matchText);
  exchange.Check(kIdRuleMatchCase, matchCase);
  exchange.Text(kIdRuleNewsgroup, newsgroup);
  exchange.Check(kIdRuleAllNewsgroups, allNewsgroups);
  exchange.Radio(kIdRuleSelect, 2, action);
  exchange.Integer(kIdRuleDays, days);
  exchange.IntegerRange(kIdRuleDays, days, 0, kMostRuleDays);
  if (!exchange.saving()) return;
  switch (QrCheckRule(Made())) {
    case QrRuleFault::kText: exchange.Refuse(kIdRuleText, MSG_RULE_NEEDS_TEXT); break;
    case QrRuleFault::kNewsgroup:
      exchange.Refuse(kIdRuleNewsgroup, MSG_RULE_NEEDS_NEWSGROUP);
      break;
    default: break;
  }
}

BOOL QrRuleEditDlg::OnInitDialog() {
  QrDialog::OnInitDialog();
  const std::string last_match = rule_.lastMatch == kNoDay
                                     ? win::LoadStringResource(MSG_RULE_NOT_MATCHED_YET)
                                     : QrDayText(rule_.lastMatch);
  ::SetDlgItemTextA(hwnd(), kIdRuleLastMatch, last_match.c_str());
  EnableNewsgroup();
  HWND text = ::GetDlgItem(hwnd(), kIdRuleText);
  ::SetFocus(text);
  ::SendMessageA(text, EM_SETSEL, 0, -1);
  return FALSE;
}

bool QrRuleEditDlg::OnCommand(UINT id, UINT code, HWND control) {
  if (id == kIdRuleAllNewsgroups && code == BN_CLICKED) {
    EnableNewsgroup();
    return true;
  }
  return QrDialog::OnCommand(id, code, control);
}

void QrRuleEditDlg::OnOK() {
  QrOperationScope scope(*this, "OnOK");
  if (!UpdateData(true)) return;
  rule_ = Made();
  EndDialog(IDOK);
}

namespace {

// What the file is to hold for a text of the dialog: the rule's own bytes while the text shows
// them unchanged (a hand-made file may hold them in another code page), else UTF-8.
std::string FileText(const std::u16string& shown, const std::string& before) {
  if (shown == QrRuleTextShown(before)) return before;
  std::string utf8;
  os::AppendUtf8Text(shown, utf8);
  return utf8;
}

}  // namespace

QrRule QrRuleEditDlg::Made() const {
  QrRule made = rule_;
  made.action = action == 1 ? QrRule::Action::kSkip : QrRule::Action::kSelect;
  made.newsgroup =
      allNewsgroups != 0 ? std::string(kEveryNewsgroup) : FileText(newsgroup, rule_.newsgroup);
  made.matchCase = matchCase != 0;
  made.days = days;
  made.text = FileText(matchText, rule_.text);
  return made;
}

// With every newsgroup ticked the name is kept, out of use, for the user who unticks it again.
void QrRuleEditDlg::EnableNewsgroup() {
  const bool all = ::IsDlgButtonChecked(hwnd(), kIdRuleAllNewsgroups) == BST_CHECKED;
  ::EnableWindow(::GetDlgItem(hwnd(), kIdRuleNewsgroup), all ? FALSE : TRUE);
}
