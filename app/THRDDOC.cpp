// The thread document: collecting the selection, saving through the summary, and going, on
// its own or to the next newsgroup.
#include "app/THRDDOC.h"

#include <algorithm>

#include "app/SUMMDOC.h"
#include "app/SUMMFILE.h"
#include "app/SUMMVW.h"
#include "app/THRDVW.h"
#include "framework/ASSERT.h"

WIN_DEFINE_CLASS(QrThreadDoc, QrDocument)

QrThreadDoc::QrThreadDoc() : QrTrackedObject(WIN_RUNTIME_CLASS(QrThreadDoc)) {}

QrThreadDoc::~QrThreadDoc() {
  if (summaryDocument != nullptr) {
    auto& documents = summaryDocument->threadDocuments;
    documents.erase(std::remove(documents.begin(), documents.end(), this), documents.end());
  }
  if (groupSummary != nullptr) groupSummary->threadWindowOpen = false;
}

bool QrThreadDoc::SaveModified() {
  QrOperationScope scope(*this, "SaveModified");
  bool changed = false;
  for (win::View* view : views()) {
    auto* thread_view = dynamic_cast<QrThreadView*>(view);
    HWND listbox =
        thread_view != nullptr ? ::GetDlgItem(thread_view->hwnd(), kIdThreadList) : nullptr;
    QR_ASSERT(listbox != 0);
    if (listbox == nullptr) continue;
    if (CollectSelection(listbox)) changed = true;
  }
  if (groupSummary != nullptr && !groupSummary->viewed) {
    groupSummary->viewed = true;
    changed = true;
  }
  // A collection that changed nothing leaves the summary as it was: after a save, closing the
  // window must not bring back a question about changes there are none of.
  if (changed && summaryDocument != nullptr) {
    summaryDocument->SetModifiedFlag(true);
    summaryDocument->UpdateAllViews(nullptr);
  }
  return true;
}

bool QrThreadDoc::CollectSelection(HWND listbox) {
  bool changed = false;
  const LRESULT count = ::SendMessageA(listbox, LB_GETCOUNT, 0, 0);
  for (LRESULT item = 0; item < count; ++item) {
    auto* thread = reinterpret_cast<QrThread*>(
        ::SendMessageA(listbox, LB_GETITEMDATA, static_cast<WPARAM>(item), 0));
    if (thread == nullptr || thread == reinterpret_cast<QrThread*>(LB_ERR)) continue;
    const bool selected = ::SendMessageA(listbox, LB_GETSEL, static_cast<WPARAM>(item), 0) > 0;
    if (thread->selected != selected) changed = true;
    thread->selected = selected;
  }
  return changed;
}

bool QrThreadDoc::OnCommand(UINT id, UINT code) {
  switch (id) {
    case win::kIdFileSave:
      if (summaryDocument != nullptr) summaryDocument->DoFileSave();
      return true;
    case win::kIdFileSaveAs:
      if (summaryDocument != nullptr) summaryDocument->SaveAs();
      return true;
    case kIdNextNewsgroup: OnNextNewsgroup(); return true;
    default: return QrDocument::OnCommand(id, code);
  }
}

void QrThreadDoc::OnNextNewsgroup() {
  // The scope keeps its own copy of who it is about, so it may end after the document.
  QrOperationScope scope(*this, "OnNextNewsgroup");
  QrSummaryGroupDoc* summary = summaryDocument;
  const QrGroupSummary* group = groupSummary;
  win::Window* frame = views().empty() ? nullptr : views().front()->GetParentFrame();
  if (frame == nullptr) return;
  HWND frame_window = frame->hwnd();
  // From here on this document is gone: only the copies above are used.
  ::SendMessageA(frame_window, WM_CLOSE, 0, 0);
  if (::IsWindow(frame_window) || summary == nullptr) return;
  if (QrSummaryGroupView* list = QrGroupViewOf(*summary)) list->OpenNewsgroupAfter(group);
}
