// The system's dots per inch, read from the screen once, and sizes scaled by them.
#include "platform/ui/dpi.h"

#include <windows.h>

namespace win {

namespace {

int ReadSystemDpi() {
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen != nullptr) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDesignDpi;
}

}  // namespace

int SystemDpi() {
  static const int dpi = ReadSystemDpi();
  return dpi;
}

int Scaled(int pixels) { return ScaleToDpi(pixels, SystemDpi()); }

int FontHeight(int points) { return -PointsToPixels(points, SystemDpi()); }

}  // namespace win
