// The MDI main frame: creation from its resources, the MDI client, the bars' layout, menus,
// accelerators, the route of commands, files dropped on it and the close of the program.
#include "platform/ui/mdiframe.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "platform/strings.h"
#include "platform/ui/app.h"
#include "platform/ui/busy.h"
#include "platform/ui/controlbar.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/document.h"
#include "platform/ui/dpi.h"
#include "platform/ui/help.h"
#include "platform/ui/mdichild.h"
#include "platform/ui/recentfiles.h"

namespace win {

WIN_DEFINE_CLASS(MdiFrame, Window)

namespace {

const char kFrameClass[] = "NimbrelMainFrame";
const UINT kIdMdiClient = 0xE900;
// Shown again when a menu closes or the pointer leaves a tool bar.
const UINT kIdIdlePrompt = 57345;

// The popup of `menu` that holds `command`, or nullptr.
HMENU PopupWith(HMENU menu, UINT command) {
  // GetSubMenu gives null for a plain item of the bar, and GetMenuState gives -1 when the command
  // is not in the popup; both just move the search on.
  if (menu == nullptr) return nullptr;
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    HMENU popup = ::GetSubMenu(menu, i);
    if (popup != nullptr && ::GetMenuState(popup, command, MF_BYCOMMAND) != static_cast<UINT>(-1))
      return popup;
  }
  return nullptr;
}

// The paths of a drop, which the shell numbers from 0.
std::vector<std::string> DroppedPaths(HDROP drop) {
  std::vector<std::string> paths;
  const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // Without a buffer the call returns the length less its terminator, hence the extra byte. The
    // copying call returns the same count, and the resize drops that byte again: an 8-character
    // path gets 9 bytes and ends as 8. A failed copy returns 0 and its empty path is left out.
    const UINT length = ::DragQueryFileA(drop, i, nullptr, 0);
    std::string path(length + 1, '\0');
    path.resize(::DragQueryFileA(drop, i, path.data(), length + 1));
    if (!path.empty()) paths.push_back(path);
  }
  return paths;
}

// A string resource can hold two texts, the status bar's prompt before the line break and the tool
// tip after it: "Opens a file\nOpen" gives "Opens a file" or "Open". Without a break the whole
// text is the prompt and the tip is empty.
std::string PromptPart(const std::string& text, bool tooltip) {
  const std::size_t line_break = text.find('\n');
  if (tooltip) return line_break == std::string::npos ? "" : text.substr(line_break + 1);
  return text.substr(0, line_break);
}

}  // namespace

// Destroying a window also destroys the menu attached to it, and that may be a template's menu
// rather than `menu_`. It is taken off first, so that each menu is left to its owner.
MdiFrame::~MdiFrame() {
  if (hwnd() != nullptr) ::SetMenu(hwnd(), nullptr);
  if (menu_ != nullptr) ::DestroyMenu(menu_);
}

// One resource id names the icon, the menu, the accelerators and the title string. The menu has to
// be loaded before Create, because OnCreate searches `menu_` for the window popup while the window
// is being made.
bool MdiFrame::LoadFrame(UINT resource_id, DWORD style) {
  resource_id_ = resource_id;
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  HICON icon = ::LoadIconA(instance, MAKEINTRESOURCEA(resource_id));
  if (!RegisterWindowClass(kFrameClass, CS_HREDRAW | CS_VREDRAW, icon,
                           reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1)))
    return false;
  menu_ = ::LoadMenuA(instance, MAKEINTRESOURCEA(resource_id));
  accelerators_ = ::LoadAcceleratorsA(instance, MAKEINTRESOURCEA(resource_id));
  title_ = LoadStringResource(resource_id);
  return Create(title_, style | WS_CLIPCHILDREN, RECT{0, 0, Scaled(350), Scaled(400)}, nullptr, 0,
                menu_, kFrameClass);
}

