// The newsgroup list view: one line per newsgroup with its thread and message counts.
#pragma once

#include "framework/QRDOCVW.h"

class QrGroupSummary;
class QrSummaryGroupDoc;

namespace win {
class DocTemplate;
}

class QrSummaryGroupView : public QrFormView {
  WIN_DECLARE_CLASS(QrSummaryGroupView);

 public:
  QrSummaryGroupView();

  QrSummaryGroupDoc* GetSummaryDocument() const;

  void OnUpdate(win::View* sender, LPARAM hint) override;
  bool OnCommand(UINT id, UINT code, HWND control) override;
  bool OnSize(UINT type, int width, int height) override;
  void OnErrspaceGroupList();
  // Opens the thread window of the selected newsgroup, or brings its open one to the front.
  void OnDblclkGroupList();
  // Enter on the list: what a double-click does, when a line is selected.
  void OnReturnGroupList();
  // Next newsgroup from the list: opens the first newsgroup not yet viewed from the selected
  // line on.
  void OnNextNewsgroup();
  // Opens the first newsgroup not yet viewed after the line of `group_summary` (going round
  // to the top), selecting its line; with none left, the list comes to the front and the
  // status bar says so.
  void OpenNewsgroupAfter(const QrGroupSummary* group_summary);

  // The thread window's template: made with the first list view, kept for the whole run, and
  // not one of the application's templates.
  static win::DocTemplate* threadTemplate;

 private:
  void OpenSelectedNewsgroup();
  void OpenNextUnviewed(int current_line);
  void ShowEveryNewsgroupViewed();
  void OpenThreadWindow(QrGroupSummary* group_summary);
  void ActivateThreadWindow(const QrGroupSummary* group_summary);
};

// The newsgroup list of `document`'s window, or nullptr.
QrSummaryGroupView* QrGroupViewOf(const QrSummaryGroupDoc& document);

// The ids of the view's template and controls.
enum : UINT {
  kSummaryViewTemplate = 101,
  kIdGroupList = 101,
  kIdGroupHeader = 103,
  kIdThreadTemplate = 4,
};
