// The thread view: one pane of a thread window, listing the threads of one status.
#pragma once

#include "framework/QRDOCVW.h"

class QrThreadDoc;

class QrThreadView : public QrFormView {
  WIN_DECLARE_CLASS(QrThreadView);

 public:
  QrThreadView();

  QrThreadDoc* GetThreadDocument() const;

  void OnUpdate(win::View* sender, LPARAM hint) override;
  bool OnCommand(UINT id, UINT code, HWND control) override;
  bool OnSize(UINT type, int width, int height) override;
  void OnDestroy() override;
  void OnSelectAll();
  void OnDeselectAll();
  void OnSelchangeThreadList();
  void OnErrspaceThreadList();

 private:
  // The pane's row in its splitter, which is the status it lists; -1 outside one.
  int PaneRow() const;
  void FillList(HWND listbox, int row);
  void SelectEvery(bool select);
};

// The ids of the view's template, its controls and its commands.
enum : UINT {
  kThreadViewTemplate = 102,
  kIdThreadList = 145,
  kIdThreadTitle = 102,
  kIdThreadHeader = 147,
  kIdSelectThreads = 57642,
  kIdDeselectThreads = 32780,
};