int MdiFrame::OnCreate(CREATESTRUCTA*) {
  CLIENTCREATESTRUCT client = {};
  // The client appends its list of open windows to this popup, which is found by the Cascade
  // command it holds and not by its position in the bar.
  client.hWindowMenu = PopupWith(menu_, kIdWindowCascade);
  // The client numbers its children upwards from this id, so menu ids from here on are entries of
  // the window list and not commands.
  client.idFirstChild = kIdFirstMdiChild;
  client_ = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                              WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 0,
                              0, 0, 0, hwnd(), reinterpret_cast<HMENU>(kIdMdiClient),
                              ::GetModuleHandleA(nullptr), &client);
  // The client starts with no size, which RecalcLayout gives it later; -1 makes the creation of
  // the frame itself fail.
  return client_ != nullptr ? 0 : -1;
}

MdiChildFrame* MdiFrame::GetActiveChild() const {
  if (client_ == nullptr) return nullptr;
  HWND active = reinterpret_cast<HWND>(::SendMessageA(client_, WM_MDIGETACTIVE, 0, 0));
  return dynamic_cast<MdiChildFrame*>(FromHandle(active));
}

View* MdiFrame::GetActiveView() const {
  MdiChildFrame* child = GetActiveChild();
  return child != nullptr ? child->GetActiveView() : nullptr;
}

Document* MdiFrame::GetActiveDocument() const {
  View* view = GetActiveView();
  return view != nullptr ? view->GetDocument() : nullptr;
}

// A null `menu` stands for the frame's own, which a child asks for when it is deactivated and no
// other takes its place.
void MdiFrame::SetMdiMenu(HMENU menu) {
  if (client_ == nullptr) return;
  if (menu == nullptr) menu = menu_;
  // UpdateTitle comes through here each time, so an unchanged menu must cost nothing. A real
  // change also hands the client the new menu's window popup, so that the window list moves along.
  if (::GetMenu(hwnd()) == menu) return;
  ::SendMessageA(client_, WM_MDISETMENU, reinterpret_cast<WPARAM>(menu),
                 reinterpret_cast<LPARAM>(PopupWith(menu, kIdWindowCascade)));
  ::DrawMenuBar(hwnd());
}

void MdiFrame::UpdateTitle() {
  if (hwnd() == nullptr) return;
  // The menu follows the active window's template, the frame's own without one.
  MdiChildFrame* child = GetActiveChild();
  SetMdiMenu(child != nullptr && child->doc_template() != nullptr ? child->doc_template()->menu()
                                                                  : nullptr);
  Document* document = GetActiveDocument();
  const std::string title = document != nullptr ? title_ + " - " + document->title() : title_;
  // Only a change is written: the MDI client adds to the caption of a maximized child's frame.
  char shown[512];
  ::GetWindowTextA(hwnd(), shown, sizeof shown);
  const std::string now(shown);
  // With the title "App - a", a maximized child may make the caption "App - a - [a]"; that begins
  // with "App - a - [" and is left alone. Once the title is "App - b" neither test matches and the
  // caption is rewritten.
  if (now != title && now.rfind(title + " - [", 0) != 0) ::SetWindowTextA(hwnd(), title.c_str());
}

// The frame keeps only the pointer and never deletes the bar. The order of adding is the order in
// which RecalcLayout places the bars.
void MdiFrame::AddControlBar(ControlBar* bar) { bars_.push_back(bar); }

// A bar's id is also the id of the command that shows or hides it, which is how OnCommand and the
// check marks find it.
ControlBar* MdiFrame::FindBar(UINT id) const {
  for (ControlBar* bar : bars_)
    if (bar->id() == id && bar->hwnd() != nullptr) return bar;
  return nullptr;
}

void MdiFrame::RecalcLayout() {
  if (hwnd() == nullptr) return;
  RECT space;
  ::GetClientRect(hwnd(), &space);
  // The status bar runs along the whole bottom edge; the other bars share what is left.
  if (status_bar_ != nullptr && status_bar_->visible()) status_bar_->Layout(space);
  for (ControlBar* bar : bars_)
    if (bar != status_bar_ && bar->visible()) bar->Layout(space);
  // The client gets what the bars left over. In a frame too small for its bars the rest can turn
  // negative, say top 60 and bottom 40, and the height is then held at 0.
  if (client_ != nullptr)
    ::MoveWindow(client_, space.left, space.top, std::max(0L, space.right - space.left),
                 std::max(0L, space.bottom - space.top), TRUE);
}

