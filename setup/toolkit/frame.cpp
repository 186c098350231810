// The setup frame window and its painting.
#include "setup/toolkit/frame.h"

#include <string>

namespace setup {
namespace {

// Puts up one maximized window and paints it in layers: the shade, then the title, then the
// picture. Create passes the Frame's own pointer to the window, which keeps it as a property so
// that the static Procedure can find the object again. The title is the window's own text, read
// afresh at each paint, so setting that text is enough to change it. Create must come before
// SetPicture, which loads from the instance it stored.
const char kFrameClass[] = "NimbrelSetupFrame";
const char kFrameProperty[] = "NimbrelSetup.Frame";
const int kProgramIcon = 1;
const int kShadeBands = 128;
// The picture's background, where the shade shows through.
const COLORREF kPictureTransparentColour = RGB(255, 0, 255);

// From a deep blue at the top to near black at the bottom, as setup screens have always been.
void PaintShade(HDC dc, const RECT& client) {
  // Each strip's bottom is computed just as the next one's top, so rounding leaves no gaps: at a
  // height of 1000 the strips run 0 to 7, 7 to 15 and so on to 1000. Blue falls from 224 to 26.
  const int height = client.bottom - client.top;
  for (int band = 0; band < kShadeBands; ++band) {
    RECT strip = client;
    strip.top = client.top + height * band / kShadeBands;
    strip.bottom = client.top + height * (band + 1) / kShadeBands;
    const int blue = 224 - band * 200 / kShadeBands;
    HBRUSH brush = ::CreateSolidBrush(RGB(0, 0, blue));
    ::FillRect(dc, &strip, brush);
    ::DeleteObject(brush);
  }
}

}  // namespace

bool Frame::Create(HINSTANCE instance) {
  instance_ = instance;
  WNDCLASSEXA window_class = {};
  window_class.cbSize = sizeof window_class;
  // The bands and the picture's place depend on the window's size, so a resize has to repaint
  // everything.
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = Procedure;
  window_class.hInstance = instance;
  window_class.hIcon = ::LoadIconA(instance, MAKEINTRESOURCEA(kProgramIcon));
  window_class.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  window_class.lpszClassName = kFrameClass;
  // A class still registered from an earlier Create is used again.
  if (::RegisterClassExA(&window_class) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return false;
  hwnd_ = ::CreateWindowExA(0, kFrameClass, "", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                            nullptr, instance, this);
  if (hwnd_ == nullptr) return false;
  ::ShowWindow(hwnd_, SW_SHOWMAXIMIZED);
  ::UpdateWindow(hwnd_);
  return true;
}

// Can be called again, as the destructor does, because both handles are cleared. The property goes
// first, so messages sent during the destruction find no Frame.
void Frame::Destroy() {
  if (hwnd_ != nullptr) {
    ::RemovePropA(hwnd_, kFrameProperty);
    ::DestroyWindow(hwnd_);
    hwnd_ = nullptr;
  }
  if (picture_ != nullptr) {
    ::DeleteObject(picture_);
    picture_ = nullptr;
  }
}

// Loads the new picture before giving up the old one, so a failure leaves the old one showing. The
// old one can be deleted because PaintPicture deselects it after each use.
bool Frame::SetPicture(int id) {
  HBITMAP picture = static_cast<HBITMAP>(
      ::LoadImageA(instance_, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  if (picture == nullptr) return false;
  if (picture_ != nullptr) ::DeleteObject(picture_);
  picture_ = picture;
  if (hwnd_ != nullptr) ::InvalidateRect(hwnd_, nullptr, TRUE);
  return true;
}

LRESULT CALLBACK Frame::Procedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    ::SetPropA(hwnd, kFrameProperty, create->lpCreateParams);
  }
  // Null for messages that come before WM_NCCREATE or after Destroy has removed the property.
  const auto* frame = static_cast<const Frame*>(::GetPropA(hwnd, kFrameProperty));
  switch (msg) {
    // PaintShade covers the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(hwnd, &paint);
      if (frame != nullptr) frame->Paint(dc);
      ::EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_SETTEXT: {
      // The text must be stored before the repaint, because PaintTitle reads it back from the
      // window.
      const LRESULT result = ::DefWindowProcA(hwnd, msg, wparam, lparam);
      ::InvalidateRect(hwnd, nullptr, FALSE);
      return result;
    }
    // Setup ends through its dialogs, which say what leaving means.
    case WM_CLOSE: return 0;
    default: return ::DefWindowProcA(hwnd, msg, wparam, lparam);
  }
}

void Frame::Paint(HDC dc) const {
  RECT client;
  ::GetClientRect(hwnd_, &client);
  PaintShade(dc, client);
  PaintTitle(dc, client);
  PaintPicture(dc, client);
}

void Frame::PaintTitle(HDC dc, const RECT& client) const {
  char title[256];
  const int length = ::GetWindowTextA(hwnd_, title, sizeof title);
  if (length <= 0) return;
  HFONT font = ::CreateFontA(-44, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, ANSI_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                             VARIABLE_PITCH | FF_ROMAN, "Times New Roman");
  HGDIOBJ previous = ::SelectObject(dc, font);
  ::SetBkMode(dc, TRANSPARENT);
  RECT place = {client.left + 24, client.top + 16, client.right, client.top + 96};
  // The black copy is drawn first, so that the white one lies on top of it.
  RECT shadow = place;
  ::OffsetRect(&shadow, 3, 3);
  ::SetTextColor(dc, RGB(0, 0, 0));
  ::DrawTextA(dc, title, length, &shadow, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  ::SetTextColor(dc, RGB(255, 255, 255));
  ::DrawTextA(dc, title, length, &place, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  ::SelectObject(dc, previous);
  ::DeleteObject(font);
}

void Frame::PaintPicture(HDC dc, const RECT& client) const {
  if (picture_ == nullptr) return;
  BITMAP info;
  // The bitmap's own size sets its place: 200 wide in a client area of 1024, it starts at 800.
  if (::GetObjectA(picture_, sizeof info, &info) == 0) return;
  HDC memory = ::CreateCompatibleDC(dc);
  HGDIOBJ previous = ::SelectObject(memory, picture_);
  ::TransparentBlt(dc, client.right - info.bmWidth - 24, client.bottom - info.bmHeight - 24,
                   info.bmWidth, info.bmHeight, memory, 0, 0, info.bmWidth, info.bmHeight,
                   kPictureTransparentColour);
  ::SelectObject(memory, previous);
  ::DeleteDC(memory);
}

}  // namespace setup
