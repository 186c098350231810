// The rules dialog: the list of rules, its buttons, and the write of Rules.txt at OK.
#include "app/RULEDLG.h"

#include <windows.h>

#include <commctrl.h>

#include <utility>

#include "app/RULEEDIT.h"
#include "app/RULEFILE.h"
#include "platform/os/codepage.h"
#include "platform/strings.h"
#include "platform/ui/widetext.h"
#include "resources/messages.h"

// Edits a copy of the rules file in memory and writes it back only at OK, and only after a change.
// ReadRules has to succeed before the dialog is shown, since it fills `rules_` and `path_`. The
// list shows rules alone, while `rules_.lines` also holds comments and bad lines, so SelectedLine
// translates a row into a line index. Each edit changes `rules_`, sets `changed_` and calls
// FillList, which rebuilds the rows, restores a selection and updates the buttons.
WIN_DEFINE_CLASS(QrRulesDlg, QrDialog)

namespace {

// The largest size_t, which no index into the lines can reach.
constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

// The columns: their headers, and their shares of the list's width in hundredths.
struct Column {
  unsigned header_id;
  int share;
};
// The order matches the column numbers in CellText, and the shares add up to 100.
constexpr Column kColumns[] = {
    {MSG_RULES_COLUMN_ACTION, 15},
    {MSG_RULES_COLUMN_NEWSGROUP, 30},
    {MSG_RULES_COLUMN_TEXT, 35},
    {MSG_RULES_COLUMN_LAST_MATCH, 20},
};

std::u16string Ansi(std::string_view text) {
  std::u16string wide;
  os::AppendAnsiText(text, wide);
  return wide;
}

std::u16string Loaded(unsigned id) { return Ansi(win::LoadStringResource(id)); }

// What each column shows of a rule.
std::u16string CellText(const QrRule& rule, int column) {
  switch (column) {
    case 0:
      return Loaded(rule.action == QrRule::Action::kSkip ? MSG_RULE_ACTION_SKIP
                                                         : MSG_RULE_ACTION_SELECT);
    case 1:
      return rule.newsgroup == kEveryNewsgroup ? Loaded(MSG_RULE_ALL_NEWSGROUPS)
                                               : QrRuleTextShown(rule.newsgroup);
    case 2: return QrRuleTextShown(rule.text);
    default:
      return rule.lastMatch == kNoDay ? Loaded(MSG_RULE_NOT_MATCHED_YET)
                                      : Ansi(QrDayText(rule.lastMatch));
  }
}

void InsertRow(HWND list, int row, const QrRule& rule) {
  std::u16string text = CellText(rule, 0);
  LVITEMW item = {};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  // The item only points into `text`, which therefore has to live until the message has been sent.
  item.pszText = win::WideChars(text);
  ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  // Inserting creates the row with its first column; the other cells can be set only once the row
  // exists.
  for (int column = 1; column < static_cast<int>(std::size(kColumns)); ++column) {
    text = CellText(rule, column);
    item.iSubItem = column;
    item.pszText = win::WideChars(text);
    ::SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&item));
  }
}

}  // namespace

QrRulesDlg::QrRulesDlg(win::Window* parent)
    : QrTrackedObject(WIN_RUNTIME_CLASS(QrRulesDlg)), QrDialog(kRulesTemplate, parent, true) {}

bool QrRulesDlg::ReadRules() {
  path_ = QrRulesPath();
  changed_ = false;
  return QrReadRulesFile(path_, rules_);
}

HWND QrRulesDlg::List() const { return ::GetDlgItem(hwnd(), kIdRulesList); }

