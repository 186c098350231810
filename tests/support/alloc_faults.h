// Allocations that fail on demand, for tests that sweep a failure across every allocation of an
// operation. Linking alloc_faults.cpp replaces the global allocation functions of the program.
#pragma once

#include <cstddef>
#include <cstdint>

namespace test {

// Makes the `nth` allocation from now on, counting every thread's, fail as a request the system
// cannot meet: the new handler, when one is installed, is called until it gives up, and then the
// request throws std::bad_alloc (or gives null, for a nothrow one). 0 makes none fail.
void FailAllocation(std::uint64_t nth);
// Whether the failure set by FailAllocation has come.
bool AllocationFailed();
// Allocations since the last FailAllocation, and the largest of them in bytes.
std::uint64_t AllocationsSince();
std::size_t LargestAllocationSince();

}  // namespace test
