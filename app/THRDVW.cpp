// The thread view: filling a pane by status, its layout, and selecting all, nothing or the
// threads whose subject matches a text.
#include "app/THRDVW.h"

#include <windows.h>

#include "app/SELMDLG.h"
#include "app/SPLITTER.h"
#include "app/SUBJMTCH.h"
#include "app/SUMMFILE.h"
#include "app/THRDDOC.h"
#include "framework/ASSERT.h"
#include "platform/ui/dpi.h"
#include "platform/ui/widetext.h"

WIN_DEFINE_CLASS(QrThreadView, QrFormView)

QrThreadView::QrThreadView()
    : QrTrackedObject(WIN_RUNTIME_CLASS(QrThreadView)), QrFormView(kThreadViewTemplate) {}

// The view goes after its window, so the font is no longer in use.
QrThreadView::~QrThreadView() {
  if (subject_font_ != nullptr) ::DeleteObject(subject_font_);
}

namespace {

// The size of the template's font, in points.
constexpr int kSubjectFontPoints = 8;

// Subjects come in every script, and the template's font, the bitmap "MS Sans Serif", has the
// letters of the ANSI code page only. The list takes the dialog font's kind and its size of 8
// points at the display's dpi in "MS Shell Dlg", the system's own dialog face on every Windows,
// which has the letters of the scripts (or the locale's own face on an East Asian system).
HFONT SubjectFontLike(HFONT dialog_font) {
  LOGFONTW face = {};
  if (dialog_font == nullptr || ::GetObjectW(dialog_font, sizeof face, &face) == 0) return nullptr;
  ::lstrcpynW(face.lfFaceName, L"MS Shell Dlg", LF_FACESIZE);
  face.lfCharSet = DEFAULT_CHARSET;
  face.lfHeight = win::FontHeight(kSubjectFontPoints);
  face.lfWidth = 0;
  return ::CreateFontIndirectW(&face);
}

}  // namespace

BOOL QrThreadView::OnInitDialog() {
  const BOOL result = QrFormView::OnInitDialog();
  HWND listbox = ::GetDlgItem(hwnd(), kIdThreadList);
  if (listbox != nullptr && subject_font_ == nullptr) {
    subject_font_ =
        SubjectFontLike(reinterpret_cast<HFONT>(::SendMessageW(listbox, WM_GETFONT, 0, 0)));
    if (subject_font_ != nullptr)
      ::SendMessageW(listbox, WM_SETFONT, reinterpret_cast<WPARAM>(subject_font_), FALSE);
  }
  return result;
}

QrThreadDoc* QrThreadView::GetThreadDocument() const {
  return dynamic_cast<QrThreadDoc*>(GetDocument());
}

int QrThreadView::PaneRow() const {
  win::Splitter* parent = win::Splitter::FromPane(hwnd());
  QR_ASSERT(parent != 0);
  if (parent == nullptr) return -1;
  const int row = parent->RowOf(hwnd());
  const BOOL pane_status = row >= 0;
  QR_ASSERT(pane_status != 0);
  return row;
}

