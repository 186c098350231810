// Tabbed property sheets over the system's property-sheet control, and their pages on dialog
// templates: modal for the user, run in our own loop so that the application's message filters
// and idle work reach them as they reach our dialogs.
#pragma once

#include <windows.h>

#include <prsht.h>

#include <string>
#include <vector>

#include "platform/ui/dialog.h"

namespace win {

class PropSheet;

// One page: a child dialog that the sheet creates when the page is first shown. Data goes
// towards the controls then, and comes back from them when the page is left.
class PropertyPage : public Dialog {
  WIN_DECLARE_CLASS(PropertyPage);

 public:
  explicit PropertyPage(UINT template_id);

  // Leaving the page: data from the controls; false keeps the page (the user has been told).
  virtual bool OnKillActive();
  // The platform's commit: nothing, since the values came from the controls when the page
  // was left.
  void OnOK() override;
  void OnCancel() override;
  // Data towards the controls, without the centring of a dialog.
  BOOL OnInitDialog() override;
  // The sheet's filter handles the keys of its pages.
  bool PreTranslateMessage(MSG& msg) override;

  // What the system needs to create the page.
  PROPSHEETPAGEA Descriptor();

 protected:
  bool OnMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

 private:
  static INT_PTR CALLBACK PageProcedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
};

class PropSheet : public Window {
  WIN_DECLARE_CLASS(PropSheet);

 public:
  // The id that help gives the sheet's tab control.
  static constexpr UINT kTabControlId = 301;

  // A sheet with `caption`, owned by `parent` (nullptr: the active window or the main window),
  // that opens on page `select_page`. It holds its pages by reference.
  PropSheet(std::string caption, Window* parent = nullptr, UINT select_page = 0);

  void AddPage(PropertyPage* page);
  const std::vector<PropertyPage*>& pages() const { return pages_; }
  // The page that is shown, or nullptr while the sheet has no window.
  PropertyPage* GetActivePage() const;

  // Runs the sheet with its owner disabled; IDOK or IDCANCEL, or -1 when it could not be made.
  INT_PTR DoModal();
  void EndDialog(int result);

  // The buttons. OK: the current page is left and commits, then the sheet ends with IDOK;
  // Cancel ends it with IDCANCEL and no page hears of it; Help asks the current page for
  // help on its current context.
  virtual void OnOK();
  virtual void OnCancel();
  virtual void OnHelp();

  bool PreTranslateMessage(MSG& msg) override;
  bool OnCommand(UINT id, UINT code, HWND control) override;
  bool OnClose() override;
  // Help from inside the sheet goes to the current page.
  bool OnCommandHelp(LPARAM context) override;

  // The control id that help uses for `control`: kTabControlId for a sheet's tab control.
  static unsigned HelpControlId(HWND control);

 protected:
  bool OnMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
  LRESULT DefaultProc(UINT msg, WPARAM wparam, LPARAM lparam) override;

 private:
  void Bind(HWND hwnd);
  void PrepareButtons();
  static LRESULT CALLBACK SheetProcedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam,
                                         UINT_PTR id, DWORD_PTR data);
  static int CALLBACK SheetCallback(HWND hwnd, UINT msg, LPARAM lparam);

  std::string caption_;
  Window* parent_;
  UINT select_page_;
  std::vector<PropertyPage*> pages_;
  bool ended_ = false;
  int result_ = IDCANCEL;
};

}  // namespace win
