// The base of the program's own dialogs: modal or modeless, self-deleting when modeless, with
// context help numbered from the template and control ids.
#pragma once

#include "framework/QRLOG.h"
#include "platform/ui/dialog.h"

class QrDialog : public win::Dialog, public virtual QrTrackedObject {
  WIN_DECLARE_CLASS(QrDialog);

 public:
  // A modeless dialog's window is made here with no parent named, so the application's main
  // window owns it (`parent` serves a modal run); when that fails the object exists without a
  // window. The window then sees this class's overrides only: a derived modeless dialog that shows
  // data of its own calls UpdateData(false) at the end of its constructor.
  QrDialog(UINT template_id, win::Window* parent, bool modal);

  bool modal;

  void DoDataExchange(win::DataExchange& exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  // Destroys a modeless dialog's window (and so the object); nothing for a modal one.
  void CloseModeless();

  LRESULT OnHelpHitTest(POINT point) override;
  bool OnCommandHelp(LPARAM context) override;

 protected:
  void PostNcDestroy() override;

 private:
  void DestroyModelessWindow();
};

// The help context of a request about the control `control_id` of a dialog (or, with
// `on_page`, a property page) whose help id is `help_id`: the dialog's own topic for the
// dialog itself, OK, Cancel, Help (and a page's tab control), the control's topic otherwise.
unsigned long QrHelpContextForControl(unsigned control_id, unsigned help_id, bool on_page);
