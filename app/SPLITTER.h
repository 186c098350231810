// The thread window's frame: three stacked panes of one thread document, fitted to their lists.
#pragma once

#include "platform/ui/mdichild.h"
#include "platform/ui/splitter.h"

class QrThreadView;

class QrSplitter : public win::MdiChildFrame {
  WIN_DECLARE_CLASS(QrSplitter);

 public:
  static constexpr int kRowCount = 3;

  // Makes the splitter and a QrThreadView in each row, then names the panes.
  bool OnCreateClient(int height, win::Document& document,
                      const std::function<win::View*(MdiChildFrame&)>& make_view) override;
  // The pane that holds the focus, or the top one.
  win::View* GetActiveView() const override;
  // The splitter fills the frame; the rows keep their heights until the next fit.
  bool OnSize(UINT type, int width, int height) override;

  // Divides `available_height` between the rows by how many lines each pane lists.
  void FitPanes(int available_height);
  QrThreadView* PaneView(int row) const;

  win::Splitter splitter;
};
