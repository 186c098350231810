// The maker's shared application and main-frame bases, and the About box.
#pragma once

#include <string>

#include "framework/QRDIALOG.h"
#include "framework/QRLOG.h"
#include "platform/ui/app.h"
#include "platform/ui/mdiframe.h"

class QrWinApp : public win::App, public virtual QrTrackedObject {
  WIN_DECLARE_CLASS(QrWinApp);

 public:
  explicit QrWinApp(const std::string& company_name);

  bool InitInstance() override;
  int DoMessageBox(const std::string& text, unsigned type, unsigned help_id) override;
  // Places the main window from the "Geometry" values.
  virtual void RestoreWindowGeometry();
  bool OnCommand(UINT id, UINT code) override;
  void OnAppAbout();

  std::string companyName;
};

class QrMainFrame : public win::MdiFrame, public virtual QrTrackedObject {
  WIN_DECLARE_CLASS(QrMainFrame);

 public:
  QrMainFrame();

  int OnCreate(CREATESTRUCTA* create) override;
  // Stores the bars and the window's rectangle, then closes the platform way.
  bool OnClose() override;
  // Once no save question can keep the program running: finishes the reply packet.
  void OnClosing() override;
  // The end of the Windows session does what a close does, the questions having been asked.
  void OnEndSession(bool ending) override;
  bool OnCommand(UINT id, UINT code, HWND control) override;
  // Opens one more modeless feedback dialog, for a suggestion.
  void OnHelpSuggestion();

 private:
  // The bars and the window's rectangle, in "Geometry".
  void SaveWindowState();
};

class QrAboutDlg : public QrDialog {
  WIN_DECLARE_CLASS(QrAboutDlg);

 public:
  QrAboutDlg();
  void OnOK() override;
};

// The command ids of the shared commands.
enum : UINT {
  kIdAppAbout = 57664,
  kIdHelpSuggestion = 32775,
};
