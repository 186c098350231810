// The newsgroup list view: filling the list from the group summaries, opening a newsgroup
// (double-click, Enter, the next one not yet viewed), and its layout.
#include "app/SUMMVW.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "app/NEXTGRP.h"
#include "app/SPLITTER.h"
#include "app/SUMMDOC.h"
#include "app/THRDDOC.h"
#include "app/THRDVW.h"
#include "framework/ASSERT.h"
#include "platform/os/error.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/mdichild.h"
#include "platform/ui/mdiframe.h"
#include "resources/messages.h"

using win::Document;
WIN_DEFINE_CLASS(QrSummaryGroupView, QrFormView)

namespace {

std::string LineText(const QrGroupSummary& group) {
  char mark_and_threads[24];
  std::snprintf(mark_and_threads, sizeof mark_and_threads, group.viewed ? "*%d\t" : " %d\t",
                static_cast<int>(group.threadCount));
  char messages[24];
  std::snprintf(messages, sizeof messages, "%d\t", static_cast<int>(group.messageCount));
  return std::string(mark_and_threads) + messages + group.name;
}

QrGroupSummary* GroupOfLine(HWND listbox, LRESULT line) {
  auto* group = reinterpret_cast<QrGroupSummary*>(
      ::SendMessageA(listbox, LB_GETITEMDATA, static_cast<WPARAM>(line), 0));
  return group == reinterpret_cast<QrGroupSummary*>(-1) ? nullptr : group;
}

}  // namespace

win::DocTemplate* QrSummaryGroupView::threadTemplate = nullptr;

QrSummaryGroupView::QrSummaryGroupView()
    : QrTrackedObject(WIN_RUNTIME_CLASS(QrSummaryGroupView)), QrFormView(kSummaryViewTemplate) {
  if (threadTemplate == nullptr) {
    // The splitter frame makes the three views itself, so the template has no view of its own.
    threadTemplate = new win::DocTemplate(
        kIdThreadTemplate, [] { return new QrThreadDoc; }, [] { return new QrSplitter; },
        [](win::MdiChildFrame&) -> win::View* { return nullptr; });
  }
}

QrSummaryGroupView* QrGroupViewOf(const QrSummaryGroupDoc& document) {
  for (win::View* view : document.views())
    if (auto* group_view = dynamic_cast<QrSummaryGroupView*>(view)) return group_view;
  return nullptr;
}

QrSummaryGroupDoc* QrSummaryGroupView::GetSummaryDocument() const {
  return dynamic_cast<QrSummaryGroupDoc*>(GetDocument());
}

