// Counts the bytes the program holds on the heap, and the most it held since a reset.
#pragma once

#include <cstddef>

namespace bench {

std::size_t HeapInUse();
// Makes the peak the current amount, so the next peak measures what came after.
void ResetHeapPeak();
std::size_t HeapPeak();

}  // namespace bench