void MdiFrame::SetMessageText(UINT id) {
  // The id is kept as it came, before all entries of the recent files list are folded onto the
  // first one, whose string they share.
  prompt_id_ = id;
  if (id >= kIdFileMruFirst && id <= kIdFileMruLast) id = kIdFileMruFirst;
  SetMessageText(id == 0 ? std::string() : PromptPart(LoadStringResource(id), false));
}

void MdiFrame::SetMessageText(const std::string& text) {
  if (status_bar_ != nullptr && status_bar_->hwnd() != nullptr) status_bar_->SetText(text);
}

void MdiFrame::AcceptDroppedFiles(bool accept) {
  if (hwnd() != nullptr) ::DragAcceptFiles(hwnd(), accept ? TRUE : FALSE);
}

// The paths must be copied out before DragFinish, which frees the memory behind `drop`.
void MdiFrame::OnDropMessage(HDROP drop) {
  // The shell's memory goes back at once: opening a packet may take a while.
  const std::vector<std::string> paths = DroppedPaths(drop);
  ::DragFinish(drop);
  // The user's attention is on what was dropped: the program comes to the front.
  ::SetForegroundWindow(hwnd());
  OnDropFiles(paths);
}

void MdiFrame::OnDropFiles(const std::vector<std::string>& paths) {
  App* app = App::Current();
  if (app == nullptr) return;
  for (const std::string& path : paths) app->OpenDocumentFile(path);
}

// This one answer serves both the display and the route: UpdateCommandStates greys by it, and
// RouteMenuCommand drops a disabled command by it. Ids not named here count as enabled.
bool MdiFrame::IsCommandEnabled(UINT id) {
  switch (id) {
    case kIdFileClose:
    case kIdFileSave:
    case kIdFileSaveAs: return GetActiveDocument() != nullptr;
    default: return true;
  }
}

void MdiFrame::UpdateCommandStates(HMENU popup) {
  for (ControlBar* bar : bars_) {
    auto* toolbar = dynamic_cast<ToolBar*>(bar);
    if (toolbar == nullptr || toolbar->hwnd() == nullptr) continue;
    for (UINT id : {UINT{kIdFileOpen}, UINT{kIdFileClose}, UINT{kIdFileSave}, 57664u, 57668u})
      toolbar->EnableButton(id, IsCommandEnabled(id));
  }
  // Without a popup only the tool bars are brought up to date.
  if (popup == nullptr) return;
  const int count = ::GetMenuItemCount(popup);
  for (int i = 0; i < count; ++i) {
    const UINT id = ::GetMenuItemID(popup, i);
    // A separator has the id 0 and an item that opens a submenu has -1; neither is a command, and
    // the window list belongs to the client.
    if (id == 0 || id == static_cast<UINT>(-1) || id >= kIdFirstMdiChild) continue;
    if (id == kIdFileMruFirst && App::Current()->recent_files() != nullptr &&
        App::Current()->recent_files()->paths().empty())
      continue;  // the placeholder of an empty list stays grey
    ::EnableMenuItem(popup, id, MF_BYCOMMAND | (IsCommandEnabled(id) ? MF_ENABLED : MF_GRAYED));
    // The mark is read from the bar each time the popup opens, so whatever shows or hides a bar
    // has no mark to keep in step.
    if (id == kIdViewToolbar || id == kIdViewStatusBar) {
      ControlBar* bar = FindBar(id);
      ::CheckMenuItem(
          popup, id, MF_BYCOMMAND | (bar != nullptr && bar->visible() ? MF_CHECKED : MF_UNCHECKED));
    }
  }
}

bool MdiFrame::PreTranslateMessage(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  // The MDI client's own keys, such as Ctrl+F4 for the active child, are tried before the frame's
  // table. A key that matches there comes back as WM_COMMAND and takes RouteMenuCommand's path.
  if (client_ != nullptr && ::TranslateMDISysAccel(client_, &msg)) return true;
  return accelerators_ != nullptr && ::TranslateAcceleratorW(hwnd(), accelerators_, &msg) != 0;
}

