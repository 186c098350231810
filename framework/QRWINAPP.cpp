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
#include "platform/ui/busy.h"
#include "platform/ui/controlbar.h"
#include "platform/ui/dpi.h"
#include "platform/ui/help.h"

WIN_DEFINE_CLASS(QrWinApp, App)
WIN_DEFINE_CLASS(QrMainFrame, MdiFrame)
WIN_DEFINE_CLASS(QrAboutDlg, QrDialog)

namespace {

const char kGeometry[] = "Geometry";
const UINT kAboutTemplate = 100;
// The first start's place, at 96 dpi.
const win::WindowPlace kDefaultPlace = {0, 0, 350, 400};

// The visible, enabled top-level windows of this thread other than the box's owner: the
// modeless dialogs and the main window, which a box disables while it is shown. The owner is
// left to the box, which disables it and enables it again before it goes; a window still
// disabled then would hand the activation to another program's window.
struct EnabledWindows {
  HWND owner;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectEnabled(HWND hwnd, LPARAM list) {
  auto* found = reinterpret_cast<EnabledWindows*>(list);
  if (hwnd != found->owner && ::IsWindowVisible(hwnd) && ::IsWindowEnabled(hwnd))
    found->windows.push_back(hwnd);
  return TRUE;
}

std::vector<HWND> EnabledTopLevelWindowsExceptOwner() {
  HWND active = ::GetActiveWindow();
  EnabledWindows found = {active != nullptr ? ::GetAncestor(active, GA_ROOT) : nullptr, {}};
  ::EnumThreadWindows(::GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&found));
  return found.windows;
}

// The main window's rectangle to store, in screen coordinates: where it is, or for a
// minimized window where it was before (its normal place, which the placement gives in
// workspace coordinates, the work area's origin being their origin).
bool RectangleToStore(HWND hwnd, RECT& rect) {
  if (!::IsIconic(hwnd)) return ::GetWindowRect(hwnd, &rect) != FALSE;
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  if (!::GetWindowPlacement(hwnd, &placement)) return false;
  rect = placement.rcNormalPosition;
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  if (::GetMonitorInfoA(::MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor))
    ::OffsetRect(&rect, monitor.rcWork.left - monitor.rcMonitor.left,
                 monitor.rcWork.top - monitor.rcMonitor.top);
  return true;
}

// The work area of the monitor nearest to `place`.
win::ScreenArea WorkAreaNearest(const win::WindowPlace& place) {
  const RECT rect = {place.x, place.y, place.x + place.width, place.y + place.height};
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  if (!::GetMonitorInfoA(::MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor))
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &monitor.rcWork, 0);
  return {monitor.rcWork.left, monitor.rcWork.top, monitor.rcWork.right, monitor.rcWork.bottom};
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
  const std::vector<HWND> disabled = EnabledTopLevelWindowsExceptOwner();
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
  win::WindowPlace place;
  place.x = GetProfileInt(kGeometry, "X", kDefaultPlace.x);
  place.y = GetProfileInt(kGeometry, "Y", kDefaultPlace.y);
  place.height = GetProfileInt(kGeometry, "Height", kDefaultPlace.height);
  place.width = GetProfileInt(kGeometry, "Width", kDefaultPlace.width);
  // A place stored before the dpi was stored beside it was stored at 96 dpi.
  int stored_dpi = GetProfileInt(kGeometry, "Dpi", win::kDesignDpi);
  // A place on no monitor (a screen since taken away, a window once closed while minimized)
  // would leave the window where the user cannot see it.
  const RECT stored = {place.x, place.y, place.x + place.width, place.y + place.height};
  if (::MonitorFromRect(&stored, MONITOR_DEFAULTTONULL) == nullptr) {
    place = kDefaultPlace;
    stored_dpi = win::kDesignDpi;
  }
  place = win::PlaceStoredWindow(place, stored_dpi, win::SystemDpi(), WorkAreaNearest(place));
  HWND hwnd = main_window() != nullptr ? main_window()->hwnd() : nullptr;
  const BOOL success = hwnd != nullptr && ::SetWindowPos(hwnd, HWND_TOP, place.x, place.y,
                                                         place.width, place.height, SWP_NOACTIVATE);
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
  // Packing the reply packet may ask or report: no second close may run meanwhile.
  win::BusyOperation busy;
  SaveWindowState();
  return MdiFrame::OnClose();
}

// Finished only now: a close cancelled at a save question keeps the packet, so a mail written
// afterwards still reaches it.
void QrMainFrame::OnClosing() { DestroyOutgoingPacket(); }

void QrMainFrame::SaveWindowState() {
  win::SaveBarState(*this, kGeometry);
  RECT rect;
  if (RectangleToStore(hwnd(), rect)) {
    App* app = App::Current();
    app->WriteProfileInt(kGeometry, "X", rect.left);
    app->WriteProfileInt(kGeometry, "Y", rect.top);
    app->WriteProfileInt(kGeometry, "Width", rect.right - rect.left);
    app->WriteProfileInt(kGeometry, "Height", rect.bottom - rect.top);
    // The size is in pixels at this scaling; a start at another one scales it.
    app->WriteProfileInt(kGeometry, "Dpi", win::SystemDpi());
  }
}

void QrMainFrame::OnEndSession(bool ending) {
  QrOperationScope scope(*this, "OnEndSession");
  if (ending) {
    SaveWindowState();
    DestroyOutgoingPacket();
  }
  MdiFrame::OnEndSession(ending);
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
