// The panes, factory and host window of the splitter tests.
#include "tests/gui/splitter_support.h"

namespace test {

ListPane::ListPane(std::string title, std::vector<std::string> lines)
    : title_text_(std::move(title)), lines_(std::move(lines)) {}

// Both controls start at zero size; OnSize gives them their places once the pane has its own size.
int ListPane::OnCreate(CREATESTRUCTA*) {
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  title_ = ::CreateWindowExA(0, "STATIC", title_text_.c_str(), WS_CHILD | WS_VISIBLE | SS_CENTER, 0,
                             0, 0, 0, hwnd(), nullptr, instance, nullptr);
  // LBS_NOINTEGRALHEIGHT keeps the list at exactly the height OnSize gives it, where it would
  // otherwise shrink to whole lines; LBS_USETABSTOPS expands the tabs in the lines.
  list_ = ::CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY |
                                LBS_MULTIPLESEL | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT,
                            0, 0, 0, 0, hwnd(), nullptr, instance, nullptr);
  // Answering WM_CREATE with -1 makes the window's creation fail.
  if (title_ == nullptr || list_ == nullptr) return -1;
  HGDIOBJ font = ::GetStockObject(DEFAULT_GUI_FONT);
  ::SendMessageA(title_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  ::SendMessageA(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  for (const std::string& line : lines_)
    ::SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  return 0;
}

// The title keeps its fixed height and the list takes the rest, held at 0 when the pane is shorter
// than the title.
bool ListPane::OnSize(UINT, int width, int height) {
  ::MoveWindow(title_, 0, 0, width, kTitleHeight, TRUE);
  ::MoveWindow(list_, 0, kTitleHeight, width, height > kTitleHeight ? height - kTitleHeight : 0,
               TRUE);
  return true;
}

bool ListPane::OnMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  // Focus given to the pane passes on to its list, so the keyboard works there.
  if (msg == WM_SETFOCUS && list_ != nullptr) {
    ::SetFocus(list_);
    result = 0;
    return true;
  }
  return win::Window::OnMessage(msg, wparam, lparam, result);
}

win::Window* ListPaneFactory::CreatePane(int row, HWND parent, UINT id, const RECT& rect) {
  // Recorded before the failure check, so a refused row leaves its rectangle too.
  creation_rects.push_back(rect);
  if (row == failing_row) return nullptr;
  const std::size_t at = static_cast<std::size_t>(row);
  // A row past the end of titles or lines gets the title "Pane" or an empty list.
  auto pane =
      std::make_unique<ListPane>(at < titles.size() ? titles[at] : "Pane",
                                 at < lines.size() ? lines[at] : std::vector<std::string>{});
  if (!pane->Create("", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, 0,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
    return nullptr;
  }
  // Panes are kept in order of creation, so an index equals the row only if rows are created from
  // 0 with none failing.
  panes.push_back(std::move(pane));
  return panes.back().get();
}

bool SplitterHost::CreateWithClient(const char* title, int x, int y, int width, int height) {
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE;
  // The size is that of the client area: x 60 and width 640 give 60 to 700, which the borders and
  // caption then widen outwards.
  RECT rect = {x, y, x + width, y + height};
  ::AdjustWindowRectEx(&rect, style, FALSE, 0);
  return Create(title, style, rect, nullptr);
}

bool SplitterHost::OnSize(UINT, int width, int height) {
  // WM_SIZE can arrive before the splitter is created.
  if (splitter.hwnd() != nullptr) ::MoveWindow(splitter.hwnd(), 0, 0, width, height, TRUE);
  return false;
}

RECT PaneRect(const win::Splitter& splitter, int row) {
  // Both corners are mapped from screen to the splitter's client coordinates.
  RECT rect = {};
  ::GetWindowRect(splitter.PaneWindow(row), &rect);
  ::MapWindowPoints(nullptr, splitter.hwnd(), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace test
