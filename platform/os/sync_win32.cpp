// Locks and waits on Win32: slim reader/writer locks, taken exclusively, and condition variables.
#include <windows.h>

#include "platform/os/sync.h"

namespace os {
namespace {

// Keeps each system lock and condition variable in a plain pointer member, which AsLock and
// AsCondition view as the system's type; that needs the sizes checked here to match. Null is the
// initial state of both, so nothing has to be created or destroyed.
static_assert(sizeof(SRWLOCK) == sizeof(void*) && sizeof(CONDITION_VARIABLE) == sizeof(void*));

PSRWLOCK AsLock(void*& storage) { return reinterpret_cast<PSRWLOCK>(&storage); }
PCONDITION_VARIABLE AsCondition(void*& storage) {
  return reinterpret_cast<PCONDITION_VARIABLE>(&storage);
}

}  // namespace

void Mutex::lock() { ::AcquireSRWLockExclusive(AsLock(lock_)); }
void Mutex::unlock() { ::ReleaseSRWLockExclusive(AsLock(lock_)); }
bool Mutex::try_lock() { return ::TryAcquireSRWLockExclusive(AsLock(lock_)) != 0; }

void ConditionVariable::notify_one() { ::WakeConditionVariable(AsCondition(condition_)); }
void ConditionVariable::notify_all() { ::WakeAllConditionVariable(AsCondition(condition_)); }

// The final 0 says that the lock is held exclusively, as lock() takes it.
void ConditionVariable::wait(std::unique_lock<Mutex>& lock) {
  ::SleepConditionVariableSRW(AsCondition(condition_), AsLock(lock.mutex()->lock_), INFINITE, 0);
}

}  // namespace os
