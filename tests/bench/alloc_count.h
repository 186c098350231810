// Counts the bytes the program holds on the heap, and the most it held since a reset.
#pragma once

#include <cstddef>

namespace bench {

// Makes the peak the current amount, so the next peak measures what came after, and returns
// that amount, against which the peak is measured: a worker still freeing memory may leave
// less in use a moment later.
std::size_t ResetHeapPeak();
std::size_t HeapPeak();

}  // namespace bench
