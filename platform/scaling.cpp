// Window sizes at the display's scaling: rounding as MulDiv does, the toolbar's picture sizes,
// the place of a window stored at another dpi, and the cascade of new document windows.
#include "platform/scaling.h"

#include <algorithm>
#include <cstdint>

namespace win {

namespace {

int UsableDpi(int dpi) { return dpi > 0 ? dpi : kDesignDpi; }

// `value` moved into [low, high]; a range too small for it gives `low`.
int KeptWithin(int value, int low, int high) { return std::max(low, std::min(value, high)); }

}  // namespace

int ScaleBetweenDpi(int pixels, int from_dpi, int to_dpi) {
  const std::int64_t from = UsableDpi(from_dpi), to = UsableDpi(to_dpi);
  const std::int64_t product = static_cast<std::int64_t>(pixels) * to;
  const std::int64_t half = from / 2;
  const std::int64_t rounded = product >= 0 ? (product + half) / from : (product - half) / from;
  return static_cast<int>(rounded);
}

int ToolbarPictureSize(int dpi) {
  if (dpi >= 192) return 32;
  if (dpi >= 144) return 24;
  return 16;
}

WindowPlace PlaceStoredWindow(const WindowPlace& stored, int stored_dpi, int dpi,
                              const ScreenArea& work_area) {
  if (UsableDpi(stored_dpi) == UsableDpi(dpi)) return stored;
  const int work_width = std::max(0, work_area.right - work_area.left);
  const int work_height = std::max(0, work_area.bottom - work_area.top);
  WindowPlace place;
  place.width = std::min(ScaleBetweenDpi(stored.width, stored_dpi, dpi), work_width);
  place.height = std::min(ScaleBetweenDpi(stored.height, stored_dpi, dpi), work_height);
  place.x = KeptWithin(stored.x, work_area.left, work_area.right - place.width);
  place.y = KeptWithin(stored.y, work_area.top, work_area.bottom - place.height);
  return place;
}

WindowPlace CascadedWindowPlace(int client_width, int client_height, int open_windows, int step) {
  if (step <= 0) return {0, 0, std::max(0, client_width), std::max(0, client_height)};
  const int steps = std::max(0, client_height) / (3 * step);
  const int offset = step * (std::max(0, open_windows) % (steps + 1));
  return {offset, offset, std::max(0, client_width - steps * step),
          std::max(0, client_height - steps * step)};
}

}  // namespace win
