// The thread document: the threads of one newsgroup shown in a thread window, and the
// commit of the window's selection into them.
#pragma once

#include "framework/QRDOCVW.h"

class QrGroupSummary;
class QrSummaryGroupDoc;

class QrThreadDoc : public QrDocument {
  WIN_DECLARE_CLASS(QrThreadDoc);

 public:
  QrThreadDoc();
  // Takes the document off its summary's list and lets the newsgroup open a window again.
  ~QrThreadDoc() override;

  // Copies every pane's selection into the threads and marks the newsgroup viewed; the summary
  // becomes changed only when a thread's selection changed or the newsgroup was not viewed
  // before. Never asks, and always lets the window close.
  bool SaveModified() override;
  // Save and Save As save the summary document; Next newsgroup goes on with the round.
  bool OnCommand(UINT id, UINT code) override;
  // Closes the window as its close box does, then opens the next newsgroup not yet viewed.
  // The document is gone when this returns.
  void OnNextNewsgroup();

  QrGroupSummary* groupSummary = nullptr;
  QrSummaryGroupDoc* summaryDocument = nullptr;

 private:
  // Copies one pane's selection into its threads; true when a thread's selection changed.
  static bool CollectSelection(HWND listbox);
};