void QrThreadView::OnUpdate(win::View*, LPARAM) {
  QrMethodScope scope(*this, "OnUpdate");
  HWND listbox = ::GetDlgItem(hwnd(), kIdThreadList);
  QR_ASSERT(listbox != 0);
  if (listbox == nullptr) return;
  QrThreadDoc* document = GetThreadDocument();
  if (document == nullptr || document->groupSummary == nullptr) return;
  const int row = PaneRow();
  if (row < 0) return;
  // The form view is never bigger than its pane, so it never scrolls: nothing to scale.
  ::SendMessageA(listbox, WM_SETREDRAW, FALSE, 0);
  FillList(listbox, row);
  if (row == QrSplitter::kRowCount - 1) {
    if (auto* frame = dynamic_cast<QrSplitter*>(GetParentFrame())) {
      RECT client = {};
      ::GetClientRect(frame->hwnd(), &client);
      frame->FitPanes(client.bottom);
    }
  }
  ::SendMessageA(listbox, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(listbox, nullptr, TRUE);
}

namespace {

// Emptying or destroying a list tells its owner of every line that carries item data, one
// message a line (seconds for a large newsgroup); the threads need no such word, so their
// references go first.
void ForgetItemData(const QrListBox& listbox) {
  const LRESULT count = listbox.Send(LB_GETCOUNT, 0, 0);
  for (LRESULT item = 0; item < count; ++item)
    listbox.Send(LB_SETITEMDATA, static_cast<WPARAM>(item), 0);
}

// The lines of a pane to select as it is filled, gathered into runs: a line at a time would move
// the caret to each line, which costs a scroll each time (seconds for a pane of 25,000
// preselected threads under Wine), where a run is one message.
class SelectedRuns {
 public:
  explicit SelectedRuns(const QrListBox& listbox) : listbox_(listbox) {}
  void Add(LRESULT line) {
    if (first_ < 0 || line != last_ + 1) SelectRun();
    if (first_ < 0) first_ = line;
    last_ = line;
    last_selected_ = line;
  }
  // Selects the last run, and leaves the caret and the anchor on the last line selected, where
  // selecting line by line leaves them.
  void Finish() {
    SelectRun();
    if (last_selected_ < 0) return;
    listbox_.Send(LB_SETANCHORINDEX, static_cast<WPARAM>(last_selected_), 0);
    listbox_.Send(LB_SETCARETINDEX, static_cast<WPARAM>(last_selected_), FALSE);
  }

 private:
  void SelectRun() {
    if (first_ >= 0) listbox_.Send(LB_SELITEMRANGEEX, static_cast<WPARAM>(first_), last_);
    first_ = -1;
  }

  const QrListBox& listbox_;
  LRESULT first_ = -1, last_ = -1;
  LRESULT last_selected_ = -1;
};

}  // namespace

void QrThreadView::OnDestroy() {
  if (HWND listbox = ::GetDlgItem(hwnd(), kIdThreadList)) ForgetItemData(QrListBox(listbox));
  QrFormView::OnDestroy();
}

void QrThreadView::FillList(HWND listbox_window, int row) {
  const QrListBox listbox(listbox_window);
  ForgetItemData(listbox);
  listbox.Send(LB_RESETCONTENT, 0, 0);
  const QrThreadList& threads = *GetThreadDocument()->groupSummary->threads;
  // The room for the pane's lines is taken at once rather than grown line by line.
  std::size_t lines = 0, characters = 0;
  for (std::size_t i = 0; i < threads.GetSize(); ++i) {
    const QrThread* thread = threads.GetAt(i);
    if (thread->status != row) continue;
    ++lines;
    characters += thread->subject.size() + 16;
  }
  listbox.Send(LB_INITSTORAGE, lines, characters);
  bool out_of_space = false;
  int added = 0;
  std::u16string line;
  SelectedRuns selected(listbox);
  for (std::size_t i = 0; i < threads.GetSize(); ++i) {
    QrThread* thread = threads.GetAt(i);
    if (thread->status != row) continue;
    if (out_of_space) {
      thread->notListed = true;
      continue;
    }
    LRESULT index = 0;
    thread->WriteShownLineText(line);
    const QrListAdd result = QrAddListLine(listbox, line, thread->subject, index);
    if (result == QrListAdd::kFailed) continue;
    if (result == QrListAdd::kOutOfSpace) {
      thread->notListed = true;
      out_of_space = true;
      continue;
    }
    thread->notListed = false;
    if (thread->selected) selected.Add(index);
    listbox.Send(LB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(thread));
    ++added;
  }
  selected.Finish();
  if (added > 0) {
    const LRESULT status = listbox.Send(LB_SETTOPINDEX, 0, 0);
    QR_ASSERT(status != (-1));
  }
}

bool QrThreadView::OnCommand(UINT id, UINT code, HWND control) {
  if (id == kIdThreadList && control != nullptr) {
    if (code == static_cast<UINT>(LBN_SELCHANGE)) OnSelchangeThreadList();
    if (code == static_cast<UINT>(LBN_ERRSPACE)) OnErrspaceThreadList();
    return true;
  }
  if (control == nullptr && id == kIdSelectThreads) {
    OnSelectAll();
    return true;
  }
  if (control == nullptr && id == kIdDeselectThreads) {
    OnDeselectAll();
    return true;
  }
  if (control == nullptr && id == kIdSelectMatching) {
    OnSelectMatching();
    return true;
  }
  return QrFormView::OnCommand(id, code, control);
}

void QrThreadView::OnSelectAll() {
  QrOperationScope scope(*this, "OnSelectAll");
  SelectEvery(true);
}

void QrThreadView::OnDeselectAll() {
  QrOperationScope scope(*this, "OnDeselectAll");
  SelectEvery(false);
}

void QrThreadView::SelectEvery(bool select) {
  HWND listbox = ::GetDlgItem(hwnd(), kIdThreadList);
  QR_ASSERT(listbox != 0);
  if (listbox == nullptr) return;
  // Index -1 stands for every item, first to last, in one message.
  ::SendMessageA(listbox, LB_SETSEL, select ? TRUE : FALSE, -1);
}

void QrThreadView::OnSelectMatching() {
  QrOperationScope scope(*this, "OnSelectMatching");
  auto* frame = dynamic_cast<QrSplitter*>(GetParentFrame());
  const int row = PaneRow();
  if (frame == nullptr || row < 0) return;
  QrSelectMatchingDlg dialog(*frame, row);
  dialog.DoModal();
}

namespace {

// Selects or deselects the lines `first` to `last` in one message. A line at a time would
// move the caret to each line selected, which costs a scroll each time.
void SetRangeSelection(HWND listbox, LRESULT first, LRESULT last, bool select) {
  if (select)
    ::SendMessageA(listbox, LB_SELITEMRANGEEX, static_cast<WPARAM>(first), last);
  else if (first == last)
    ::SendMessageA(listbox, LB_SETSEL, FALSE, first);
  else
    ::SendMessageA(listbox, LB_SELITEMRANGEEX, static_cast<WPARAM>(last), first);
}

// The line as the list shows it, every script kept; `line`'s room is used again.
void ReadLine(const QrListBox& listbox, LRESULT item, std::u16string& line) {
  const LRESULT length = listbox.Send(LB_GETTEXTLEN, static_cast<WPARAM>(item), 0);
  line.resize(length > 0 ? static_cast<std::size_t>(length) + 1 : 0);
  if (length <= 0) return;
  const LRESULT copied =
      listbox.SendWideText(LB_GETTEXT, static_cast<WPARAM>(item), win::WideChars(line));
  line.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
}

}  // namespace

int QrThreadView::SelectMatching(const std::u16string& text, bool match_case, bool select) {
  HWND listbox = ::GetDlgItem(hwnd(), kIdThreadList);
  QR_ASSERT(listbox != 0);
  if (listbox == nullptr) return 0;
  ::SendMessageA(listbox, WM_SETREDRAW, FALSE, 0);
  // The user's place in the list stays where it was.
  const LRESULT caret = ::SendMessageA(listbox, LB_GETCARETINDEX, 0, 0);
  const LRESULT top = ::SendMessageA(listbox, LB_GETTOPINDEX, 0, 0);
  const LRESULT count = ::SendMessageA(listbox, LB_GETCOUNT, 0, 0);
  const QrListBox lines(listbox);
  std::u16string line;
  int matched = 0;
  LRESULT run_start = -1;  // the first line of the run of matching lines being gathered
  for (LRESULT item = 0; item <= count; ++item) {
    if (item < count) ReadLine(lines, item, line);
    const bool matches = item < count && QrSubjectMatches(QrListedSubject(line), text, match_case);
    if (matches) {
      ++matched;
      if (run_start < 0) run_start = item;
    } else if (run_start >= 0) {
      SetRangeSelection(listbox, run_start, item - 1, select);
      run_start = -1;
    }
  }
  if (caret != LB_ERR) ::SendMessageA(listbox, LB_SETCARETINDEX, static_cast<WPARAM>(caret), FALSE);
  if (top != LB_ERR) ::SendMessageA(listbox, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
  ::SendMessageA(listbox, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(listbox, nullptr, TRUE);
  return matched;
}

void QrThreadView::OnSelchangeThreadList() {
  // A click's selection is taken when the document collects it.
  QrOperationScope scope(*this, "OnSelchangeThreadList");
}

void QrThreadView::OnErrspaceThreadList() {
  QrMethodScope scope(*this, "OnErrspaceThreadList");
  Trace(scope, "LBN_ERRSPACE", "the thread list ran out of space");
}

bool QrThreadView::OnSize(UINT type, int width, int height) {
  QrMethodScope scope(*this, "OnSize");
  QrFormView::OnSize(type, width, height);
  HWND listbox = ::GetDlgItem(hwnd(), kIdThreadList);
  HWND title = ::GetDlgItem(hwnd(), kIdThreadTitle);
  HWND header = ::GetDlgItem(hwnd(), kIdThreadHeader);
  if (listbox == nullptr || title == nullptr || header == nullptr) return true;
  RECT title_client;
  ::GetClientRect(title, &title_client);
  const int h = title_client.bottom;
  const int row = PaneRow();
  if (row < 0) return true;
  int y = 0;
  BOOL success = TRUE;
  if (row == 0) {
    success = ::SetWindowPos(header, HWND_TOP, 0, 0, width, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    QR_ASSERT(success);
    y = h;
  } else {
    ::ShowWindow(header, SW_HIDE);
  }
  success = ::SetWindowPos(title, HWND_TOP, 0, y, width, h, SWP_NOACTIVATE);
  QR_ASSERT(success);
  success = ::SetWindowPos(listbox, nullptr, 0, y + h, width, height - (y + h),
                           SWP_NOZORDER | SWP_NOACTIVATE);
  QR_ASSERT(success);
  return true;
}
