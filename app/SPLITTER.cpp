// The thread window's frame: creating the panes, naming them, and fitting their heights.
#include "app/SPLITTER.h"

#include "app/FITPANES.h"
#include "app/THRDVW.h"
#include "platform/strings.h"
#include "platform/ui/dpi.h"
#include "resources/messages.h"

using win::MdiChildFrame;
// Fills a frame with a splitter whose three rows show one document, and sizes the rows by what
// they list. OnCreateClient must come first: it makes the splitter, then the panes, then sets
// their titles and the frame's own view. OnSize then only stretches the splitter window, while
// FitPanes measures the panes and gives the splitter new row heights.
WIN_DEFINE_CLASS(QrSplitter, MdiChildFrame)

namespace {

// Makes each row's QrThreadView and adds it to the document, so that the views are updated
// in row order.
class ThreadPaneFactory : public win::PaneFactory {
 public:
  explicit ThreadPaneFactory(win::Document& document) : document_(document) {}

  win::Window* CreatePane(int, HWND parent, UINT id, const RECT& rect) override {
    auto* view = new QrThreadView;
    if (!view->CreateChild(parent, id)) {
      // The document has not been given this view yet, so it is deleted here and no pointer to it
      // is left behind.
      delete view;
      return nullptr;
    }
    ::MoveWindow(view->hwnd(), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 FALSE);
    ::ShowWindow(view->hwnd(), SW_SHOW);
    document_.AddView(view);
    return view;
  }

 private:
  win::Document& document_;
};

// A client rectangle starts at 0, 0, so its bottom is the height; a missing window gives 0.
int ClientHeightOf(HWND window) {
  RECT client = {};
  if (window != nullptr) ::GetClientRect(window, &client);
  return client.bottom;
}

}  // namespace

// The view maker passed in is ignored, as the panes come from the factory below. False is returned
// as soon as the splitter or a pane cannot be made.
bool QrSplitter::OnCreateClient(int height, win::Document& document,
                                const std::function<win::View*(MdiChildFrame&)>&) {
  if (!splitter.CreateStatic(hwnd(), kRowCount, WS_CHILD | WS_VISIBLE, win::kFirstPaneId))
    return false;
  ThreadPaneFactory factory(document);
  // Equal starting heights, rounded down: a height of 400 gives 133 to each row.
  for (int row = 0; row < kRowCount; ++row)
    if (!splitter.CreatePane(row, factory, SIZE{win::Scaled(100), height / 3})) return false;
  const UINT titles[kRowCount] = {MSG_NEW_THREADS_TITLE, MSG_READ_THREADS_TITLE,
                                  MSG_SKIPPED_THREADS_TITLE};
  for (int row = kRowCount - 1; row >= 0; --row)
    ::SetDlgItemTextA(splitter.PaneWindow(row), kIdThreadTitle,
                      win::LoadStringResource(titles[row]).c_str());
  // The document and the captions go through the top pane.
  set_view(PaneView(0));
  return true;
}

QrThreadView* QrSplitter::PaneView(int row) const {
  // Null when the row's pane is missing or is not a QrThreadView, so callers check the result.
  return dynamic_cast<QrThreadView*>(splitter.GetPane(row));
}

win::View* QrSplitter::GetActiveView() const {
  const int row = splitter.ActiveRow();
  // With no active row, the frame's view is used, which OnCreateClient set to the top pane.
  if (row >= 0 && PaneView(row) != nullptr) return PaneView(row);
  return view();
}

bool QrSplitter::OnSize(UINT type, int width, int height) {
  // Sizes can arrive before the splitter has a window, and a minimized frame has no room to lay
  // out.
  if (type != SIZE_MINIMIZED && splitter.hwnd() != nullptr)
    ::MoveWindow(splitter.hwnd(), 0, 0, width, height, TRUE);
  return false;
}

void QrSplitter::FitPanes(int available_height) {
  QrPaneContentsList panes{};
  for (int row = 0; row < kRowCount; ++row) {
    HWND pane = splitter.PaneWindow(row);
    HWND listbox = ::GetDlgItem(pane, kIdThreadList);
    const int title_height = ClientHeightOf(::GetDlgItem(pane, kIdThreadTitle));
    const LRESULT count = listbox != nullptr ? ::SendMessageA(listbox, LB_GETCOUNT, 0, 0) : 0;
    // An empty list has no line to measure, so the title's height stands in. A title of 20 over 12
    // lines of 16 gives {20, 16, 12}; over an empty list, {20, 20, 0}.
    const LRESULT item_height =
        count > 0 ? ::SendMessageA(listbox, LB_GETITEMHEIGHT, 0, 0) : title_height;
    panes[row] = {title_height, static_cast<int>(item_height > 0 ? item_height : title_height),
                  static_cast<int>(count > 0 ? count : 0)};
  }
  const QrPaneHeights heights = QrFitPaneHeights(panes, available_height, win::SystemDpi());
  // Every row gets its height before the single layout that applies them together.
  for (int row = 0; row < kRowCount; ++row) splitter.SetRowInfo(row, heights[row], 0);
  splitter.RecalcLayout();
}
