// The shared application base: memory reserve, reply packet, registry key, message boxes,
// main-window placement and the About box; the shared main frame with its close request.
#include "framework/QRWINAPP.h"

#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "framework/ASSERT.h"
#include "framework/QRMEMORY.h"
#include "framework/SOUP.h"
#include "framework/SUBMDLG.h"
#include "platform/msgbox.h"
#include "platform/ui/controlbar.h"
#include "platform/ui/help.h"

WIN_DEFINE_CLASS(QrWinApp, App)
WIN_DEFINE_CLASS(QrMainFrame, MdiFrame)
WIN_DEFINE_CLASS(QrAboutDlg, QrDialog)

namespace {

const char kGeometry[] = "Geometry";
const UINT kAboutTemplate = 100;

// The visible, enabled top-level windows of this thread other than `except`: the modeless
// dialogs and the main window, which a box disables while it is shown.
BOOL CALLBACK CollectEnabled(HWND hwnd, LPARAM list) {
  if (::IsWindowVisible(hwnd) && ::IsWindowEnabled(hwnd))
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
  return TRUE;
}

std::vector<HWND> EnabledTopLevelWindows() {
  std::vector<HWND> windows;
  ::EnumThreadWindows(::GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

unsigned WithUsualIcon(unsigned type) {
  if (type & win::kBoxIconMask) return type;
  switch (type & win::kBoxButtonMask) {
    case win::kBoxOk:
    case win::kBoxOkCancel: return type | win::kBoxIconExclamation;
    case win::kBoxYesNo:
    case win::kBoxYesNoCancel: return type | win::kBoxIconQuestion;
    default: return type;
  }
}

}  // namespace

using win::App;
using win::MdiFrame;

QrWinApp::QrWinApp(const std::string& company_name)
    : QrTrackedObject(WIN_RUNTIME_CLASS(QrWinApp)), companyName(company_name) {}

bool QrWinApp::InitInstance() {
  QrMethodScope scope(*this, "InitInstance");
  QrTakeMemoryReserve();
  CreateOutgoingPacket();
  QrSetAssertRetryHook(QrSubmitAfterAssertion);
  // Version 6 of the common controls (the manifest) draws dialogs in three dimensions.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
  ::InitCommonControlsEx(&controls);
  SetRegistryKey(companyName);
  return true;
}

int QrWinApp::DoMessageBox(const std::string& text, unsigned type, unsigned help_id) {
  const std::vector<HWND> disabled = EnabledTopLevelWindows();
  for (HWND hwnd : disabled) ::EnableWindow(hwnd, FALSE);
  const unsigned long saved_context = help_prompt_context;
  if (help_id != 0) help_prompt_context = win::kHelpBasePrompt + help_id;
  const int answer = App::DoMessageBox(text, WithUsualIcon(type), help_id);
  help_prompt_context = saved_context;
  for (HWND hwnd : disabled)
    if (::IsWindow(hwnd)) ::EnableWindow(hwnd, TRUE);
  return answer;
}

void QrWinApp::RestoreWindowGeometry() {
  QrMethodScope scope(*this, "RestoreWindowGeometry");
  const int x = GetProfileInt(kGeometry, "X", 0);
  const int y = GetProfileInt(kGeometry, "Y", 0);
  const int height = GetProfileInt(kGeometry, "Height", 400);
  const int width = GetProfileInt(kGeometry, "Width", 350);
  HWND hwnd = main_window() != nullptr ? main_window()->hwnd() : nullptr;
  const BOOL success =
      hwnd != nullptr && ::SetWindowPos(hwnd, HWND_TOP, x, y, width, height, SWP_NOACTIVATE);
  QR_ASSERT(success);
}

bool QrWinApp::OnCommand(UINT id, UINT code) {
  if (id == kIdAppAbout) {
    OnAppAbout();
    return true;
  }
  return App::OnCommand(id, code);
}

void QrWinApp::OnAppAbout() {
  QrOperationScope scope(*this, "OnAppAbout");
  new QrAboutDlg;
}

QrMainFrame::QrMainFrame() : QrTrackedObject(WIN_RUNTIME_CLASS(QrMainFrame)) {}

int QrMainFrame::OnCreate(CREATESTRUCTA* create) { return MdiFrame::OnCreate(create); }

bool QrMainFrame::OnClose() {
  QrOperationScope scope(*this, "OnClose");
  win::SaveBarState(*this, kGeometry);
  RECT rect;
  if (::GetWindowRect(hwnd(), &rect)) {
    App* app = App::Current();
    app->WriteProfileInt(kGeometry, "X", rect.left);
    app->WriteProfileInt(kGeometry, "Y", rect.top);
    app->WriteProfileInt(kGeometry, "Width", rect.right - rect.left);
    app->WriteProfileInt(kGeometry, "Height", rect.bottom - rect.top);
  }
  DestroyOutgoingPacket();
  return MdiFrame::OnClose();
}

bool QrMainFrame::OnCommand(UINT id, UINT code, HWND control) {
  if (id == kIdHelpSuggestion) {
    OnHelpSuggestion();
    return true;
  }
  return MdiFrame::OnCommand(id, code, control);
}

void QrMainFrame::OnHelpSuggestion() {
  QrOperationScope scope(*this, "OnHelpSuggestion");
  // The dialog frees itself when its window goes; one whose window never came is freed here.
  auto* dialog = new QrSubmitDlg(SUGGESTION, false);
  if (dialog->hwnd() == nullptr) delete dialog;
}

QrAboutDlg::QrAboutDlg()
    : QrTrackedObject(WIN_RUNTIME_CLASS(QrAboutDlg)), QrDialog(kAboutTemplate, nullptr, false) {}

void QrAboutDlg::OnOK() {
  QrOperationScope scope(*this, "OnOK");
  win::Dialog::OnOK();
  CloseModeless();
}
