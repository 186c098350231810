// The shared pieces of the program's window tests.
#include "tests/gui/nimbrel_support.h"

#include "app/SUMMVW.h"
#include "app/THRDDOC.h"
#include "app/THRDVW.h"
#include "platform/os/dirs.h"
#include "platform/os/process.h"
#include "platform/os/settings.h"
#include "platform/ui/doctemplate.h"
#include "tests/core/packet_support.h"
#include "tests/gui/gui_support.h"

namespace test {

// Only a path that starts with a slash is changed: "/build/a.zip" becomes "Z:\build\a.zip". An
// empty path, a relative one or one with a drive letter comes back as it was, so converting twice
// does no harm.
std::string WindowsPath(std::string path) {
  if (path.empty() || path.front() != '/') return path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return "Z:" + path;
}

namespace {

// True means that the command was started and has ended; its exit status plays no part. Both
// handles are closed whether or not the wait succeeded.
bool RunAndWait(const std::string& command_line) {
  os::ProcessHandles handles;
  if (!os::StartProcess(command_line, true, handles)) return false;
  const bool ended = os::WaitForProcess(handles) == os::kWaitEnded;
  os::CloseThreadHandle(handles);
  os::CloseProcessHandle(handles);
  return ended;
}

}  // namespace

// The key has to be chosen before the settings are cleared, or the clearing would hit whatever key
// was in use. The defaults are written last, into the emptied key.
ProgramSettings::ProgramSettings() {
  os::GetTempDir(thread_dir_);
  thread_dir_ = os::JoinPath(thread_dir_, "nimbrel-gui-threads");
  os::CreateDir(thread_dir_);
  os::SetSettingsKey(kTestCompany, "Nimbrel");
  os::ClearSettings();
  const std::string archiver = os::QuoteCommandArgument(ArchiverPath());
  os::WriteSettingString("Packets", "Unpack Command", archiver + " x -y");
  os::WriteSettingString("Packets", "Pack Command", archiver + " a -tzip");
  os::WriteSettingString("Threads", "Thread Directory", thread_dir_);
}

// Chooses the key again before clearing, since a test or the program may have changed it in
// between.
ProgramSettings::~ProgramSettings() {
  os::SetSettingsKey(kTestCompany, "Nimbrel");
  os::ClearSettings();
}

// Registers this object's address, so it must stay where it is until the destructor puts the
// earlier routine back. The queues are declared before previous_ and so exist before the routine
// can be called.
FileDialogAnswers::FileDialogAnswers() : previous_(win::SetFileDialogRoutine(Reply, this)) {}

FileDialogAnswers::~FileDialogAnswers() {
  win::SetFileDialogRoutine(previous_.routine, previous_.context);
}

// The request is recorded before an answer is looked for, so a dialog the script did not expect
// still shows up in requests(). An empty script cancels, and so does an empty answer, which is
// used up in doing so.
bool FileDialogAnswers::Reply(void* self, HWND, win::FileDialogRequest& request) {
  auto* answers = static_cast<FileDialogAnswers*>(self);
  answers->requests_.push_back(request);
  if (answers->answers_.empty()) return false;
  request.path = answers->answers_.front();
  answers->answers_.pop_front();
  return !request.path.empty();
}

std::string RealSummaryPath() {
  const std::string path = WindowsPath(NIMBREL_REAL_DATA "/20news-train.txt");
  return os::FileExists(path) ? path : std::string();
}

std::string RealSecondDayPath() {
  const std::string path = WindowsPath(NIMBREL_REAL_DATA "/20news-test.txt");
  return os::FileExists(path) ? path : std::string();
}

bool PackWithArchiver(const std::string& packet, const std::string& file) {
  return RunAndWait(os::QuoteCommandArgument(ArchiverPath()) + " a -tzip -bd " +
                    os::QuoteCommandArgument(packet) + " " + os::QuoteCommandArgument(file));
}

bool ExtractWithArchiver(const std::string& packet, const std::string& dir) {
  // The directory is joined to its switch before quoting, so a blank in it cannot split the two.
  return RunAndWait(os::QuoteCommandArgument(ArchiverPath()) + " x -y -bd " +
                    os::QuoteCommandArgument("-o" + dir) + " " + os::QuoteCommandArgument(packet));
}

// Reads the names from the file's own bytes and starts no process, so a test can call it
// repeatedly while it waits for a packet.
std::vector<std::string> ListWithArchiver(const std::string& packet) {
  return ZipMemberNames(ReadFileBytes(packet));
}

// The step leaves the queue before it runs, because it may open a modal window whose loop comes
// back here; left in the queue, it would run again. True asks for another idle call while steps
// remain.
bool SteppedNimbrelApp::OnIdle(long count) {
  QrNimbrelApp::OnIdle(count);
  if (steps_.empty()) return false;
  std::function<void()> step = std::move(steps_.front());
  steps_.pop_front();
  step();
  return !steps_.empty();
}

// InitInstance has run by the time a caller can use Then, so dialogs and boxes during start-up
// must be answered by a FileDialogAnswers or a BoxRecorder set up beforehand.
RunningProgram::RunningProgram(const std::string& command_line)
    : app_(std::make_unique<SteppedNimbrelApp>(kTestCompany)) {
  app_->commandLine = command_line;
  app_->showCommand = SW_SHOWNORMAL;
  started_ = app_->InitInstance();
  PumpUntilIdle();
}

// The application is destroyed only after the messages that follow the closing have been handled,
// since they may still need it.
RunningProgram::~RunningProgram() {
  if (app_->main_window() != nullptr) Close();
  PumpUntilIdle();
  app_.reset();
}

// The program may refuse, for example when a save question is answered with Cancel; the main
// window then stays and Close can be called again.
void RunningProgram::Close() {
  if (app_->main_window() != nullptr) ::SendMessageA(app_->main_window()->hwnd(), WM_CLOSE, 0, 0);
  PumpUntilIdle();
}

std::vector<win::Document*> RunningProgram::Documents() const {
  if (app_->doc_templates().empty()) return {};
  return app_->doc_templates().front()->documents();
}

QrSummaryGroupDoc* RunningProgram::ActiveDocument() const {
  if (app_->main_frame() == nullptr) return nullptr;
  // The cast gives null when the active document is of another kind, such as a thread document.
  return dynamic_cast<QrSummaryGroupDoc*>(app_->main_frame()->GetActiveDocument());
}

// Reads the list box itself, so a test compares what the window shows and not what the document
// holds.
std::vector<std::string> RunningProgram::ListLines() const {
  std::vector<std::string> lines;
  win::View* view = app_->main_frame()->GetActiveView();
  if (view == nullptr) return lines;
  HWND list = ::GetDlgItem(view->AsWindow()->hwnd(), kIdGroupList);
  const LRESULT count = ::SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[512] = {};
    ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    lines.emplace_back(text);
  }
  return lines;
}

void Command(HWND frame, UINT id) {
  ::SendMessageA(frame, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  PumpUntilIdle();
}

QrThreadDoc* OpenNewsgroup(QrSummaryGroupDoc& document, int line) {
  // Setting the selection from code sends no notification, so the double-click is sent to the
  // list's parent as the list itself would do.
  HWND list = ::GetDlgItem(document.views().front()->AsWindow()->hwnd(), kIdGroupList);
  ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
  ::SendMessageA(::GetParent(list), WM_COMMAND, MAKEWPARAM(kIdGroupList, LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(list));
  PumpUntilIdle();
  return document.threadDocuments.empty() ? nullptr : document.threadDocuments.back();
}

// The row indexes the document's views directly, so the thread window must already have that pane.
HWND PaneList(QrThreadDoc& thread_doc, int row) {
  return ::GetDlgItem(thread_doc.views()[row]->AsWindow()->hwnd(), kIdThreadList);
}

}  // namespace test
