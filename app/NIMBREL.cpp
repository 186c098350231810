// Nimbrel's application and start-up, its main frame, the summary window frame and the
// progress window.
#include "app/NIMBREL.h"

#include <windows.h>

#include "app/PKTOPT.h"
#include "app/RULEDLG.h"
#include "app/THRDOPT.h"
#include "app/SUMMDOC.h"
#include "app/SUMMVW.h"
#include "app/THRDSET.h"
#include "framework/ASSERT.h"
#include "platform/os/error.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/dpi.h"
#include "platform/ui/help.h"
#include "resources/messages.h"

// Starts the application, builds its main window and bars, and opens the first summary.
// InitInstance loads the settings and registers the summary template before it creates the main
// frame, whose OnCreate adds the toolbar and status bar; only then is a document opened. The main
// frame answers the two options commands and passes the others to its base. Each summary frame
// saves its show state on closing, and a later one reads it when shown. The progress window limits
// how often it repaints while newsgroups are read.
WIN_DEFINE_CLASS(QrNimbrelApp, QrWinApp)
WIN_DEFINE_CLASS(QrSumMainFrame, QrMainFrame)
WIN_DEFINE_CLASS(QrSummaryGroupFrame, MdiChildFrame)
WIN_DEFINE_CLASS(QrSplashDlg, QrDialog)

using win::MdiChildFrame;

namespace {

const char kGeometry[] = "Geometry";
const UINT kIdIdlePrompt = 57345;
const int kRecentFiles = 4;

// Each entry of the included list becomes one table row: `base` picks one of the win::kHelpBase
// constants, and the id is added to it.
#define QR_HELP(base, id, page) {win::kHelpBase##base + (id), page},
const win::HelpPage kHelpPages[] = {
#include "resources/HELPPAGES.def"
};
#undef QR_HELP

// The toolbar's five pictures in the size that the display's scaling asks for.
bool LoadToolbarPictures(win::ToolBar& toolbar) {
  const int size = win::ToolbarPictureSize(win::SystemDpi());
  // A size between two sets takes the smaller pictures: 28 uses the 24-pixel bitmap, 20 the
  // smallest one.
  const UINT bitmap = size >= 32   ? kIdToolbarBitmap32
                      : size >= 24 ? kIdToolbarBitmap24
                                   : kIdToolbarBitmap;
  return toolbar.LoadBitmap(bitmap, 5, size, size);
}

}  // namespace

std::span<const win::HelpPage> QrHelpPages() { return kHelpPages; }

// Explorer's "Open with" and a file dropped on the program's icon quote the path; one pair of
// surrounding quotes is taken off, a path without them is used as it stands.
std::string QrUnquotedPath(const std::string& command_line) {
  // The length test keeps a lone quote from being taken for both ends of a pair.
  if (command_line.size() >= 2 && command_line.front() == '"' && command_line.back() == '"')
    return command_line.substr(1, command_line.size() - 2);
  return command_line;
}

QrNimbrelApp::QrNimbrelApp(const std::string& company_name)
    : QrTrackedObject(WIN_RUNTIME_CLASS(QrNimbrelApp)), QrWinApp(company_name) {
  set_help_pages(kHelpPages, std::size(kHelpPages));
}

QrNimbrelApp::~QrNimbrelApp() {
  // The documents go before their frames' main window.
  CloseAllDocuments();
  // `main_frame_` is destroyed after this body, so the base class must not be left pointing to it.
  if (main_window() == main_frame_.get()) set_main_window(nullptr);
}

void QrNimbrelApp::RegisterSummaryTemplate() {
  AddDocTemplate(new win::DocTemplate(
      kIdSummaryTemplate, [] { return new QrSummaryGroupDoc; },
      [] { return new QrSummaryGroupFrame; },
      [](MdiChildFrame& frame) -> win::View* {
        auto* view = new QrSummaryGroupView;
        // Until CreateView succeeds the view belongs to this function, which deletes it on
        // failure.
        if (view->CreateView(frame)) return view;
        delete view;
        return nullptr;
      }));
}

bool QrNimbrelApp::InitInstance() {
  QrMethodScope scope(*this, "InitInstance");
  if (!QrWinApp::InitInstance()) return false;
  LoadThreadSettings();
  LoadStdProfileSettings(kRecentFiles);
  RegisterSummaryTemplate();

  main_frame_ = std::make_unique<QrSumMainFrame>();
  set_main_window(main_frame_.get());
  if (!main_frame_->LoadFrame(kIdMainFrame, WS_OVERLAPPEDWINDOW)) return false;
  RestoreWindowGeometry();
  ::ShowWindow(main_frame_->hwnd(), showCommand);
  ::UpdateWindow(main_frame_->hwnd());

  // A path on the command line comes first. When there is none, or it does not open, the summary
  // file of the settings is tried, and when that fails too the user is asked for a file.
  bool opened = false;
  if (!commandLine.empty()) opened = OpenDocumentFile(QrUnquotedPath(commandLine)) != nullptr;
  if (!opened) {
    const std::string summary_file = GetProfileString("Packets", "Summary File", "summary.zip");
    if (!summary_file.empty()) opened = OpenDocumentFile(summary_file) != nullptr;
  }
  // Cleared before OnFileOpen, so a file chosen there no longer counts as part of start-up.
  startingUp = false;
  if (!opened) OnFileOpen();
  return true;
}

QrSumMainFrame::QrSumMainFrame() : QrTrackedObject(WIN_RUNTIME_CLASS(QrSumMainFrame)) {}

