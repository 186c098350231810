// The summary document: open, save and close.
#include "app/SUMMDOC.h"

#include <new>
#include <optional>

#include "app/NIMBREL.h"
#include "app/RULEAPPL.h"
#include "app/RULEFILE.h"
#include "app/SAFEWRT.h"
#include "app/THRDDOC.h"
#include "framework/ASSERT.h"
#include "framework/PACKET.h"
#include "framework/SOUP.h"
#include "platform/os/dirs.h"
#include "platform/strings.h"
#include "platform/ui/app.h"
#include "platform/ui/busy.h"
#include "platform/ui/mdiframe.h"
#include "resources/messages.h"

using win::Document;
WIN_DEFINE_CLASS(QrSummaryGroupDoc, QrDocument)

namespace {

const char kTitlePrefix[] = "Newsgroups in ";

bool StartingUp() {
  auto* app = dynamic_cast<QrNimbrelApp*>(win::App::Current());
  return app != nullptr && app->startingUp;
}

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// Ends the application's wait cursor on every way out of a save.
class WaitCursor {
 public:
  WaitCursor() {
    if (win::App::Current() != nullptr) win::App::Current()->BeginWaitCursor();
  }
  ~WaitCursor() {
    if (win::App::Current() != nullptr) win::App::Current()->EndWaitCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// What the first two lines say: a summary text file starts with an empty line and a group
// header; anything else is a packet. A read error keeps the verdict reached so far.
bool IsSummaryText(os::TextFile& file, const std::string& summary_file) {
  std::string first;
  if (!file.ReadString(first, kSummaryLinePiece)) {
    if (file.error() == 0) return false;  // an empty file is a packet
    QrReportError(file.error(), MSG_CANNOT_READ_FILE, summary_file);
    return true;
  }
  if (first != "\n") return false;
  std::string second;
  if (!file.ReadString(second, kSummaryLinePiece)) {
    if (file.error() == 0) return false;
    QrReportError(file.error(), MSG_CANNOT_READ_FILE, summary_file);
    return true;
  }
  return second.rfind("*** ", 0) == 0;
}

}  // namespace

std::string QrSummaryOutputName(const std::string& path, bool from_packet) {
  if (!from_packet) return path;
  std::size_t name_start = path.size();
  while (name_start > 0 && !IsSeparator(path[name_start - 1])) --name_start;
  const std::size_t dot = path.find('.', name_start);
  // Without a "." the packet itself would be the output, and packing deletes it first.
  if (dot == std::string::npos) return path + ".TXT";
  return path.substr(0, dot);
}

QrSummaryGroupDoc::QrSummaryGroupDoc() : QrTrackedObject(WIN_RUNTIME_CLASS(QrSummaryGroupDoc)) {}

QrSummaryGroupDoc::~QrSummaryGroupDoc() {
  if (groupSummaries != nullptr) groupSummaries->DeleteAll();
}

void QrSummaryGroupDoc::SetPathName(const std::string& path, bool add_to_recent) {
  QrDocument::SetPathName(path, add_to_recent);
  SetTitle(kTitlePrefix + title());
}

bool QrSummaryGroupDoc::OnOpenDocument(const std::string& path) {
  QrOperationScope scope(*this, "OnOpenDocument");
  summaryFile = path;
  os::TextFile file;
  if (!file.Open(summaryFile, os::File::Mode::kRead)) {
    // A save cut short may have left the packet only under the name of its earlier copy.
    os::ErrorCode error = file.error();
    const bool put_back = QrPacket(path).SettleEarlierPackets();
    if (!put_back || !file.Open(summaryFile, os::File::Mode::kRead)) {
      if (put_back) error = file.error();
      if (!StartingUp()) QrReportError(error, MSG_CANNOT_OPEN_PACKET, path);
      return false;
    }
  }
  if (!IsSummaryText(file, summaryFile)) {
    if (!file.Close()) QrReportError(file.error(), MSG_CANNOT_CLOSE_FILE, summaryFile);
    QrPacket packet(path);
    packet.SettleEarlierPackets();
    const std::vector<std::string>& files = packet.Unpack(true);
    if (files.empty()) return false;
    summaryFile = files.front();
    fromPacket = true;
    // An archiver that ended well without making the summary would otherwise fail in silence.
    if (!file.Open(summaryFile, os::File::Mode::kRead)) {
      QrReportError(file.error(), MSG_CANNOT_OPEN_FILE, summaryFile);
      return false;
    }
  } else {
    fromPacket = false;
    if (!file.SeekToStart()) QrReportError(file.error(), MSG_SEEK_FAILED, summaryFile);
  }
  currentSummaryFile = summaryFile;
  latestSummaryFolder = os::DirectoryOf(path);
  if (!ReadGroups(file)) return false;
  if (!file.Close()) QrReportError(file.error(), MSG_CANNOT_CLOSE_FILE, summaryFile);
  ApplyRules();
  SetTitle(kTitlePrefix + title());
  UpdateAllViews(nullptr);
  QrGroupSummaryList* group_summary_list = groupSummaries.get();
  QR_POSTCONDITION(group_summary_list != 0);
  return true;
}

bool QrSummaryGroupDoc::ReadGroups(os::TextFile& file) {
  auto* splash = new QrSplashDlg;
  groupSummaries = std::make_unique<QrGroupSummaryList>();
  QrSummaryBadLines bad_lines;
  bool read = false;
  os::ErrorCode error = 0;
  try {
    read = QrReadSummary(file, *groupSummaries, this, splash, &bad_lines);
    error = file.error();
  } catch (const std::bad_alloc&) {
    error = os::OutOfMemoryCode();  // here, or on a worker, which leaves reporting to us
  }
  splash->ShowLatestName();
  splash->CloseModeless();
  // Once for the whole summary: a save writes it without them.
  if (read && bad_lines.count > 0)
    QrReportErrorNaming(0, MSG_ARTICLE_NUMBERS_TOO_LARGE,
                        {summaryFile, std::to_string(bad_lines.count), bad_lines.first});
  if (read) return true;
  // A summary read only in part would lose the rest at the next save: the open fails.
  QrReportError(error, MSG_CANNOT_READ_FILE, summaryFile);
  file.Close();
  return false;
}

void QrSummaryGroupDoc::ApplyRules() {
  const QrRuleOutcome outcome = QrApplyRulesFile(*groupSummaries);
  matchedRules = outcome.matched;
  if (!outcome.hadRules || win::App::Current() == nullptr) return;
  auto* frame = dynamic_cast<win::MdiFrame*>(win::App::Current()->main_window());
  if (frame == nullptr) return;
  const std::string selected = std::to_string(outcome.selected);
  const std::string skipped = std::to_string(outcome.skipped);
  frame->SetMessageText(QrSubstitute(win::LoadStringResource(MSG_RULES_APPLIED),
                                     {selected.c_str(), skipped.c_str()}));
}

bool QrSummaryGroupDoc::OnSaveDocument(const std::string& path) {
  QrOperationScope scope(*this, "OnSaveDocument");
  if (groupSummaries == nullptr) return true;
  const std::string output = QrSummaryOutputName(path, fromPacket);
  if (!WriteSummary(output, path)) return false;
  QrRecordRuleMatches(matchedRules);
  if (fromPacket) {
    QrPacket packet(path);
    packet.Pack({output});
  }
  SetModifiedFlag(false);
  return true;
}

bool QrSummaryGroupDoc::WriteSummary(const std::string& output, const std::string& path) {
  // The summary goes to a file beside the output, which replaces the old file only once it is
  // complete and on the disk: a failed save leaves the summary that was read whole.
  std::optional<WaitCursor> wait;
  os::ErrorCode error = 0;
  QrRewriteStep failed_step = QrRewriteStep::kCreate;
  bool written = false;
  try {
    written = QrWriteReplacing(
        output,
        [&](os::TextFile& file) {
          wait.emplace();
          CommitThreadDocuments();
          return QrWriteReducedSummary(file, *groupSummaries);
        },
        error, &failed_step);
  } catch (const std::bad_alloc&) {
    // Here, or on a worker: the old summary is whole, and the failure is reported as a write's.
    error = os::OutOfMemoryCode();
    failed_step = QrRewriteStep::kWrite;
  }
  if (written) return true;
  switch (failed_step) {
    case QrRewriteStep::kWrite: QrReportError(error, MSG_CANNOT_WRITE_STRING, path); break;
    case QrRewriteStep::kClose: QrReportError(error, MSG_CANNOT_CLOSE_FILE, path); break;
    default: QrReportError(error, MSG_CANNOT_CREATE_SUMMARY, path); break;
  }
  return false;
}

void QrSummaryGroupDoc::CommitThreadDocuments() {
  for (std::size_t i = threadDocuments.size(); i > 0; --i) threadDocuments[i - 1]->SaveModified();
}

bool QrSummaryGroupDoc::SaveModified() {
  CommitThreadDocuments();
  return QrDocument::SaveModified();
}

bool QrSummaryGroupDoc::SaveAs() { return DoSave(""); }

void QrSummaryGroupDoc::OnCloseDocument() {
  QrOperationScope scope(*this, "OnCloseDocument");
  win::BusyOperation busy;
  // Each thread document takes itself off the list as it goes.
  for (std::size_t i = threadDocuments.size(); i > 0; --i) {
    if (i - 1 < threadDocuments.size()) threadDocuments[i - 1]->OnCommand(win::kIdFileClose, 0);
  }
  QrDocument::OnCloseDocument();
}
