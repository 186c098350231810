// What the splitter tests and its screenshot share: a pane with a title over a list, the
// factory that makes them, and a top-level window that the splitter fills.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/splitter.h"

namespace test {

// A pane as a thread window's will be: a centred title over a list of tab-separated lines.
class ListPane : public win::Window {
 public:
  static constexpr int kTitleHeight = 18;

  ListPane(std::string title, std::vector<std::string> lines);

  HWND title() const { return title_; }
  HWND list() const { return list_; }

  int OnCreate(CREATESTRUCTA* create) override;
  bool OnSize(UINT type, int width, int height) override;

 protected:
  // The focus given to the pane goes on to its list, as a view passes it to its control.
  bool OnMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

 private:
  std::string title_text_;
  std::vector<std::string> lines_;
  HWND title_ = nullptr;
  HWND list_ = nullptr;
};

// Makes a ListPane per row from `titles` and `lines`, and owns them; `failing_row` fails.
class ListPaneFactory : public win::PaneFactory {
 public:
  win::Window* CreatePane(int row, HWND parent, UINT id, const RECT& rect) override;

  std::vector<std::string> titles;
  std::vector<std::vector<std::string>> lines;
  int failing_row = -1;
  std::vector<RECT> creation_rects;
  std::vector<std::unique_ptr<ListPane>> panes;
};

// A visible top-level window whose client area the splitter fills, as a frame's does.
class SplitterHost : public win::Window {
 public:
  // Creates the window so that its client area is `width` by `height` at (`x`, `y`).
  bool CreateWithClient(const char* title, int x, int y, int width, int height);
  bool OnSize(UINT type, int width, int height) override;

  win::Splitter splitter;
};

// Where a pane is, in the splitter's client coordinates.
RECT PaneRect(const win::Splitter& splitter, int row);

}  // namespace test