int QrSumMainFrame::OnCreate(CREATESTRUCTA* create) {
  QrMethodScope scope(*this, "OnCreate");
  // A result of -1 from WM_CREATE makes Windows give up creating the window.
  if (QrMainFrame::OnCreate(create) == -1) return -1;

  // The steps run in order and the first failure skips the rest. A missing bar is reported, but
  // the frame is still created without it.
  if (toolBar.Create(*this, win::kIdViewToolbar) && LoadToolbarPictures(toolBar) &&
      toolBar.SetButtons({win::kIdFileOpen, win::kIdFileClose, win::kIdFileSave, 0, kIdAppAbout,
                          win::kIdContextHelp})) {
    toolBar.EnableDocking(true);
    toolBar.Dock(win::DockSide::kTop);
    AddControlBar(&toolBar);
  } else {
    QrReportError(os::LastError(), MSG_CANNOT_CREATE_TOOLBAR);
  }
  if (statusBar.Create(*this, win::kIdViewStatusBar)) {
    AddControlBar(&statusBar);
    set_status_bar(&statusBar);
    SetMessageText(kIdIdlePrompt);
  } else {
    QrReportError(os::LastError(), MSG_CANNOT_CREATE_STATUS_BAR);
  }
  // Runs after the bars have been added, and the layout is computed once their saved state is in
  // place.
  win::LoadBarState(*this, kGeometry);
  RecalcLayout();
  // Packets dropped from the file manager open as File Open opens them.
  AcceptDroppedFiles(true);
  return 0;
}

bool QrSumMainFrame::OnCommand(UINT id, UINT code, HWND control) {
  if (id == kIdOptionsGeneral) {
    OnOptionsGeneral();
    return true;
  }
  if (id == kIdOptionsRules) {
    OnOptionsRules();
    return true;
  }
  return QrMainFrame::OnCommand(id, code, control);
}

void QrSumMainFrame::OnOptionsGeneral() {
  QrOperationScope scope(*this, "OnOptionsGeneral");
  // The sheet gets the addresses of two local pages, which stay alive until DoModal has returned.
  QrPropertySheet sheet("Preferences", nullptr, 0);
  QrPacketOptions packet_options;
  QrThreadOptions thread_options;
  sheet.AddPage(&packet_options);
  sheet.AddPage(&thread_options);
  // The pages store their values themselves; only a sheet that never showed is told.
  if (sheet.DoModal() == -1)
    QrReportError(os::LastError(), MSG_CANNOT_CREATE_DIALOG, "QrPropertySheet");
}

void QrSumMainFrame::OnOptionsRules() {
  QrOperationScope scope(*this, "OnOptionsRules");
  QrRulesDlg dialog;
  // When the rules cannot be read the dialog is not shown, so OK cannot write an incomplete list
  // over the file.
  if (!dialog.ReadRules()) return;
  if (dialog.DoModal() == -1)
    QrReportError(os::LastError(), MSG_CANNOT_CREATE_DIALOG, "QrRulesDlg");
}

bool QrSummaryGroupFrame::OnClose() {
  // A frame that is closed while hidden leaves the stored state alone.
  if (::IsWindowVisible(hwnd())) {
    WINDOWPLACEMENT placement = {};
    // GetWindowPlacement needs the structure's length filled in beforehand.
    placement.length = sizeof placement;
    if (::GetWindowPlacement(hwnd(), &placement))
      win::App::Current()->WriteProfileInt(kGeometry, "ShowState",
                                           static_cast<int>(placement.showCmd));
  }
  return MdiChildFrame::OnClose();
}

bool QrSummaryGroupFrame::OnShowWindow(bool shown, UINT status) {
  DefaultProc(WM_SHOWWINDOW, shown ? TRUE : FALSE, status);
  // Without a stored value the default 1, SW_SHOWNORMAL, leaves the frame unmaximized. The request
  // is posted, not sent, so that it is handled after the current show message.
  if (shown && win::App::Current()->GetProfileInt(kGeometry, "ShowState", 1) == SW_SHOWMAXIMIZED &&
      main_frame() != nullptr)
    ::PostMessageA(main_frame()->mdi_client(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(hwnd()), 0);
  return true;
}

QrSplashDlg::QrSplashDlg(DWORD interval_ms)
    : QrTrackedObject(WIN_RUNTIME_CLASS(QrSplashDlg)),
      QrDialog(kIdSplashTemplate, nullptr, false),
      interval_ms_(interval_ms) {
  group_name_control_ = hwnd() != nullptr ? ::GetDlgItem(hwnd(), kIdSplashGroupName) : nullptr;
  HWND group_name_control = group_name_control_;
  QR_ASSERT(group_name_control != 0);
}

// With an interval of 50 ms, names that arrive at 0, 20 and 60 ms show the first and the third;
// the second is replaced unseen. A last name that falls within the interval stays pending until
// ShowLatestName.
void QrSplashDlg::GroupStarted(const std::string& name) {
  latest_name_ = name;
  latest_shown_ = false;
  // Unsigned arithmetic keeps the difference right when the tick count wraps.
  if (!shown_once_ || ::GetTickCount() - shown_at_ >= interval_ms_) Show(name);
}

void QrSplashDlg::ShowLatestName() {
  if (!latest_shown_) Show(latest_name_);
}

void QrSplashDlg::Show(const std::string& name) {
  latest_shown_ = true;
  shown_once_ = true;
  shown_at_ = ::GetTickCount();
  if (group_name_control_ == nullptr) return;
  ::SetWindowTextA(group_name_control_, name.c_str());
  // No input is taken while reading: the main window is only painted.
  win::App* app = win::App::Current();
  // UpdateWindow has a pending WM_PAINT handled at once, without waiting for the message loop.
  if (app != nullptr && app->main_window() != nullptr) ::UpdateWindow(app->main_window()->hwnd());
  ::UpdateWindow(hwnd());
}
