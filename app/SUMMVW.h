// The newsgroup list view: one line per newsgroup with its thread and message counts.
#pragma once

#include "framework/QRDOCVW.h"

class QrSummaryGroupDoc;

class QrSummaryGroupView : public QrFormView {
  WIN_DECLARE_CLASS(QrSummaryGroupView);

 public:
  QrSummaryGroupView();

  QrSummaryGroupDoc* GetSummaryDocument() const;

  void OnUpdate(win::View* sender, LPARAM hint) override;
  bool OnCommand(UINT id, UINT code, HWND control) override;
  bool OnSize(UINT type, int width, int height) override;
  void OnErrspaceGroupList();
};

// The ids of the view's template and controls.
enum : UINT {
  kSummaryViewTemplate = 101,
  kIdGroupList = 101,
  kIdGroupHeader = 103,
};
