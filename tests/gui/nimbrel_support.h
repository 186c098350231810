// What the program's window tests share: settings of their own, the real archiver, the real
// summary built into a packet, answered file dialogs, and a program started in the process.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/NIMBREL.h"
#include "app/SUMMDOC.h"
#include "platform/ui/filedialog.h"
#include "tests/support/box_recorder.h"
#include "tests/support/scratch_dir.h"

namespace test {

// The company word of the tests' settings key, so that no run touches the program's own.
inline const char kTestCompany[] = "QorvathGuiTest";

// Settings of the tests' own, emptied before and after: the archiver as the pack and unpack
// commands, and a scratch thread directory.
class ProgramSettings {
 public:
  ProgramSettings();
  ~ProgramSettings();
  const std::string& thread_dir() const { return thread_dir_; }

 private:
  // The thread index writes itself there when the process ends, so the directory stays.
  std::string thread_dir_;
};

// Answers the file dialogs from a script (an empty answer is Cancel) and records the requests.
class FileDialogAnswers {
 public:
  FileDialogAnswers();
  ~FileDialogAnswers();
  void Answer(const std::string& path) { answers_.push_back(path); }
  const std::vector<win::FileDialogRequest>& requests() const { return requests_; }

 private:
  static bool Reply(void* self, HWND owner, win::FileDialogRequest& request);
  std::deque<std::string> answers_;
  std::vector<win::FileDialogRequest> requests_;
  win::FileDialogHandler previous_;
};

// A build path (a POSIX path) as the program under Wine reaches it, through drive Z:.
std::string WindowsPath(std::string path);
// The real summary of twenty newsgroups, or "" when the data is not there.
std::string RealSummaryPath();
// The summary of the same newsgroups on a later day, or "".
std::string RealSecondDayPath();
// Packs `file` into `packet` with the real archiver, waiting for it; true when it worked.
bool PackWithArchiver(const std::string& packet, const std::string& file);
// Unpacks `packet` into `dir` with the real archiver, waiting for it; true when it worked.
bool ExtractWithArchiver(const std::string& packet, const std::string& dir);
// The members of a ZIP file as the real archiver lists them.
std::vector<std::string> ListWithArchiver(const std::string& packet);

// The program's application, running the steps given to Then one by one whenever a message
// loop (the main one or a modal window's) has nothing to do.
class SteppedNimbrelApp : public QrNimbrelApp {
 public:
  explicit SteppedNimbrelApp(const std::string& company_name)
      : QrTrackedObject(WIN_RUNTIME_CLASS(QrNimbrelApp)), QrNimbrelApp(company_name) {}
  void Then(std::function<void()> step) { steps_.push_back(std::move(step)); }
  bool steps_pending() const { return !steps_.empty(); }
  bool OnIdle(long count) override;

 private:
  std::deque<std::function<void()>> steps_;
};

// The program, started in the process: InitInstance with a command line, then its messages.
class RunningProgram {
 public:
  explicit RunningProgram(const std::string& command_line = "");
  ~RunningProgram();
  // A step for the next modal loop to run when it is idle (see SteppedNimbrelApp).
  void Then(std::function<void()> step) { app_->Then(std::move(step)); }
  bool steps_pending() const { return app_->steps_pending(); }
  QrNimbrelApp& app() { return *app_; }
  QrSumMainFrame& frame() { return *app_->main_frame(); }
  bool started() const { return started_; }
  // Sends the main window its close request and handles what follows.
  void Close();
  std::vector<win::Document*> Documents() const;
  QrSummaryGroupDoc* ActiveDocument() const;
  // The lines of the active summary window's list.
  std::vector<std::string> ListLines() const;

 private:
  std::unique_ptr<SteppedNimbrelApp> app_;
  bool started_ = false;
};

// Sends a menu command to the main window as a menu choice would.
void Command(HWND frame, UINT id);

// Selects line `line` of the summary window's newsgroup list and double-clicks it, as a user
// opens a newsgroup; the newest thread document, or null while there is none.
QrThreadDoc* OpenNewsgroup(QrSummaryGroupDoc& document, int line);
// The list of pane `row` (0 new, 1 previously read, 2 skipped) of a thread window.
HWND PaneList(QrThreadDoc& thread_doc, int row);

}  // namespace test
