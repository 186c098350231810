// The worker threads: starting them, handing them tasks, waiting for the tasks and stopping.
#include "platform/os/workers.h"

#include <algorithm>
#include <atomic>
#include <system_error>

namespace os {

namespace {

std::atomic<std::size_t> running_workers{0};

}  // namespace

std::size_t Workers::Running() { return running_workers.load(); }

bool Workers::Start(std::size_t count) {
  if (threads_.size() >= count) return true;
  try {
    // Room for everything first, so that a thread once started is always kept and joined.
    threads_.reserve(count);
    std::lock_guard<Mutex> lock(mutex_);
    stopping_ = false;
    while (lanes_.size() < count) lanes_.push_back(std::make_unique<Lane>());
  } catch (const std::bad_alloc&) {
    return false;
  }
  while (threads_.size() < count) {
    Lane* lane = lanes_[threads_.size()].get();
    try {
      threads_.emplace_back([this, lane] {
        ++running_workers;
        Work(*lane);
        --running_workers;
      });
    } catch (const std::system_error&) {
      return false;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  return true;
}

bool Workers::Hand(Task task, std::size_t worker, Ticket* ticket) {
  std::unique_lock<Mutex> lock(mutex_);
  if (threads_.empty()) return false;
  if (worker != kAnyWorker && worker >= threads_.size()) return false;
  std::vector<Queued>& queue = worker == kAnyWorker ? shared_ : lanes_[worker]->queue;
  try {
    queue.reserve(queue.size() + 1);
    unfinished_.reserve(unfinished_.size() + 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const Ticket handed = ++last_ticket_;
  queue.push_back(Queued{handed, std::move(task)});
  unfinished_.push_back(handed);
  if (ticket != nullptr) *ticket = handed;
  WakeOne(worker);
  return true;
}

// A task of a worker's own wakes that worker; a shared one wakes an idle worker, if any (a busy
// one takes it when it is done).
void Workers::WakeOne(std::size_t worker) {
  if (worker != kAnyWorker) {
    lanes_[worker]->ready.notify_one();
    return;
  }
  for (std::size_t i = 0; i < threads_.size(); ++i) {
    if (!lanes_[i]->idle) continue;
    lanes_[i]->idle = false;
    lanes_[i]->ready.notify_one();
    return;
  }
}

bool Workers::TakeNext(Lane& lane, Queued& next) {
  std::vector<Queued>& queue = !lane.queue.empty() ? lane.queue : shared_;
  if (queue.empty()) return false;
  next = std::move(queue.front());
  queue.erase(queue.begin());
  return true;
}

void Workers::Work(Lane& lane) {
  std::unique_lock<Mutex> lock(mutex_);
  for (;;) {
    Queued next;
    if (!TakeNext(lane, next)) {
      if (stopping_) return;
      lane.idle = true;
      lane.ready.wait(lock);
      lane.idle = false;
      continue;
    }
    lock.unlock();
    std::exception_ptr failure;
    try {
      next.task();
    } catch (...) {
      failure = std::current_exception();
    }
    next.task = nullptr;  // what it holds goes before the owner hears it ended
    lock.lock();
    if (failure && !failure_) failure_ = failure;
    Ended(next.ticket);
  }
}

// The owner is woken only when what it waits for has come: a chunk's threading ends in one task
// a worker, and waking the owner for every one it does not wait for costs it a thread switch each.
void Workers::Ended(Ticket ticket) {
  const auto at = std::find(unfinished_.begin(), unfinished_.end(), ticket);
  if (at != unfinished_.end()) unfinished_.erase(at);
  if (awaited_.waiting && (ticket == awaited_.ticket || unfinished_.size() < awaited_.fewer_than))
    task_ended_.notify_one();
}

template <typename Ready>
void Workers::AwaitOwner(std::unique_lock<Mutex>& lock, Ticket ticket, std::size_t fewer_than,
                         Ready ready) {
  awaited_ = Awaited{true, ticket, fewer_than};
  task_ended_.wait(lock, ready);
  awaited_ = Awaited{};
}

bool Workers::IsUnfinished(Ticket ticket) const {
  return std::find(unfinished_.begin(), unfinished_.end(), ticket) != unfinished_.end();
}

bool Workers::IsDone(Ticket ticket) {
  std::lock_guard<Mutex> lock(mutex_);
  return !IsUnfinished(ticket);
}

void Workers::ThrowFailure(std::unique_lock<Mutex>& lock) {
  if (!failure_) return;
  std::exception_ptr failure = std::move(failure_);
  failure_ = nullptr;
  lock.unlock();
  std::rethrow_exception(failure);
}

void Workers::Wait(Ticket ticket) {
  std::unique_lock<Mutex> lock(mutex_);
  AwaitOwner(lock, ticket, 0, [&] { return !IsUnfinished(ticket); });
  ThrowFailure(lock);
}

std::size_t Workers::Unfinished() {
  std::lock_guard<Mutex> lock(mutex_);
  return unfinished_.size();
}

void Workers::WaitUntilFewerThan(std::size_t count) {
  std::unique_lock<Mutex> lock(mutex_);
  AwaitOwner(lock, 0, count, [&] { return unfinished_.size() < count; });
  ThrowFailure(lock);
}

void Workers::Stop() {
  {
    std::lock_guard<Mutex> lock(mutex_);
    stopping_ = true;
    DropQueued(shared_);
    for (const std::unique_ptr<Lane>& lane : lanes_) {
      DropQueued(lane->queue);
      lane->ready.notify_one();
    }
  }
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  std::lock_guard<Mutex> lock(mutex_);
  failure_ = nullptr;
}

// Without taking memory: Stop runs while memory may be short, and from destructors.
void Workers::DropQueued(std::vector<Queued>& queue) {
  for (const Queued& queued : queue) Ended(queued.ticket);
  queue.clear();
}

}  // namespace os
