// The arena's blocks and its bump allocation.
#include "app/ARENA.h"

#include <algorithm>
#include <utility>

namespace {

// Hands out memory by advancing `next_` through the current block, and starts a new block when the
// rest is too small. Pieces are not freed singly; the blocks go with the arena.
std::size_t RoundUp(std::size_t bytes) {
  return (bytes + QrArena::kAlignment - 1) & ~(QrArena::kAlignment - 1);
}

}  // namespace

QrArena::QrArena(QrArena&& other) noexcept
    : block_size_(other.block_size_),
      largest_block_size_(other.largest_block_size_),
      blocks_(std::move(other.blocks_)),
      next_(std::exchange(other.next_, nullptr)),
      end_(std::exchange(other.end_, nullptr)) {
  other.blocks_.clear();
}

void* QrArena::Allocate(std::size_t bytes) {
  // An empty request counts as one byte and so takes 8, which gives it an address of its own.
  bytes = RoundUp(bytes == 0 ? 1 : bytes);
  if (bytes > largest_block_size_) {
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(bytes));
    return blocks_.back().get();
  }
  if (static_cast<std::size_t>(end_ - next_) < bytes) {
    const std::size_t size = std::max(block_size_, bytes);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    next_ = blocks_.back().get();
    end_ = next_ + size;
    block_size_ = std::min(block_size_ * 2, largest_block_size_);
  }
  void* piece = next_;
  next_ += bytes;
  return piece;
}
