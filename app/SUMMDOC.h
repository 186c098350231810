// The summary document: opening a summary packet or text file, saving the reduced summary,
// and closing with its thread windows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/RULES.h"
#include "app/SUMMFILE.h"
#include "framework/QRDOCVW.h"
#include "framework/SUBMIT.h"

class QrThreadDoc;

class QrSummaryGroupDoc : public QrDocument {
  WIN_DECLARE_CLASS(QrSummaryGroupDoc);

 public:
  QrSummaryGroupDoc();
  ~QrSummaryGroupDoc() override;

  void SetPathName(const std::string& path, bool add_to_recent = true) override;
  bool OnOpenDocument(const std::string& path) override;
  bool OnSaveDocument(const std::string& path) override;
  void OnCloseDocument() override;
  // Collects the selection of every open thread window before deciding whether to ask
  // "Save changes?": picks made since the last collection count as changes.
  bool SaveModified() override;
  // Asks for a path as Save As does and saves under it; the thread window's Save As.
  virtual bool SaveAs();

  std::unique_ptr<QrGroupSummaryList> groupSummaries;
  std::string summaryFile;
  bool fromPacket = false;
  // The open thread windows' documents, in the order they were opened; not owned.
  std::vector<QrThreadDoc*> threadDocuments;
  // The rules that matched a new thread of this summary, whose last match a save dates.
  std::vector<QrRule> matchedRules;

 private:
  bool ReadGroups(os::TextFile& file);
  // Applies the rules of the thread directory to the new threads, and says in the status bar
  // what they did.
  void ApplyRules();
  bool WriteSummary(const std::string& output, const std::string& path);
  void CommitThreadDocuments();
};

// Where a save of `path` writes the summary text: for a packet, the path cut at the first "."
// of its file name ("summary.zip" gives "summary"; without a "." the name gains ".TXT");
// otherwise the path itself.
std::string QrSummaryOutputName(const std::string& path, bool from_packet);
