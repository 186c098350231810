// Form views: a view that is a dialog from a template, a child of its frame filling it.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/document.h"

namespace win {

class FormView : public Dialog, public View {
  WIN_DECLARE_CLASS(FormView);

 public:
  explicit FormView(UINT template_id);

  // Creates the view's window inside `frame`; the view deletes itself when it is gone.
  bool CreateView(Window& frame);

  Window* GetParentFrame() const override;
  Window* AsWindow() override { return this; }

  bool PreTranslateMessage(MSG& msg) override;
  bool OnCommand(UINT id, UINT code, HWND control) override;
  void OnCancel() override {}
  void OnOK() override {}

 protected:
  void PostNcDestroy() override;
};

}  // namespace win
