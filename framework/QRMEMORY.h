// The memory reserve, the allocator's new handler and the objects that can give memory back.
#pragma once

#include <cstddef>
#include <map>

// An object that can free memory when the allocator runs short. Derived classes inherit it as
// a virtual base; constructing one registers it, destroying it removes it.
class QrMemoryHandler {
 public:
  QrMemoryHandler();
  QrMemoryHandler(const QrMemoryHandler&) = delete;
  QrMemoryHandler& operator=(const QrMemoryHandler&) = delete;
  virtual ~QrMemoryHandler();

  // Frees what it can; true when it freed some memory.
  virtual bool Reclaim() = 0;

  // Reclaim, except that a handler already reclaiming (its own work ran short of memory)
  // counts as having freed nothing.
  bool ReclaimUnlessReclaiming();

 private:
  bool reclaiming_ = false;
};

// Every handler that exists, keyed by its own address. Made before any handler.
using QrMemoryHandlerMap = std::map<QrMemoryHandler*, QrMemoryHandler*>;
QrMemoryHandlerMap& registered_handlers();

// Takes the reserve and installs _QrNewHandler as the allocator's new handler, for the calling
// thread, which runs the windows. The reserve is taken at most once in a run, however often
// this is called.
void QrTakeMemoryReserve();
// Whether the reserve is held: from QrTakeMemoryReserve until the first failed allocation.
bool QrMemoryReserveHeld();

// Called when an allocation cannot be met (the size is not used): true makes the allocator
// try again, false makes the allocation fail. On a thread other than the one that took the
// reserve it does nothing and answers false at once.
int _QrNewHandler(std::size_t size);