void QrSummaryGroupView::OnUpdate(win::View*, LPARAM) {
  QrMethodScope scope(*this, "OnUpdate");
  HWND listbox = ::GetDlgItem(hwnd(), kIdGroupList);
  QR_ASSERT(listbox != 0);
  if (listbox == nullptr) return;
  ::SendMessageA(listbox, WM_SETREDRAW, FALSE, 0);
  const LRESULT selected_item = ::SendMessageA(listbox, LB_GETCURSEL, 0, 0);
  ::SendMessageA(listbox, LB_RESETCONTENT, 0, 0);
  QrSummaryGroupDoc* document = GetSummaryDocument();
  // A document made without a file has no newsgroups: its list stays empty.
  if (document != nullptr && document->groupSummaries != nullptr) {
    for (QrGroupSummary* group : *document->groupSummaries) {
      LRESULT index = 0;
      const QrListAdd added = QrAddListLine(listbox, LineText(*group), group->name, index);
      if (added == QrListAdd::kFailed) continue;
      if (added == QrListAdd::kOutOfSpace) break;
      const LRESULT status = ::SendMessageA(listbox, LB_SETITEMDATA, static_cast<WPARAM>(index),
                                            reinterpret_cast<LPARAM>(group));
      QR_ASSERT(status != (-1));
    }
  }
  if (::SendMessageA(listbox, LB_GETCOUNT, 0, 0) > 0) {
    const LRESULT status = ::SendMessageA(listbox, LB_SETTOPINDEX, 0, 0);
    QR_ASSERT(status != (-1));
  }
  if (selected_item != LB_ERR)
    ::SendMessageA(listbox, LB_SETCURSEL, static_cast<WPARAM>(selected_item), 0);
  ::SendMessageA(listbox, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(listbox, nullptr, TRUE);
}

bool QrSummaryGroupView::OnCommand(UINT id, UINT code, HWND control) {
  if (id == kIdGroupList && control != nullptr) {
    if (code == static_cast<UINT>(LBN_ERRSPACE)) OnErrspaceGroupList();
    if (code == static_cast<UINT>(LBN_DBLCLK)) OnDblclkGroupList();
    return true;
  }
  // The dialog manager turns Enter into the OK command; the list is the view's only control.
  if (id == IDOK && control == nullptr) {
    OnReturnGroupList();
    return true;
  }
  if (id == kIdNextNewsgroup && control == nullptr) {
    OnNextNewsgroup();
    return true;
  }
  return QrFormView::OnCommand(id, code, control);
}

void QrSummaryGroupView::OnErrspaceGroupList() {
  QrMethodScope scope(*this, "OnErrspaceGroupList");
  QrReportError(os::LastError(), MSG_LISTBOX_OUT_OF_SPACE);
}

void QrSummaryGroupView::OnDblclkGroupList() {
  QrOperationScope scope(*this, "OnDblclkGroupList");
  OpenSelectedNewsgroup();
}

void QrSummaryGroupView::OnReturnGroupList() {
  QrOperationScope scope(*this, "OnReturnGroupList");
  // Enter with no line selected is no broken rule, only nothing to open.
  HWND listbox = ::GetDlgItem(hwnd(), kIdGroupList);
  if (listbox != nullptr && ::SendMessageA(listbox, LB_GETCURSEL, 0, 0) != LB_ERR)
    OpenSelectedNewsgroup();
}

void QrSummaryGroupView::OpenSelectedNewsgroup() {
  HCURSOR wait_cursor = ::LoadCursorA(nullptr, IDC_WAIT);
  QR_ASSERT(wait_cursor != 0);
  HCURSOR previous_cursor = ::SetCursor(wait_cursor);
  HWND listbox = ::GetDlgItem(hwnd(), kIdGroupList);
  QR_ASSERT(listbox != 0);
  if (listbox != nullptr) {
    const LRESULT selected_item = ::SendMessageA(listbox, LB_GETCURSEL, 0, 0);
    QR_ASSERT(selected_item != (-1));
    if (selected_item != LB_ERR) {
      auto* group_summary = reinterpret_cast<QrGroupSummary*>(
          ::SendMessageA(listbox, LB_GETITEMDATA, static_cast<WPARAM>(selected_item), 0));
      QR_ASSERT(group_summary != (QrGroupSummary*)-1);
      if (group_summary != reinterpret_cast<QrGroupSummary*>(-1) && group_summary != nullptr) {
        if (!group_summary->threadWindowOpen)
          OpenThreadWindow(group_summary);
        else
          ActivateThreadWindow(group_summary);
      }
    }
  }
  ::SetCursor(previous_cursor);
}

void QrSummaryGroupView::OnNextNewsgroup() {
  QrOperationScope scope(*this, "OnNextNewsgroup");
  HWND listbox = ::GetDlgItem(hwnd(), kIdGroupList);
  if (listbox == nullptr) return;
  const LRESULT selected_item = ::SendMessageA(listbox, LB_GETCURSEL, 0, 0);
  // The selected line itself is the first candidate.
  OpenNextUnviewed(selected_item == LB_ERR ? -1 : static_cast<int>(selected_item) - 1);
}

void QrSummaryGroupView::OpenNewsgroupAfter(const QrGroupSummary* group_summary) {
  QrMethodScope scope(*this, "OpenNewsgroupAfter");
  HWND listbox = ::GetDlgItem(hwnd(), kIdGroupList);
  if (listbox == nullptr) return;
  const LRESULT count = ::SendMessageA(listbox, LB_GETCOUNT, 0, 0);
  int current_line = -1;
  for (LRESULT line = 0; line < count && current_line < 0; ++line)
    if (GroupOfLine(listbox, line) == group_summary) current_line = static_cast<int>(line);
  OpenNextUnviewed(current_line);
}

void QrSummaryGroupView::OpenNextUnviewed(int current_line) {
  HWND listbox = ::GetDlgItem(hwnd(), kIdGroupList);
  if (listbox == nullptr) return;
  const LRESULT count = ::SendMessageA(listbox, LB_GETCOUNT, 0, 0);
  std::vector<bool> viewed;
  for (LRESULT line = 0; line < count; ++line) {
    const QrGroupSummary* group = GroupOfLine(listbox, line);
    viewed.push_back(group == nullptr || group->viewed);
  }
  const int next_line = QrNextUnviewedLine(viewed, current_line);
  if (next_line < 0) {
    ShowEveryNewsgroupViewed();
    return;
  }
  ::SendMessageA(listbox, LB_SETCURSEL, static_cast<WPARAM>(next_line), 0);
  OpenSelectedNewsgroup();
}

void QrSummaryGroupView::ShowEveryNewsgroupViewed() {
  auto* frame = dynamic_cast<win::MdiChildFrame*>(GetParentFrame());
  if (frame == nullptr) return;
  frame->MdiActivate();
  if (frame->main_frame() != nullptr)
    frame->main_frame()->SetMessageText(MSG_EVERY_NEWSGROUP_VIEWED);
}

void QrSummaryGroupView::OpenThreadWindow(QrGroupSummary* group_summary) {
  auto* thread_doc = dynamic_cast<QrThreadDoc*>(threadTemplate->OpenDocumentFile("", true));
  QR_ASSERT(thread_doc != 0);
  if (thread_doc == nullptr) return;
  thread_doc->SetTitle(group_summary->name);
  QrSummaryGroupDoc* document = GetSummaryDocument();
  if (document != nullptr) document->threadDocuments.push_back(thread_doc);
  thread_doc->groupSummary = group_summary;
  thread_doc->UpdateAllViews(nullptr);
  thread_doc->summaryDocument = document;
  group_summary->threadWindowOpen = true;
  thread_doc->UpdateAllViews(nullptr);
}

void QrSummaryGroupView::ActivateThreadWindow(const QrGroupSummary* group_summary) {
  QrSummaryGroupDoc* document = GetSummaryDocument();
  if (document == nullptr) return;
  for (QrThreadDoc* thread_doc : document->threadDocuments) {
    if (thread_doc->groupSummary != group_summary) continue;
    if (thread_doc->views().empty()) return;
    if (auto* frame =
            dynamic_cast<win::MdiChildFrame*>(thread_doc->views().front()->GetParentFrame()))
      frame->MdiActivate();
    return;
  }
}

bool QrSummaryGroupView::OnSize(UINT type, int width, int height) {
  QrMethodScope scope(*this, "OnSize");
  QrFormView::OnSize(type, width, height);
  HWND listbox = ::GetDlgItem(hwnd(), kIdGroupList);
  HWND header = ::GetDlgItem(hwnd(), kIdGroupHeader);
  if (listbox == nullptr || header == nullptr) return true;
  RECT header_client;
  ::GetClientRect(header, &header_client);
  const int header_height = header_client.bottom;
  BOOL success = ::SetWindowPos(header, HWND_TOP, 0, 0, width, header_height, SWP_NOACTIVATE);
  QR_ASSERT(success != 0);
  success = ::SetWindowPos(listbox, nullptr, 0, header_height, width, height - header_height,
                           SWP_NOZORDER | SWP_NOACTIVATE);
  QR_ASSERT(success != 0);
  return true;
}
