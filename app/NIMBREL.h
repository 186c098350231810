// Nimbrel's application, its main frame with the bars, the summary window frame, and the
// progress window of an open.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "app/SUMMFILE.h"
#include "framework/QRDIALOG.h"
#include "framework/QRWINAPP.h"
#include "platform/ui/controlbar.h"
#include "platform/ui/help.h"
#include "platform/ui/mdichild.h"

class QrSumMainFrame;

// The help table: the page of each help context (resources/HELPPAGES.def).
std::span<const win::HelpPage> QrHelpPages();
// The path that a command line names: without one pair of surrounding quotes.
std::string QrUnquotedPath(const std::string& command_line);

class QrNimbrelApp : public QrWinApp {
  WIN_DECLARE_CLASS(QrNimbrelApp);

 public:
  // `company_name` is "Qorvath" for the program; the tests use a key of their own.
  explicit QrNimbrelApp(const std::string& company_name = "Qorvath");
  ~QrNimbrelApp() override;

  bool InitInstance() override;

  // True until start-up has tried to open its first summary.
  bool startingUp = true;
  // The whole command line: one path, or nothing.
  std::string commandLine;
  // How the main window is first shown.
  int showCommand = SW_SHOWDEFAULT;

  QrSumMainFrame* main_frame() const { return main_frame_.get(); }

 private:
  void RegisterSummaryTemplate();

  std::unique_ptr<QrSumMainFrame> main_frame_;
};

class QrSumMainFrame : public QrMainFrame {
  WIN_DECLARE_CLASS(QrSumMainFrame);

 public:
  QrSumMainFrame();

  int OnCreate(CREATESTRUCTA* create) override;
  bool OnCommand(UINT id, UINT code, HWND control) override;
  // The Preferences sheet with its Packets and Threads pages.
  void OnOptionsGeneral();
  // The rules dialog, over the rules of the thread directory.
  void OnOptionsRules();

  win::ToolBar toolBar;
  win::StatusBar statusBar;
};

class QrSummaryGroupFrame : public win::MdiChildFrame {
  WIN_DECLARE_CLASS(QrSummaryGroupFrame);

 public:
  bool OnClose() override;
  bool OnShowWindow(bool shown, UINT status) override;
};

// The progress window of an open: the newsgroup being read. A summary of very many
// newsgroups reads them faster than they can be painted, so the name shown changes at most
// once every `interval_ms`.
class QrSplashDlg : public QrDialog, public QrSummaryReadCallback {
  WIN_DECLARE_CLASS(QrSplashDlg);

 public:
  static constexpr DWORD kDefaultIntervalMs = 50;

  explicit QrSplashDlg(DWORD interval_ms = kDefaultIntervalMs);
  void GroupStarted(const std::string& name) override;
  // Shows the newest name if it is not shown yet (the read has ended).
  void ShowLatestName();

 private:
  void Show(const std::string& name);

  HWND group_name_control_ = nullptr;
  DWORD interval_ms_;
  DWORD shown_at_ = 0;  // GetTickCount of the last change
  bool shown_once_ = false;
  std::string latest_name_;
  bool latest_shown_ = true;
};

// Ids of the program's resources and commands.
enum : UINT {
  kIdMainFrame = 2,
  kIdSummaryTemplate = 3,
  kIdToolbarBitmap = 2,  // 16-pixel pictures; 3 holds them at 24 pixels, 4 at 32
  kIdToolbarBitmap24 = 3,
  kIdToolbarBitmap32 = 4,
  kIdSplashTemplate = 105,
  kIdSplashGroupName = 140,
  kIdOptionsGeneral = 32776,
  kIdOptionsRules = 32783,
};
