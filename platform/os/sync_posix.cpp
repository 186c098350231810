// Locks and waits on POSIX: the C++ library's own.
#include "platform/os/sync.h"

namespace os {

void Mutex::lock() { mutex_.lock(); }
void Mutex::unlock() { mutex_.unlock(); }
bool Mutex::try_lock() { return mutex_.try_lock(); }

void ConditionVariable::notify_one() { condition_.notify_one(); }
void ConditionVariable::notify_all() { condition_.notify_all(); }

void ConditionVariable::wait(std::unique_lock<Mutex>& lock) {
  // The caller's lock stays the caller's: the library's wait only borrows the mutex inside it.
  std::unique_lock<std::mutex> inner(lock.mutex()->mutex_, std::adopt_lock);
  condition_.wait(inner);
  inner.release();
}

}  // namespace os
