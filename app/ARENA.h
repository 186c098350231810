// An arena: many small pieces of memory taken from a few large blocks and given back together,
// so that a newsgroup's threads cost no heap allocation of their own.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class QrArena {
 public:
  static constexpr std::size_t kAlignment = 8;
  static constexpr std::size_t kFirstBlockSize = 1024;
  static constexpr std::size_t kLargestBlockSize = 16 * 1024;

  // Blocks start at `first_block_size` and double up to `largest_block_size`, so a small arena
  // holds little it does not use and a large one leaves at most part of a block unused.
  explicit QrArena(std::size_t first_block_size = kFirstBlockSize,
                   std::size_t largest_block_size = kLargestBlockSize)
      : block_size_(first_block_size < largest_block_size ? first_block_size : largest_block_size),
        largest_block_size_(largest_block_size) {}
  QrArena(const QrArena&) = delete;
  QrArena& operator=(const QrArena&) = delete;
  // Takes over `other`'s blocks, and with them every piece it gave out; `other` starts afresh.
  QrArena(QrArena&& other) noexcept;

  // `bytes` of memory aligned to kAlignment, valid until the arena goes. A request larger than
  // the largest block gets a block of its own, and the block being filled goes on being filled.
  void* Allocate(std::size_t bytes);

  std::size_t BlockCount() const { return blocks_.size(); }

 private:
  std::size_t block_size_;  // of the next block
  std::size_t largest_block_size_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;  // the free part of the block being filled
  char* end_ = nullptr;
};
