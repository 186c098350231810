// The select-matching dialog: its values, the buttons that apply them to the panes at once,
// and what it remembers between uses.
#include "app/SELMDLG.h"

#include <windows.h>

#include "app/RULEEDIT.h"
#include "app/RULEFILE.h"
#include "app/SPLITTER.h"
#include "app/SUMMFILE.h"
#include "app/THRDDOC.h"
#include "app/THRDVW.h"
#include "framework/ASSERT.h"
#include "platform/os/codepage.h"
#include "platform/strings.h"
#include "platform/ui/exchange.h"
#include "platform/ui/mdiframe.h"
#include "resources/messages.h"

// Applies one text match to the thread panes while the dialog stays open. Select and Deselect read
// the controls into the members, store those in Last() and add up what the panes' SelectMatching
// returns. Remember reads the controls again and builds a rule from them and from which of the two
// buttons was pressed last. The constructor starts from Last(), so a new dialog offers the values
// last applied.
WIN_DEFINE_CLASS(QrSelectMatchingDlg, QrDialog)

namespace {

// What the dialog showed when it last closed, offered again for the rest of the run.
struct LastMatch {
  std::u16string text;
  int match_case = 0;
  int all_panes = 0;
};

// The local static is built on the first call and returned by reference, so the constructor reads
// the same object ApplyToPanes assigns to.
LastMatch& Last() {
  static LastMatch last;
  return last;
}

}  // namespace

// Only a reference to the frame is kept, so the frame must outlive the dialog.
QrSelectMatchingDlg::QrSelectMatchingDlg(QrSplitter& frame, int current_row)
    : QrTrackedObject(WIN_RUNTIME_CLASS(QrSelectMatchingDlg)),
      QrDialog(kSelectMatchingTemplate, frame.main_frame(), true),
      matchText(Last().text),
      matchCase(Last().match_case),
      allPanes(Last().all_panes),
      frame_(frame),
      current_row_(current_row) {}

void QrSelectMatchingDlg::DoDataExchange(win::DataExchange& exchange) {
  QrDialog::DoDataExchange(exchange);
  exchange.Text(kIdMatchText, matchText);
  exchange.Check(kIdMatchCase, matchCase);
  exchange.Check(kIdMatchAllPanes, allPanes);
}

BOOL QrSelectMatchingDlg::OnInitDialog() {
  QrDialog::OnInitDialog();
  EnableButtons();
  // The text is typed first, over what the last use left.
  HWND text = ::GetDlgItem(hwnd(), kIdMatchText);
  ::SetFocus(text);
  ::SendMessageA(text, EM_SETSEL, 0, -1);
  // FALSE tells Windows that the focus is already set; TRUE would let it move the focus to its own
  // default control.
  return FALSE;
}

bool QrSelectMatchingDlg::OnCommand(UINT id, UINT code, HWND control) {
  if (id == kIdMatchText && code == EN_CHANGE) {
    EnableButtons();
    return true;
  }
  if (code == BN_CLICKED && id == kIdMatchSelect) {
    OnSelect();
    return true;
  }
  if (code == BN_CLICKED && id == kIdMatchDeselect) {
    OnDeselect();
    return true;
  }
  if (code == BN_CLICKED && id == kIdMatchRemember) {
    OnRemember();
    return true;
  }
  return QrDialog::OnCommand(id, code, control);
}

void QrSelectMatchingDlg::OnSelect() {
  QrOperationScope scope(*this, "OnSelect");
  // Set before the panes change, so a later Remember makes a select rule even when nothing
  // matched.
  last_deselected_ = false;
  ApplyToPanes(true);
}

void QrSelectMatchingDlg::OnDeselect() {
  QrOperationScope scope(*this, "OnDeselect");
  last_deselected_ = true;
  ApplyToPanes(false);
}

void QrSelectMatchingDlg::OnRemember() {
  QrOperationScope scope(*this, "OnRemember");
  // The text may have been edited since the last Select or Deselect, so the controls are read
  // again. These values do not go into Last().
  if (!UpdateData(true) || matchText.empty()) return;
  QrRule rule;
  rule.action = last_deselected_ ? QrRule::Action::kSkip : QrRule::Action::kSelect;
  rule.newsgroup = NewsgroupName();
  rule.matchCase = matchCase != 0;
  os::AppendUtf8Text(matchText, rule.text);
  rule.lastMatch = QrToday();
  QrRuleEditDlg dialog(rule, this);
  if (dialog.DoModal() != IDOK) return;
  if (QrRememberRule(rule)) ShowResult(win::LoadStringResource(MSG_RULE_REMEMBERED));
}

std::string QrSelectMatchingDlg::NewsgroupName() const {
  QrThreadView* pane = frame_.PaneView(current_row_);
  // The cast gives null for any other kind of document, which then counts as having no newsgroup.
  auto* thread_doc = pane != nullptr ? dynamic_cast<QrThreadDoc*>(pane->GetDocument()) : nullptr;
  if (thread_doc == nullptr || thread_doc->groupSummary == nullptr)
    return std::string(kEveryNewsgroup);
  return thread_doc->groupSummary->name;
}

void QrSelectMatchingDlg::ApplyToPanes(bool select) {
  if (!UpdateData(true)) return;
  // Stored on each Select or Deselect, before any pane is touched, so the values last even if
  // nothing matches.
  Last() = {matchText, matchCase, allPanes};
  int matched = 0;
  for (int row = 0; row < QrSplitter::kRowCount; ++row) {
    // With allPanes 0 and current_row_ 1, rows 0 and 2 are passed over. With it set, panes
    // returning 2, 0 and 5 give a count of 7.
    if (allPanes == 0 && row != current_row_) continue;
    QrThreadView* pane = frame_.PaneView(row);
    QR_ASSERT(pane != 0);
    if (pane != nullptr) matched += pane->SelectMatching(matchText, matchCase != 0, select);
  }
  const std::string count = std::to_string(matched);
  ShowResult(QrSubstitute(
      win::LoadStringResource(select ? MSG_MATCHING_SELECTED : MSG_MATCHING_DESELECTED),
      {count.c_str()}));
}

void QrSelectMatchingDlg::ShowResult(const std::string& text) {
  ::SetDlgItemTextA(hwnd(), kIdMatchResult, text.c_str());
}

// Looks at the control itself, because matchText is still the old text while the user types.
void QrSelectMatchingDlg::EnableButtons() {
  // With nothing typed nothing matches: the buttons wait for a text.
  const bool has_text = ::GetWindowTextLengthA(::GetDlgItem(hwnd(), kIdMatchText)) > 0;
  for (UINT id : {kIdMatchSelect, kIdMatchDeselect, kIdMatchRemember})
    ::EnableWindow(::GetDlgItem(hwnd(), id), has_text ? TRUE : FALSE);
}
