// The arithmetic of window sizes at the display's scaling: the program's sizes, given at 96
// dots per inch, at the display's dpi, the toolbar's picture size, a stored window place read at
// another dpi, and where a new document window goes.
#pragma once

namespace win {

// The dots per inch at which the program gives its sizes (100 percent scaling).
inline constexpr int kDesignDpi = 96;

// `pixels` at `from_dpi`, at `to_dpi`: rounded to the nearest pixel, halves away from zero,
// as MulDiv rounds. A dpi that is not positive counts as 96.
int ScaleBetweenDpi(int pixels, int from_dpi, int to_dpi);
// `pixels` at 96 dpi, at `dpi`.
inline int ScaleToDpi(int pixels, int dpi) { return ScaleBetweenDpi(pixels, kDesignDpi, dpi); }
// How many pixels a font of `points` is high at `dpi` (a point is 1/72 inch).
inline int PointsToPixels(int points, int dpi) { return ScaleBetweenDpi(points, 72, dpi); }

// The size of the toolbar's pictures at `dpi`: 16 pixels below 144 dpi, 24 below 192, 32 from
// there on.
int ToolbarPictureSize(int dpi);

// A window's outer rectangle as its left, top, width and height; an area as its edges.
struct WindowPlace {
  int x, y, width, height;
  bool operator==(const WindowPlace&) const = default;
};
struct ScreenArea {
  int left, top, right, bottom;
};

// Where a window stored at `stored_dpi` goes at `dpi`. Stored at the same dpi, it goes where
// it was. Otherwise its width and height are scaled by the ratio of the two, and the window is
// kept on `work_area` (no larger than it, moved in where it would hang over an edge); its
// left and top are kept where that allows. A first start places the 96-dpi defaults this way.
WindowPlace PlaceStoredWindow(const WindowPlace& stored, int stored_dpi, int dpi,
                              const ScreenArea& work_area);

// Where a new document window goes in an MDI client `client_width` by `client_height` pixels
// with `open_windows` open already, as the system's default cascade places it: one `step` down
// and to the right per window open, back to the corner after as many steps as a third of the
// height holds, and as large as leaves the room for those steps.
WindowPlace CascadedWindowPlace(int client_width, int client_height, int open_windows, int step);

}  // namespace win
