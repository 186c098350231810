// The thread view: one pane of a thread window, listing the threads of one status.
#pragma once

#include <string>

#include "framework/QRDOCVW.h"

class QrThreadDoc;

class QrThreadView : public QrFormView {
  WIN_DECLARE_CLASS(QrThreadView);

 public:
  QrThreadView();
  ~QrThreadView() override;

  QrThreadDoc* GetThreadDocument() const;

  BOOL OnInitDialog() override;
  void OnUpdate(win::View* sender, LPARAM hint) override;
  bool OnCommand(UINT id, UINT code, HWND control) override;
  bool OnSize(UINT type, int width, int height) override;
  void OnDestroy() override;
  void OnSelectAll();
  void OnDeselectAll();
  // Select matching threads: the dialog over this window, this pane the current one.
  void OnSelectMatching();
  void OnSelchangeThreadList();
  void OnErrspaceThreadList();

  // Selects (or deselects) the lines whose subject as listed contains `text`, leaving the
  // others as they are; returns how many lines matched.
  int SelectMatching(const std::u16string& text, bool match_case, bool select);
  // The pane's row in its splitter, which is the status it lists; -1 outside one.
  int PaneRow() const;

 private:
  void FillList(HWND listbox, int row);
  void SelectEvery(bool select);

  HFONT subject_font_ = nullptr;  // the list's, owned by the view
};

// The ids of the view's template, its controls and its commands.
enum : UINT {
  kThreadViewTemplate = 102,
  kIdThreadList = 145,
  kIdThreadTitle = 102,
  kIdThreadHeader = 147,
  kIdSelectThreads = 57642,
  kIdDeselectThreads = 32780,
  kIdNextNewsgroup = 32781,
  kIdSelectMatching = 32782,
};
