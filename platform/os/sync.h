// Locks and waits between the program's threads, for std::lock_guard and std::unique_lock. On
// Win32 they are the system's slim locks and condition variables: the C++ library's, built on
// the POSIX thread layer, make every wait and wake-up a call on kernel objects, which under Wine
// goes to its server each time (a hand-over between two threads took about 300 microseconds
// there, against 15 with these).
#pragma once

#include <mutex>

#ifndef _WIN32
#include <condition_variable>
#endif

namespace os {

class Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock();
  void unlock();
  bool try_lock();

 private:
  friend class ConditionVariable;
#ifdef _WIN32
  void* lock_ = nullptr;  // the system's lock, all zero while free
#else
  std::mutex mutex_;
#endif
};

class ConditionVariable {
 public:
  ConditionVariable() = default;
  ConditionVariable(const ConditionVariable&) = delete;
  ConditionVariable& operator=(const ConditionVariable&) = delete;

  void notify_one();
  void notify_all();
  // Releases the lock, waits for a notification (or wakes without one) and locks again.
  void wait(std::unique_lock<Mutex>& lock);
  template <typename Predicate>
  void wait(std::unique_lock<Mutex>& lock, Predicate ready) {
    while (!ready()) wait(lock);
  }

 private:
#ifdef _WIN32
  void* condition_ = nullptr;  // the system's condition variable, all zero when made
#else
  std::condition_variable condition_;
#endif
};

}  // namespace os
