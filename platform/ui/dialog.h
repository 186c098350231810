// Dialogs from templates in the resources: modal in a loop of our own, or modeless.
#pragma once

#include <functional>

#include "platform/ui/window.h"

namespace win {

class DataExchange;

class Dialog : public Window {
  WIN_DECLARE_CLASS(Dialog);

 public:
  // The dialog of template `template_id`; `parent` owns it when it runs modally (nullptr: the
  // thread's active window, or else the application's main window).
  explicit Dialog(UINT template_id, Window* parent = nullptr);

  UINT template_id() const { return template_id_; }
  // The dialog's help id is its template id.
  UINT help_id() const { return template_id_; }

  // Creates the modeless window, owned by `parent` or, without one, by the application's main
  // window; false when the system refused (LastError says why).
  bool Create(Window* parent = nullptr);
  // Creates the window as a child of `parent` with control id `id` (a template with the child
  // style: a form view's).
  bool CreateChild(HWND parent, UINT id);
  // Runs the dialog modally with its owner disabled; returns the result given to EndDialog,
  // or -1 when the window could not be created.
  INT_PTR DoModal();
  // Ends a modal dialog with `result`; a modeless one is only hidden.
  void EndDialog(int result);
  bool running_modal() const { return running_modal_; }

  // Runs the data exchange: towards the controls, or from them with validation. False when
  // a value was refused (the user has been told and the control has the focus).
  bool UpdateData(bool save_and_validate);
  // Centres the dialog on its owner window, or on the screen's work area when it has no
  // visible owner.
  void CenterWindow();

  virtual void DoDataExchange(DataExchange& exchange);
  // The platform's initialisation: data towards the controls; TRUE lets the system set the
  // focus.
  virtual BOOL OnInitDialog();
  // Data from the controls, then the end with IDOK when they are all accepted.
  virtual void OnOK();
  virtual void OnCancel();

  bool PreTranslateMessage(MSG& msg) override;
  bool OnCommand(UINT id, UINT code, HWND control) override;
  bool OnHelpInfo(const HELPINFO* info) override;
  // Help on the dialog's own topic unless a context is given.
  bool OnCommandHelp(LPARAM context) override;
  LRESULT OnHelpHitTest(POINT point) override;

 protected:
  bool OnMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
  // A dialog's fallback is the dialog manager's, reached by not handling the message.
  LRESULT DefaultProc(UINT msg, WPARAM wparam, LPARAM lparam) override;

  static INT_PTR CALLBACK DialogProcedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

 private:
  UINT template_id_;
  Window* parent_;
  bool running_modal_ = false;
  bool ended_ = false;
  int result_ = -1;
};

// The owner of a window run modally (`for_modal`) or modeless: `parent`'s top-level window, or
// else the thread's active window (modal only), or else the application's main window.
HWND OwnerWindowFor(Window* parent, bool for_modal);
// The modal loop of `window`: every message goes through the application's filters, and the
// idle work runs whenever the queue is empty, until `ended` says so. False when WM_QUIT came
// (it is posted again, so that the main loop sees it too).
bool RunModalLoop(HWND window, const std::function<bool()>& ended);
// Places `hwnd` centred on the screen's work area of its monitor.
void CenterInWorkArea(HWND hwnd);

}  // namespace win
