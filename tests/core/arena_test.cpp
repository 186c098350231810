// The arena: pieces across block boundaries, pieces larger than a block, alignment.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/ARENA.h"

namespace {

TEST(Arena, KeepsEveryPieceWholeAcrossBlocksAndOversizedRequests) {
  // Blocks of 16, 32, then 64 bytes; each case is a run of requests and the blocks held after.
  struct Case {
    std::vector<std::size_t> sizes;
    std::size_t blocks;
  } cases[] = {
      {{8, 8}, 1},            // fills the first block exactly
      {{8, 8, 1}, 2},         // the next piece opens a second block
      {{12, 12}, 2},          // 16 after rounding: no room for the second in the first block
      {{40}, 1},              // larger than the next block size, within the largest: fitted
      {{100}, 1},             // beyond the largest block: a block of its own
      {{8, 100, 8}, 2},       // ... and the block being filled goes on being filled
      {{64, 64, 64, 64}, 4},  // blocks stop growing at the largest size
      {{0, 0}, 1},            // an empty request still gets a piece of its own
  };
  for (const Case& c : cases) {
    QrArena arena(16, 64);
    std::vector<std::string> pieces;
    std::vector<char*> places;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      char* place = static_cast<char*>(arena.Allocate(c.sizes[i]));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(place) % QrArena::kAlignment, 0u);
      pieces.emplace_back(c.sizes[i], static_cast<char>('a' + i));
      std::copy(pieces.back().begin(), pieces.back().end(), place);
      places.push_back(place);
    }
    for (std::size_t i = 0; i < pieces.size(); ++i)
      EXPECT_EQ(std::string(places[i], pieces[i].size()), pieces[i]) << c.sizes.size() << " " << i;
    if (c.sizes.size() == 2 && c.sizes[0] == 0) {
      EXPECT_NE(places[0], places[1]);
    }
    EXPECT_EQ(arena.BlockCount(), c.blocks) << c.sizes.size();
  }
}

}  // namespace
