// The replacement of the global allocation functions that fails the allocation a test names.
#include "tests/support/alloc_faults.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> counted{0};
std::atomic<std::uint64_t> failing{0};  // the count at which an allocation fails; 0 for none
std::atomic<bool> failed{false};
std::atomic<std::uint64_t> counted_at_start{0};
std::atomic<std::size_t> largest{0};

// What the allocator does when the system has no memory for the request: it asks the new
// handler, which may free some and let it try again, until there is no handler left to ask.
void CallHandlerUntilItGivesUp() {
  for (;;) {
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* Allocate(std::size_t size) {
  const std::uint64_t count = counted.fetch_add(1) + 1;
  for (std::size_t seen = largest.load();
       size > seen && !largest.compare_exchange_weak(seen, size);) {
  }
  if (count == failing.load()) {
    failed = true;
    // This request finds no memory however often it is tried.
    CallHandlerUntilItGivesUp();
  }
  for (;;) {
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    CallHandlerUntilItGivesUp();
  }
}

void* AllocateOrNull(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace test {

void FailAllocation(std::uint64_t nth) {
  failed = false;
  counted_at_start = counted.load();
  largest = 0;
  failing = nth == 0 ? 0 : counted_at_start + nth;
}

bool AllocationFailed() { return failed; }

std::uint64_t AllocationsSince() { return counted.load() - counted_at_start; }

std::size_t LargestAllocationSince() { return largest.load(); }

}  // namespace test
