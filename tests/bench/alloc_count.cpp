// The counting replacement of the global allocation functions: each block carries its size.
// The counts are atomic, since the reader and the rewrites allocate beside the main thread.
#include "tests/bench/alloc_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kHeader = alignof(std::max_align_t);
std::atomic<std::size_t> in_use{0};
std::atomic<std::size_t> peak{0};

void* Allocate(std::size_t size) {
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  const std::size_t now_in_use = in_use.fetch_add(size) + size;
  std::size_t seen = peak.load();
  while (now_in_use > seen && !peak.compare_exchange_weak(seen, now_in_use)) {
  }
  return static_cast<char*>(block) + kHeader;
}

void* TryAllocate(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void Free(void* pointer) {
  if (pointer == nullptr) return;
  void* block = static_cast<char*>(pointer) - kHeader;
  in_use.fetch_sub(*static_cast<std::size_t*>(block));
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* pointer) noexcept { Free(pointer); }
void operator delete[](void* pointer) noexcept { Free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Free(pointer); }
// The program's log takes its entries with the no-throw forms; every block that the plain
// deletes above give back must have come from here, or its size header is not there.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return TryAllocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return TryAllocate(size); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { Free(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { Free(pointer); }

namespace bench {

std::size_t ResetHeapPeak() {
  const std::size_t now_in_use = in_use.load();
  peak = now_in_use;
  return now_in_use;
}
std::size_t HeapPeak() { return peak; }

}  // namespace bench
