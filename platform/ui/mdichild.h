// MDI child frames: one document window around its view, with the document's menu.
#pragma once

#include <functional>

#include "platform/ui/window.h"

namespace win {

class DocTemplate;
class Document;
class MdiFrame;
class View;

class MdiChildFrame : public Window {
  WIN_DECLARE_CLASS(MdiChildFrame);

 public:
  MdiChildFrame() = default;

  // Creates the window in the main frame's MDI client; the frame deletes itself when its
  // window is gone.
  bool CreateChild(MdiFrame& main_frame, DocTemplate& doc_template, const std::string& title);

  // Makes what fills the client area (`height` pixels high) for `document`: by default one
  // view from `make_view`, which becomes the frame's view. False fails the frame's creation.
  virtual bool OnCreateClient(int height, Document& document,
                              const std::function<View*(MdiChildFrame&)>& make_view);
  // The view that commands go to first: the frame's view, or the pane in use for a frame of
  // several views.
  virtual View* GetActiveView() const { return view_; }

  View* view() const { return view_; }
  void set_view(View* view) { view_ = view; }
  Document* GetActiveDocument() const;
  MdiFrame* main_frame() const { return main_frame_; }
  DocTemplate* doc_template() const { return template_; }
  void MdiActivate();
  void MdiDestroy();

  // The close box: the last window of a document asks whether to save, then the document
  // closes; any other window just goes.
  bool OnClose() override;
  bool OnSize(UINT type, int width, int height) override;
  // Help for the frame itself: the page of its template's resource id.
  bool OnCommandHelp(LPARAM context) override;
  LRESULT OnHelpHitTest(POINT point) override;

 protected:
  bool OnMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
  LRESULT DefaultProc(UINT msg, WPARAM wparam, LPARAM lparam) override;
  void PostNcDestroy() override;

 private:
  MdiFrame* main_frame_ = nullptr;
  DocTemplate* template_ = nullptr;
  View* view_ = nullptr;
};

}  // namespace win
