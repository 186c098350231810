// The toolbar and the status bar: creation, layout on their side of the frame, showing and
// hiding, docking by dragging the toolbar to an edge.
#include "platform/ui/controlbar.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/ui/dpi.h"
#include "platform/ui/help.h"
#include "platform/ui/mdiframe.h"

namespace win {

namespace {

// Sizes at 96 dpi.
const int kGripWidth = 8;     // the empty start of the toolbar, where it is dragged
const int kBarMargin = 4;     // around the buttons, across the bar
const int kButtonWidth = 23;  // a 16-pixel picture with the room around it
const int kButtonHeight = 22;
const int kButtonPaddingX = 7;  // the least room around a larger picture
const int kButtonPaddingY = 6;
const int kSeparatorWidth = 8;
const UINT_PTR kSubclassId = 1;

bool Vertical(DockSide side) { return side == DockSide::kLeft || side == DockSide::kRight; }

}  // namespace

void ControlBar::Show(bool show) {
  if (hwnd_ != nullptr) ::ShowWindow(hwnd_, show ? SW_SHOW : SW_HIDE);
}

void ControlBar::Dock(DockSide side) {
  if (can_dock_) side_ = side;
}

static SIZE ToolBarExtent(HWND toolbar) {
  SIZE extent = {0, 0};
  const int count = static_cast<int>(::SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    RECT item;
    if (!::SendMessageA(toolbar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item))) continue;
    if (item.right > extent.cx) extent.cx = item.right;
    if (item.bottom > extent.cy) extent.cy = item.bottom;
  }
  return extent;
}

// The bar takes the room of its buttons along its side: a row at the top or bottom, a column
// at the left or right.
void ControlBar::Layout(RECT& space) {
  const int width = space.right - space.left, height = space.bottom - space.top;
  // The buttons flow in the room they are given: measured in the whole width they form a row,
  // in the narrowest room a column.
  const bool vertical = Vertical(side_);
  ::MoveWindow(hwnd_, space.left, space.top, vertical ? 1 : width, height, FALSE);
  const SIZE extent = ToolBarExtent(hwnd_);
  const int margin = Scaled(kBarMargin);
  const int thick_x = static_cast<int>(extent.cx) + margin;
  const int thick_y = static_cast<int>(extent.cy) + margin;
  switch (side_) {
    case DockSide::kTop:
      ::MoveWindow(hwnd_, space.left, space.top, width, thick_y, TRUE);
      space.top += thick_y;
      break;
    case DockSide::kBottom:
      ::MoveWindow(hwnd_, space.left, space.bottom - thick_y, width, thick_y, TRUE);
      space.bottom -= thick_y;
      break;
    case DockSide::kLeft:
      ::MoveWindow(hwnd_, space.left, space.top, thick_x, height, TRUE);
      space.left += thick_x;
      break;
    case DockSide::kRight:
      ::MoveWindow(hwnd_, space.right - thick_x, space.top, thick_x, height, TRUE);
      space.right -= thick_x;
      break;
  }
}

