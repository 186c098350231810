// The test seam that makes a file's reads, writes or syncs fail.
#include <atomic>

#include "platform/os/file.h"

namespace os {

namespace {

std::atomic<FileFaultRoutine> fault_routine{nullptr};

}  // namespace

FileFaultRoutine SetFileFaultRoutine(FileFaultRoutine routine) {
  return fault_routine.exchange(routine);
}

ErrorCode InjectedFileFault(FileOperation operation) {
  const FileFaultRoutine routine = fault_routine.load(std::memory_order_relaxed);
  return routine != nullptr ? routine(operation) : 0;
}

}  // namespace os
