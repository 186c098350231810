// The thread window's pane heights: lists that fit, shrinking from the bottom up, empty panes.
#include <gtest/gtest.h>

#include "app/FITPANES.h"

namespace {

struct FitCase {
  const char* what;
  QrPaneContentsList panes;
  int available_height;
  QrPaneHeights expected;
};

// Titles 16 pixels high and lines 14: a pane of n lines asks for 14n + 18, the top one for
// 14n + 34; each keeps at least 32 (one line, one title, 2).
constexpr QrPaneContents Lines(int count) { return {16, 14, count}; }
constexpr QrPaneContents Pane(int title, int line, int count) { return {title, line, count}; }

const FitCase kCases[] = {
    {"short lists that fit keep what they ask for",
     {Lines(3), Lines(2), Lines(1)},
     400,
     {76, 46, 32}},
    {"no excess at all changes nothing", {Lines(3), Lines(2), Lines(1)}, 164, {76, 46, 32}},
    {"one pixel over comes off the bottom pane", {Lines(3), Lines(2), Lines(2)}, 177, {76, 46, 45}},
    {"a long top list first shrinks the bottom pane",
     {Lines(50), Lines(5), Lines(5)},
     890,
     {734, 88, 58}},
    {"the bottom pane stops at one line", {Lines(50), Lines(5), Lines(5)}, 864, {734, 88, 32}},
    {"then the middle pane gives up height", {Lines(50), Lines(5), Lines(5)}, 840, {734, 64, 32}},
    {"then the top pane", {Lines(50), Lines(5), Lines(5)}, 720, {646, 32, 32}},
    {"in a tiny window every pane keeps one line and its title",
     {Lines(50), Lines(5), Lines(5)},
     100,
     {32, 32, 32}},
    {"empty panes stay at their title and header",
     {Lines(0), Lines(0), Lines(0)},
     400,
     {34, 18, 18}},
    {"empty panes are never reduced", {Lines(0), Lines(0), Lines(0)}, 20, {34, 18, 18}},
    {"an empty bottom pane is passed over", {Lines(50), Lines(3), Lines(0)}, 300, {240, 32, 18}},
    {"an empty list counts a title height, not its line height",
     {Pane(13, 5, 0), Pane(13, 5, 0), Pane(13, 5, 0)},
     20,
     {28, 15, 15}},
    {"each pane shrinks by its own line and title heights",
     {Pane(10, 12, 40), Pane(20, 18, 10), Pane(12, 15, 6)},
     200,
     {121, 40, 29}},
};

TEST(FitPaneHeights, FollowsTheTable) {
  for (const FitCase& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(QrFitPaneHeights(c.panes, c.available_height, 96), c.expected);
  }
}

// At 150 percent the margin is 3 pixels and the room kept spare 15; the titles and lines come
// measured at that scaling (24 and 21 pixels here).
TEST(FitPaneHeights, MarginAndSpareRoomGrowWithTheScaling) {
  const QrPaneContentsList panes = {Pane(24, 21, 3), Pane(24, 21, 2), Pane(24, 21, 1)};
  // They ask for 63 + 3 + 48 = 114, 42 + 3 + 24 = 69 and 21 + 3 + 24 = 48.
  EXPECT_EQ(QrFitPaneHeights(panes, 600, 144), (QrPaneHeights{114, 69, 48}));
  EXPECT_EQ(QrFitPaneHeights(panes, 246, 144), (QrPaneHeights{114, 69, 48})) << "just fits";
  EXPECT_EQ(QrFitPaneHeights(panes, 245, 144), (QrPaneHeights{114, 68, 48}));
  // At 200 percent: 4 pixels of margin, 20 spare.
  const QrPaneContentsList empty = {Pane(32, 28, 0), Pane(32, 28, 0), Pane(32, 28, 0)};
  EXPECT_EQ(QrFitPaneHeights(empty, 50, 192), (QrPaneHeights{68, 36, 36}));
}

}  // namespace