BOOL QrRulesDlg::OnInitDialog() {
  QrDialog::OnInitDialog();
  ::SendMessageA(List(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  AddColumns();
  const std::vector<std::size_t> lines = rules_.RuleLines();
  FillList(lines.empty() ? kNoLine : lines.front());
  ::SetFocus(List());
  // FALSE tells the dialog manager to leave the focus where it was just put.
  return FALSE;
}

void QrRulesDlg::AddColumns() {
  RECT client = {};
  ::GetClientRect(List(), &client);
  // Room for a vertical scroll bar is kept free, so that its appearance does not force a
  // horizontal one. With 400 pixels left, the columns get 60, 120, 140 and 80.
  const int width = client.right - client.left - ::GetSystemMetrics(SM_CXVSCROLL);
  for (int column = 0; column < static_cast<int>(std::size(kColumns)); ++column) {
    std::u16string header = Loaded(kColumns[column].header_id);
    LVCOLUMNW format = {};
    format.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    format.cx = width * kColumns[column].share / 100;
    format.pszText = win::WideChars(header);
    format.iSubItem = column;
    ::SendMessageW(List(), LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                   reinterpret_cast<LPARAM>(&format));
  }
}

// `selected_line` is an index into `rules_.lines`, not a row; kNoLine matches no rule and leaves
// nothing selected. Redrawing is off during the refill to avoid flicker.
void QrRulesDlg::FillList(std::size_t selected_line) {
  HWND list = List();
  ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  const std::vector<std::size_t> lines = rules_.RuleLines();
  for (std::size_t row = 0; row < lines.size(); ++row) {
    InsertRow(list, static_cast<int>(row), rules_.lines[lines[row]].rule);
    if (lines[row] != selected_line) continue;
    LVITEMA state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
    ::SendMessageA(list, LVM_ENSUREVISIBLE, row, FALSE);
  }
  ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(list, nullptr, TRUE);
  EnableButtons();
}

std::size_t QrRulesDlg::SelectedLine() const {
  const LRESULT row =
      ::SendMessageA(List(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
  const std::vector<std::size_t> lines = rules_.RuleLines();
  if (row < 0 || static_cast<std::size_t>(row) >= lines.size()) return kNoLine;
  return lines[static_cast<std::size_t>(row)];
}

bool QrRulesDlg::OnCommand(UINT id, UINT code, HWND control) {
  if (code == BN_CLICKED) {
    switch (id) {
      case kIdRulesAdd: OnAdd(); return true;
      case kIdRulesEdit: OnEdit(); return true;
      case kIdRulesRemove: OnRemove(); return true;
      case kIdRulesMoveUp: OnMoveUp(); return true;
      case kIdRulesMoveDown: OnMoveDown(); return true;
      default: break;
    }
  }
  return QrDialog::OnCommand(id, code, control);
}

bool QrRulesDlg::OnMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  if (msg == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lparam);
    if (header->idFrom == kIdRulesList && header->code == NM_DBLCLK) {
      OnEdit();
      result = 0;
      return true;
    }
    // This follows selection changes by mouse or keyboard; the message still goes on to the base
    // class.
    if (header->idFrom == kIdRulesList && header->code == LVN_ITEMCHANGED) EnableButtons();
  }
  return QrDialog::OnMessage(msg, wparam, lparam, result);
}

// A new rule goes after the selected one, or last; it counts from today.
void QrRulesDlg::OnAdd() {
  QrOperationScope scope(*this, "OnAdd");
  QrRule rule;
  rule.newsgroup = std::string(kEveryNewsgroup);
  rule.lastMatch = QrToday();
  QrRuleEditDlg dialog(rule, this);
  if (dialog.DoModal() != IDOK) return;
  const std::size_t selected = SelectedLine();
  // Has to come before the position is worked out, because a header added here changes
  // `lines.size()`.
  rules_.AddHeaderIfEmpty();
  const std::size_t at =
      rules_.InsertRule(selected == kNoLine ? rules_.lines.size() : selected + 1, rule);
  changed_ = true;
  FillList(at);
}

// A rule that the user changed counts from today, as a new one does.
void QrRulesDlg::OnEdit() {
  QrOperationScope scope(*this, "OnEdit");
  const std::size_t line = SelectedLine();
  if (line == kNoLine) return;
  // The dialog edits a copy, so Cancel leaves the stored rule as it was and OK can compare the
  // two.
  QrRule rule = rules_.lines[line].rule;
  QrRuleEditDlg dialog(rule, this);
  if (dialog.DoModal() != IDOK) return;
  // OK without a change keeps the old date and does not cause a write. The days are compared
  // separately, so a change to them alone also counts.
  if (rule.SameAs(rules_.lines[line].rule) && rule.days == rules_.lines[line].rule.days) return;
  rule.lastMatch = QrToday();
  rules_.SetRule(line, rule);
  changed_ = true;
  FillList(line);
}

// The selection goes to the rule after the one removed, or else the one before.
void QrRulesDlg::OnRemove() {
  QrOperationScope scope(*this, "OnRemove");
  const std::size_t line = SelectedLine();
  if (line == kNoLine) return;
  rules_.lines.erase(rules_.lines.begin() + static_cast<std::ptrdiff_t>(line));
  changed_ = true;
  std::size_t next = kNoLine;
  // The erase moved later lines up by one, so the following rule is now at `line` or beyond. With
  // rules on 1, 3 and 5, removing 3 leaves 1 and 4, and 4 is chosen; removing 5 leaves 1 and 3,
  // and the loop ends with 3. With no rule left, `next` stays kNoLine.
  for (std::size_t at : rules_.RuleLines()) {
    next = at;
    if (at >= line) break;
  }
  FillList(next);
}

void QrRulesDlg::OnMoveUp() {
  QrOperationScope scope(*this, "OnMoveUp");
  Move(-1);
}

void QrRulesDlg::OnMoveDown() {
  QrOperationScope scope(*this, "OnMoveDown");
  Move(1);
}

// The two rules trade lines; the comments and the bad lines between them stay where they are.
void QrRulesDlg::Move(int step) {
  const std::vector<std::size_t> lines = rules_.RuleLines();
  const std::size_t line = SelectedLine();
  std::size_t row = 0;
  while (row < lines.size() && lines[row] != line) ++row;
  // Without a selection, `line` is kNoLine, the search runs to the end and nothing moves. The
  // first rule cannot go up, nor the last one down.
  if (row == lines.size() || (step < 0 && row == 0) || (step > 0 && row + 1 == lines.size()))
    return;
  const std::size_t other = lines[step < 0 ? row - 1 : row + 1];
  std::swap(rules_.lines[line], rules_.lines[other]);
  changed_ = true;
  // The moved rule now stands on line `other`, so the selection follows it and the same button can
  // move it again.
  FillList(other);
}

void QrRulesDlg::OnOK() {
  QrOperationScope scope(*this, "OnOK");
  // When the write fails the dialog stays open with the user's changes still in it.
  if (changed_ && !QrWriteRulesFile(path_, rules_)) return;
  EndDialog(IDOK);
}

void QrRulesDlg::EnableButtons() {
  const std::vector<std::size_t> lines = rules_.RuleLines();
  const std::size_t line = SelectedLine();
  const bool selected = line != kNoLine;
  HWND focus = ::GetFocus();
  const auto enable = [&](UINT id, bool on) {
    HWND button = ::GetDlgItem(hwnd(), id);
    // A button that goes grey with the focus would leave the keys nowhere: the list takes them.
    if (!on && button == focus) ::SetFocus(List());
    ::EnableWindow(button, on ? TRUE : FALSE);
  };
  enable(kIdRulesEdit, selected);
  enable(kIdRulesRemove, selected);
  // `lines` is not empty when `selected` is true, so front() and back() are reached only when they
  // exist.
  enable(kIdRulesMoveUp, selected && line != lines.front());
  enable(kIdRulesMoveDown, selected && line != lines.back());
}