bool ToolBar::Create(MdiFrame& frame, UINT id) {
  frame_ = &frame;
  id_ = id;
  hwnd_ =
      ::CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr,
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT |
                            TBSTYLE_WRAPABLE | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER,
                        0, 0, 0, 0, frame.hwnd(), reinterpret_cast<HMENU>(UINT_PTR{id}),
                        ::GetModuleHandleA(nullptr), nullptr);
  if (hwnd_ == nullptr) return false;
  ::SendMessageA(hwnd_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  ::SendMessageA(hwnd_, TB_SETINDENT, Scaled(kGripWidth), 0);
  ::SetWindowSubclass(hwnd_, SubclassProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  return true;
}

ToolBar::~ToolBar() {
  // A toolbar that outlives this object must neither reach it nor draw freed pictures.
  if (::IsWindow(hwnd_)) {
    ::RemoveWindowSubclass(hwnd_, SubclassProcedure, kSubclassId);
    if (images_ != nullptr) ::SendMessageA(hwnd_, TB_SETIMAGELIST, 0, 0);
  }
  DestroyImages();
}

void ToolBar::DestroyImages() {
  if (images_ != nullptr) ::ImageList_Destroy(images_);
  images_ = nullptr;
}

bool ToolBar::LoadBitmap(UINT bitmap_id, int count, int width, int height) {
  // A DIB section keeps the bitmap's alpha channel, which the image list then draws with.
  HBITMAP bitmap =
      static_cast<HBITMAP>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(bitmap_id),
                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (bitmap == nullptr) return false;
  HIMAGELIST images = ::ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, count, 0);
  const bool added = images != nullptr && ::ImageList_Add(images, bitmap, nullptr) == 0 &&
                     ::ImageList_GetImageCount(images) == count;
  ::DeleteObject(bitmap);
  if (!added) {
    if (images != nullptr) ::ImageList_Destroy(images);
    return false;
  }
  ::SendMessageA(hwnd_, TB_SETBITMAPSIZE, 0, MAKELPARAM(width, height));
  ::SendMessageA(hwnd_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
  DestroyImages();
  images_ = images;
  picture_size_ = {width, height};
  return true;
}

void ToolBar::SetButtonSize() {
  // The buttons grow with the scaling as the menu's text does, even where the pictures keep a
  // size (16 pixels at 120 dpi), whatever the control's own padding.
  const int width =
      std::max(Scaled(kButtonWidth), static_cast<int>(picture_size_.cx) + Scaled(kButtonPaddingX));
  const int height =
      std::max(Scaled(kButtonHeight), static_cast<int>(picture_size_.cy) + Scaled(kButtonPaddingY));
  ::SendMessageA(hwnd_, TB_SETBUTTONSIZE, 0, MAKELPARAM(width, height));
}

bool ToolBar::SetButtons(const std::vector<UINT>& commands) {
  std::vector<TBBUTTON> buttons;
  int image = 0;
  for (UINT command : commands) {
    TBBUTTON button = {};
    if (command == 0) {
      button.iBitmap = Scaled(kSeparatorWidth);  // a separator's width
      button.fsStyle = BTNS_SEP;
    } else {
      button.iBitmap = image++;
      button.idCommand = static_cast<int>(command);
      button.fsState = TBSTATE_ENABLED;
      button.fsStyle = BTNS_BUTTON;
    }
    buttons.push_back(button);
  }
  if (!::SendMessageA(hwnd_, TB_ADDBUTTONSA, buttons.size(),
                      reinterpret_cast<LPARAM>(buttons.data())))
    return false;
  SetButtonSize();
  return true;
}

void ToolBar::EnableButton(UINT command, bool enable) {
  if (IsButtonEnabled(command) != enable)
    ::SendMessageA(hwnd_, TB_ENABLEBUTTON, command, MAKELPARAM(enable ? TRUE : FALSE, 0));
}

bool ToolBar::IsButtonEnabled(UINT command) const {
  return ::SendMessageA(hwnd_, TB_ISBUTTONENABLED, command, 0) != 0;
}

DockSide ToolBar::SideNearest(POINT screen_point) const {
  RECT client;
  ::GetClientRect(frame_->hwnd(), &client);
  POINT at = screen_point;
  ::ScreenToClient(frame_->hwnd(), &at);
  const long to_left = at.x - client.left, to_right = client.right - at.x;
  const long to_top = at.y - client.top, to_bottom = client.bottom - at.y;
  long nearest = to_top;
  DockSide side = DockSide::kTop;
  if (to_bottom < nearest) nearest = to_bottom, side = DockSide::kBottom;
  if (to_left < nearest) nearest = to_left, side = DockSide::kLeft;
  if (to_right < nearest) side = DockSide::kRight;
  return side;
}

LRESULT CALLBACK ToolBar::SubclassProcedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam,
                                            UINT_PTR, DWORD_PTR data) {
  auto* bar = reinterpret_cast<ToolBar*>(data);
  switch (msg) {
    case kMsgHelpHitTest: {
      // A help-mode click on a button asks for its command's page; elsewhere the frame answers.
      POINT at = {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      const LRESULT index = ::SendMessageA(hwnd, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&at));
      TBBUTTON button = {};
      if (index < 0 ||
          !::SendMessageA(hwnd, TB_GETBUTTON, static_cast<WPARAM>(index),
                          reinterpret_cast<LPARAM>(&button)) ||
          button.idCommand == 0)
        return 0;
      return static_cast<LRESULT>(kHelpBaseCommand + static_cast<UINT>(button.idCommand));
    }
    case WM_LBUTTONDOWN: {
      POINT at = {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      if (::SendMessageA(hwnd, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&at)) >= 0) break;
      bar->dragging_ = true;
      ::SetCapture(hwnd);
      return 0;
    }
    case WM_LBUTTONUP:
      if (!bar->dragging_) break;
      bar->dragging_ = false;
      ::ReleaseCapture();
      {
        POINT at = {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        ::ClientToScreen(hwnd, &at);
        bar->Dock(bar->SideNearest(at));
        bar->frame_->RecalcLayout();
      }
      return 0;
    case WM_NCDESTROY: {
      ::RemoveWindowSubclass(hwnd, SubclassProcedure, kSubclassId);
      const LRESULT result = ::DefSubclassProc(hwnd, msg, wparam, lparam);
      // The toolbar is gone and draws no more: its pictures can go too.
      bar->DestroyImages();
      return result;
    }
    default: break;
  }
  return ::DefSubclassProc(hwnd, msg, wparam, lparam);
}

void StatusBar::Layout(RECT& space) {
  RECT own;
  ::GetWindowRect(hwnd_, &own);
  const int height = own.bottom - own.top;
  ::MoveWindow(hwnd_, space.left, space.bottom - height, space.right - space.left, height, TRUE);
  space.bottom -= height;
}

bool StatusBar::Create(MdiFrame& frame, UINT id) {
  id_ = id;
  side_ = DockSide::kBottom;
  hwnd_ = ::CreateWindowExA(
      0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CCS_NOPARENTALIGN, 0, 0, 0,
      0, frame.hwnd(), reinterpret_cast<HMENU>(UINT_PTR{id}), ::GetModuleHandleA(nullptr), nullptr);
  if (hwnd_ == nullptr) return false;
  int parts[] = {-1};
  ::SendMessageA(hwnd_, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(parts));
  // The bar takes the height its font asks for.
  ::SendMessageA(hwnd_, WM_SIZE, 0, 0);
  return true;
}

void StatusBar::SetText(const std::string& text) {
  ::SendMessageA(hwnd_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string StatusBar::text() const {
  char buffer[512] = {};
  const LRESULT length = ::SendMessageA(hwnd_, SB_GETTEXTLENGTHA, 0, 0);
  if (LOWORD(length) >= sizeof buffer) return "";
  ::SendMessageA(hwnd_, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

}  // namespace win
