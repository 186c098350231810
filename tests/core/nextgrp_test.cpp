// The next newsgroup of the round: after the current line, round to the top, or none left.
#include <gtest/gtest.h>

#include <vector>

#include "app/NEXTGRP.h"

namespace {

// Runs QrNextUnviewedLine over a table of viewed flags, one for each newsgroup line, and compares
// the index it returns; -1 means that none is left.
struct NextCase {
  const char* what;
  std::vector<bool> viewed;
  int current;
  int expected;
};

TEST(NextUnviewedLine, FollowsTheTable) {
  const NextCase cases[] = {
      {"no newsgroups", {}, -1, -1},
      {"no current line starts at the top", {false, false, false}, -1, 0},
      {"the line after the current one", {true, false, false}, 0, 1},
      {"viewed lines are passed over", {true, true, true, false, false}, 1, 3},
      {"past the last line it goes round to the top", {false, true, true, true}, 3, 0},
      {"round to the first newsgroup left out", {true, false, true, true}, 2, 1},
      {"every newsgroup viewed", {true, true, true}, 1, -1},
      {"every newsgroup viewed, no current line", {true, true}, -1, -1},
      {"the current line itself comes last", {true, false, true}, 1, 1},
      {"a current line beyond the list counts as none", {false, true}, 7, 0},
  };
  for (const NextCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(QrNextUnviewedLine(c.viewed, c.current), c.expected);
  }
}

}  // namespace
