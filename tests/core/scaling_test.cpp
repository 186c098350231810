// Display scaling's arithmetic: sizes at 100 to 200 percent, the toolbar's picture sizes, and
// window places stored at one scaling and read at another.
#include <gtest/gtest.h>

#include "platform/scaling.h"

namespace {

using win::PlaceStoredWindow;
using win::ScaleBetweenDpi;
using win::ScreenArea;
using win::WindowPlace;

struct ScaleCase {
  int pixels, from_dpi, to_dpi, expected;
};

TEST(Scaling, SizesScaleByTheRatioRoundedAsMulDivRounds) {
  const ScaleCase cases[] = {
      {350, 96, 96, 350},
      {350, 96, 120, 438},
      {350, 96, 144, 525},
      {350, 96, 192, 700},
      {400, 96, 120, 500},
      {6, 96, 120, 8},
      {6, 96, 144, 9},
      {10, 96, 120, 13},
      {2, 96, 120, 3},
      {2, 96, 144, 3},
      {1, 96, 120, 1},
      {0, 96, 192, 0},
      {525, 144, 96, 350},
      {700, 192, 144, 525},
      {437, 120, 96, 350},
      {5, 96, 168, 9},
      {-32000, 96, 144, -48000},
      {-3, 96, 144, -5},
      {3, 96, 144, 5},
      // A dpi that is not there (0) or makes no sense counts as 96.
      {350, 0, 144, 525},
      {350, 96, 0, 350},
      {350, -1, 96, 350},
      // Large values do not overflow on the way.
      {30000000, 96, 192, 60000000},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pixels << " from " << c.from_dpi << " to " << c.to_dpi);
    EXPECT_EQ(ScaleBetweenDpi(c.pixels, c.from_dpi, c.to_dpi), c.expected);
  }
  EXPECT_EQ(win::ScaleToDpi(23, 144), 35);
  // Fonts of 8 points, as the dialogs' and the thread panes' are, at the four scalings.
  EXPECT_EQ(win::PointsToPixels(8, 96), 11);
  EXPECT_EQ(win::PointsToPixels(8, 120), 13);
  EXPECT_EQ(win::PointsToPixels(8, 144), 16);
  EXPECT_EQ(win::PointsToPixels(8, 192), 21);
}

TEST(Scaling, ToolbarPicturesAre16Then24From144Then32From192) {
  const std::pair<int, int> cases[] = {{72, 16},  {96, 16},  {120, 16}, {143, 16}, {144, 24},
                                       {168, 24}, {191, 24}, {192, 32}, {288, 32}};
  for (const auto& [dpi, size] : cases) EXPECT_EQ(win::ToolbarPictureSize(dpi), size) << dpi;
}

struct PlaceCase {
  const char* what;
  WindowPlace stored;
  int stored_dpi, dpi;
  WindowPlace expected;
};

TEST(Scaling, AStoredWindowIsScaledByTheRatioAndKeptOnTheWorkArea) {
  const ScreenArea work = {0, 0, 1920, 1040};
  const PlaceCase cases[] = {
      {"the same scaling places it as stored, even over an edge",
       {1700, 900, 640, 480},
       144,
       144,
       {1700, 900, 640, 480}},
      {"the first start's defaults at 150 percent", {0, 0, 350, 400}, 96, 144, {0, 0, 525, 600}},
      {"a place stored before the dpi was stored counts as 96",
       {100, 50, 640, 480},
       0,
       120,
       {100, 50, 800, 600}},
      {"from 200 percent down to 100: smaller, where it was",
       {300, 200, 1400, 1000},
       192,
       96,
       {300, 200, 700, 500}},
      {"grown over the right and bottom edges it moves in",
       {1200, 700, 640, 480},
       96,
       192,
       {640, 80, 1280, 960}},
      {"larger than the work area it is cut to it",
       {10, 10, 1400, 900},
       96,
       192,
       {0, 0, 1920, 1040}},
      {"a left and top off the area come back onto it",
       {-50, -20, 400, 300},
       96,
       120,
       {0, 0, 500, 375}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlaceStoredWindow(c.stored, c.stored_dpi, c.dpi, work), c.expected);
  }
  // A work area that does not start at the origin (a second monitor, a taskbar at the top).
  EXPECT_EQ(PlaceStoredWindow({1900, 10, 350, 400}, 96, 144, {1920, 40, 3840, 1080}),
            (WindowPlace{1920, 40, 525, 600}));
}

TEST(Scaling, NewDocumentWindowsCascadeByStepsAndLeaveRoomForAThirdOfTheHeight) {
  // 304 pixels high and steps of 22: four steps fit in a third of the height.
  EXPECT_EQ(win::CascadedWindowPlace(338, 304, 0, 22), (WindowPlace{0, 0, 250, 216}));
  EXPECT_EQ(win::CascadedWindowPlace(338, 304, 1, 22), (WindowPlace{22, 22, 250, 216}));
  EXPECT_EQ(win::CascadedWindowPlace(338, 304, 4, 22), (WindowPlace{88, 88, 250, 216}));
  EXPECT_EQ(win::CascadedWindowPlace(338, 304, 5, 22), (WindowPlace{0, 0, 250, 216}))
      << "after the last step, back to the corner";
  // The same client at 200 percent, with steps twice as large: the same windows, twice as large.
  EXPECT_EQ(win::CascadedWindowPlace(676, 608, 1, 44), (WindowPlace{44, 44, 500, 432}));
  // A client lower than three steps has no room to cascade; nothing is ever negative.
  EXPECT_EQ(win::CascadedWindowPlace(300, 60, 3, 22), (WindowPlace{0, 0, 300, 60}));
  EXPECT_EQ(win::CascadedWindowPlace(0, 0, 2, 22), (WindowPlace{0, 0, 0, 0}));
  EXPECT_EQ(win::CascadedWindowPlace(40, 200, 1, 22), (WindowPlace{22, 22, 0, 134}));
}

}  // namespace
