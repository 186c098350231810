// The MDI main frame: the MDI client, the bars around it, menus and accelerators, window
// arrangement, and the route of menu commands.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/window.h"

namespace win {

class ControlBar;
class Document;
class MdiChildFrame;
class StatusBar;
class View;

// Command ids of the frame's own commands.
enum : UINT {
  kIdWindowArrange = 57649,
  kIdWindowCascade = 57650,
  kIdWindowTile = 57651,
  kIdViewToolbar = 59392,
  kIdViewStatusBar = 59393,
  kIdFirstMdiChild = 0xFF00,
};

class MdiFrame : public Window {
  WIN_DECLARE_CLASS(MdiFrame);

 public:
  MdiFrame() = default;
  ~MdiFrame() override;

  // Creates the frame from resource `resource_id`: menu, accelerators, icon and the title
  // string of that id. False when it could not be made.
  bool LoadFrame(UINT resource_id, DWORD style);

  HWND mdi_client() const { return client_; }
  MdiChildFrame* GetActiveChild() const;
  View* GetActiveView() const;
  Document* GetActiveDocument() const;
  // Shows `menu` as the frame's menu; its last-but-one popup (Window) lists the windows. No
  // menu: the frame's own.
  void SetMdiMenu(HMENU menu);
  HMENU default_menu() const { return menu_; }
  // The caption: the program's title, and the active document's title after it.
  void UpdateTitle();

  // The bars, laid out around the MDI client in the order added.
  void AddControlBar(ControlBar* bar);
  const std::vector<ControlBar*>& control_bars() const { return bars_; }
  ControlBar* FindBar(UINT id) const;
  void RecalcLayout();
  StatusBar* status_bar() const { return status_bar_; }
  void set_status_bar(StatusBar* bar) { status_bar_ = bar; }
  // Shows the prompt of command `id` (the part before its line break), or the idle prompt.
  void SetMessageText(UINT id);
  void SetMessageText(const std::string& text);

  // Lets the frame take files dropped on it from the file manager.
  void AcceptDroppedFiles(bool accept);
  // Files dropped on the frame or its windows, in the order the drop lists them; by default
  // each is opened as File Open opens a path, a failure reported as that open reports it.
  virtual void OnDropFiles(const std::vector<std::string>& paths);

  // Whether a menu item or toolbar button is offered; frames that lack a command's handler
  // for now switch it off here.
  virtual bool IsCommandEnabled(UINT id);
  // Brings the buttons' and menu items' state up to date.
  void UpdateCommandStates(HMENU popup);

  bool PreTranslateMessage(MSG& msg) override;
  int OnCreate(CREATESTRUCTA* create) override;
  // The save questions, then OnClosing, then the documents close and the frame goes.
  bool OnClose() override;
  // The close goes ahead: every save question has been answered and none was cancelled.
  virtual void OnClosing() {}
  // Logging off or shutting down: the query asks the save questions as a close would (false
  // when the user cancels); the end, when the session ends, closes the documents and stores
  // the recent files without asking again.
  bool OnQueryEndSession() override;
  void OnEndSession(bool ending) override;
  bool OnSize(UINT type, int width, int height) override;
  void OnDestroy() override;
  bool OnCommand(UINT id, UINT code, HWND control) override;
  // Help: F1 on a menu item gives its command's page, F1 in a box this frame owns the box's
  // prompt; the frame itself answers with the page of its resource id.
  bool OnHelpInfo(const HELPINFO* info) override;
  bool OnCommandHelp(LPARAM context) override;
  LRESULT OnHelpHitTest(POINT point) override;

 protected:
  bool OnMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
  LRESULT DefaultProc(UINT msg, WPARAM wparam, LPARAM lparam) override;

 private:
  // Menu and accelerator commands: the active view, its document, its frame, this frame,
  // the application.
  bool RouteMenuCommand(UINT id, UINT code);
  bool OnNotify(NMHDR* header, LRESULT& result);
  void OnDropMessage(HDROP drop);

  UINT resource_id_ = 0;
  HWND client_ = nullptr;
  HMENU menu_ = nullptr;
  HACCEL accelerators_ = nullptr;
  std::string title_;
  std::vector<ControlBar*> bars_;
  StatusBar* status_bar_ = nullptr;
  UINT prompt_id_ = 0;
};

}  // namespace win