// The result is true even when the user keeps the program open, since the default handling would
// destroy the window. Saving is asked first, while nothing has been closed yet, so a refusal
// leaves everything as it was.
bool MdiFrame::OnClose() {
  BusyOperation busy;
  App* app = App::Current();
  if (app != nullptr && !app->SaveAllModified()) return true;
  OnClosing();
  if (app != nullptr) {
    app->CloseAllDocuments();
    app->SaveStdProfileSettings();
  }
  DestroyWindow();
  return true;
}

bool MdiFrame::OnQueryEndSession() {
  // A session that ended now would close the documents under a save, an open or a close that
  // waits in one of its boxes; the system is told the program is busy instead.
  if (BusyOperation::UnderWay()) return false;
  App* app = App::Current();
  return app == nullptr || app->SaveAllModified();
}

// `ending` is false when the session goes on after all, and then nothing may be closed. The
// question about saving belongs to OnQueryEndSession; the settings are written here because the
// process may be ended once this message is answered.
void MdiFrame::OnEndSession(bool ending) {
  App* app = App::Current();
  if (!ending || app == nullptr) return;
  app->CloseAllDocuments();
  app->SaveStdProfileSettings();
}

bool MdiFrame::OnSize(UINT, int, int) {
  RecalcLayout();
  // The default frame procedure would stretch the MDI client over the whole client area, and so
  // over the bars; true keeps the message from it.
  return true;
}

void MdiFrame::OnDestroy() {
  // The menus belong to the frame and the templates, which destroy them themselves.
  ::SetMenu(hwnd(), nullptr);
  App* app = App::Current();
  if (app != nullptr && app->main_window() == this) {
    // Cleared at once, so that callers such as FormView's key handling find no main window instead
    // of one that is going.
    app->set_main_window(nullptr);
    ::PostQuitMessage(0);
  }
}

bool MdiFrame::OnCommand(UINT id, UINT, HWND) {
  switch (id) {
    case kIdWindowCascade: ::SendMessageA(client_, WM_MDICASCADE, 0, 0); return true;
    case kIdWindowTile: ::SendMessageA(client_, WM_MDITILE, MDITILE_HORIZONTAL, 0); return true;
    case kIdWindowArrange: ::SendMessageA(client_, WM_MDIICONARRANGE, 0, 0); return true;
    case kIdViewToolbar:
    case kIdViewStatusBar:
      if (ControlBar* bar = FindBar(id)) {
        bar->Show(!bar->visible());
        RecalcLayout();
      }
      return true;
    default: return false;
  }
}

// Help for an open box goes first, then the highlighted menu item, then the general help. An
// item's context is its id above the command base: 57666 is 0xE142 and becomes 0x1E142. Entries of
// the window list have no topic and fall through to the general help.
bool MdiFrame::OnHelpInfo(const HELPINFO* info) {
  App* app = App::Current();
  if (app == nullptr) return false;
  if (app->AnswerBoxHelp(hwnd(), info)) return true;
  if (info != nullptr && info->iContextType == HELPINFO_MENUITEM && info->iCtrlId > 0 &&
      static_cast<UINT>(info->iCtrlId) < kIdFirstMdiChild) {
    app->WinHelp(kHelpBaseCommand + static_cast<UINT>(info->iCtrlId), kHelpContext);
    return true;
  }
  app->OnHelp();
  return true;
}

bool MdiFrame::OnCommandHelp(LPARAM context) {
  App* app = App::Current();
  if (app == nullptr) return false;
  // A context of 0 means the frame itself: resource id 128, for example, asks for 0x20080.
  app->WinHelp(context != 0 ? static_cast<ULONG_PTR>(context) : kHelpBaseDialog + resource_id_,
               kHelpContext);
  return true;
}

LRESULT MdiFrame::OnHelpHitTest(POINT) { return kHelpBaseDialog + resource_id_; }

// The command is offered to the active view, its document, the child frame, this frame and at last
// the application; the first to return true ends the route. False lets the message go on to
// DefFrameProcA, which activates the child when the id is one of the window list.
bool MdiFrame::RouteMenuCommand(UINT id, UINT code) {
  // A command that is switched off does nothing, also from its accelerator.
  if (!IsCommandEnabled(id)) return true;
  if (MdiChildFrame* child = GetActiveChild()) {
    View* view = child->GetActiveView();
    if (view != nullptr && view->AsWindow()->OnCommand(id, code, nullptr)) return true;
    Document* document = view != nullptr ? view->GetDocument() : nullptr;
    if (document != nullptr && document->OnCommand(id, code)) return true;
    if (child->OnCommand(id, code, nullptr)) return true;
  }
  if (OnCommand(id, code, nullptr)) return true;
  App* app = App::Current();
  return app != nullptr && app->OnCommand(id, code);
}

bool MdiFrame::OnNotify(NMHDR* header, LRESULT& result) {
  if (header->code == TTN_GETDISPINFOA) {
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
    const std::string tip = PromptPart(LoadStringResource(static_cast<UINT>(header->idFrom)), true);
    // The text is copied into the notification's own buffer because `tip` is gone when this
    // returns; a longer tip is cut to fit.
    lstrcpynA(info->szText, tip.c_str(), sizeof info->szText);
    info->lpszText = info->szText;
    result = 0;
    return true;
  }
  if (header->code == TBN_HOTITEMCHANGE) {
    const auto* hot = reinterpret_cast<NMTBHOTITEM*>(header);
    if (hot->dwFlags & HICF_LEAVING)
      SetMessageText(kIdIdlePrompt);
    else
      SetMessageText(static_cast<UINT>(hot->idNew));
    result = 0;
    return true;
  }
  return false;
}

bool MdiFrame::OnMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  switch (msg) {
    case WM_COMMAND: {
      // Menus and accelerators send no control handle. A button of one of the bars does, but
      // counts as a menu command, so its notification code is replaced by 0; other controls take
      // the base class's way.
      HWND control = reinterpret_cast<HWND>(lparam);
      bool from_bar = false;
      for (ControlBar* bar : bars_)
        from_bar = from_bar || (control != nullptr && bar->hwnd() == control);
      if (control != nullptr && !from_bar) return Window::OnMessage(msg, wparam, lparam, result);
      result = 0;
      return RouteMenuCommand(LOWORD(wparam), from_bar ? 0 : HIWORD(wparam));
    }
    case WM_NOTIFY: return OnNotify(reinterpret_cast<NMHDR*>(lparam), result);
    case WM_CLOSE:
      if (BusyOperation::PutOffClose(hwnd())) {
        result = 0;
        return true;
      }
      return Window::OnMessage(msg, wparam, lparam, result);
    case WM_DROPFILES:
      OnDropMessage(reinterpret_cast<HDROP>(wparam));
      result = 0;
      return true;
    case WM_INITMENUPOPUP:
      // The recent files go into the popup first, so that the states are then set on the items it
      // really shows. False leaves the message to the default procedure as well.
      if (App::Current()->recent_files() != nullptr)
        App::Current()->recent_files()->UpdateMenu(reinterpret_cast<HMENU>(wparam));
      UpdateCommandStates(reinterpret_cast<HMENU>(wparam));
      return false;
    case WM_MENUSELECT:
      // A high word of 0xFFFF with no menu means that the menu closed. It has to be tested first,
      // because it contains the popup and separator bits too. For a popup the low word is a
      // position and not an id, so the prompt is cleared.
      if (HIWORD(wparam) == 0xFFFF && lparam == 0)
        SetMessageText(kIdIdlePrompt);
      else if (HIWORD(wparam) & (MF_POPUP | MF_SEPARATOR))
        SetMessageText(std::string());
      else
        SetMessageText(LOWORD(wparam));
      return false;
    case WM_EXITMENULOOP: SetMessageText(kIdIdlePrompt); return false;
    default: return Window::OnMessage(msg, wparam, lparam, result);
  }
}

// The frame procedure needs the client's handle to pass on what concerns the children, such as a
// choice from the window list.
LRESULT MdiFrame::DefaultProc(UINT msg, WPARAM wparam, LPARAM lparam) {
  return ::DefFrameProcA(hwnd(), client_, msg, wparam, lparam);
}

}  // namespace win
