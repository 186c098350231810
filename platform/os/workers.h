// The program's worker threads: a few threads beside the caller that run the tasks it hands them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "platform/os/sync.h"

namespace os {

// One owner (the thread that made it) starts the workers, hands them tasks and waits for them;
// a task runs on one worker and touches nothing the owner uses meanwhile. Tasks handed to one
// worker by its number run one after another in the order handed; the others go to whichever
// worker is free. Nothing here ends the program: a thread that cannot be started, or a task that
// cannot be handed over for want of memory, is reported to the owner, and a task's exception is
// carried to the owner's next Wait. No worker outlives the pool.
class Workers {
 public:
  using Task = std::function<void()>;
  // Names one task handed over; 0 names none.
  using Ticket = std::uint64_t;
  static constexpr std::size_t kAnyWorker = static_cast<std::size_t>(-1);

  Workers() = default;
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  ~Workers() { Stop(); }

  // Starts workers until `count` run; false when the system gave fewer (no thread or no memory
  // to be had), and those that run serve.
  bool Start(std::size_t count);
  std::size_t Count() const { return threads_.size(); }

  // Hands `work` to worker `worker` (below Count()), or to the first free one, and names it in
  // `ticket` when given. False, with nothing handed over, when no worker runs or there was no
  // memory for the hand-over: the owner then does the work itself or gives up.
  template <typename Work>
  bool Submit(Work&& work, std::size_t worker = kAnyWorker, Ticket* ticket = nullptr) {
    Task task;
    try {
      task = Task(std::forward<Work>(work));
    } catch (const std::bad_alloc&) {
      return false;
    }
    return Hand(std::move(task), worker, ticket);
  }

  // Whether the task `ticket` names has ended.
  bool IsDone(Ticket ticket);
  // How many tasks handed over have not ended.
  std::size_t Unfinished();
  // Waits until the task `ticket` names has ended, until fewer than `count` tasks are unfinished,
  // or until every task handed over has ended. Then the first exception a task let out since the
  // last one thrown here, if any, is thrown here.
  void Wait(Ticket ticket);
  void WaitUntilFewerThan(std::size_t count);
  void Wait() { WaitUntilFewerThan(1); }
  // Drops the tasks not yet begun, waits for those running and ends every worker. An exception
  // not yet thrown by Wait is dropped with them.
  void Stop();

  // How many workers run in the whole process, for tests that check none was left behind.
  static std::size_t Running();

 private:
  struct Queued {
    Ticket ticket = 0;
    Task task;
  };
  // What the owner waits for: one task, or fewer than some unfinished.
  struct Awaited {
    bool waiting = false;
    Ticket ticket = 0;
    std::size_t fewer_than = 0;
  };
  // A worker's own tasks, and how it is woken.
  struct Lane {
    std::vector<Queued> queue;
    ConditionVariable ready;
    bool idle = false;
  };

  bool Hand(Task task, std::size_t worker, Ticket* ticket);
  void WakeOne(std::size_t worker);
  bool TakeNext(Lane& lane, Queued& next);
  void Work(Lane& lane);
  void Ended(Ticket ticket);
  template <typename Ready>
  void AwaitOwner(std::unique_lock<Mutex>& lock, Ticket ticket, std::size_t fewer_than,
                  Ready ready);
  void DropQueued(std::vector<Queued>& queue);
  bool IsUnfinished(Ticket ticket) const;
  void ThrowFailure(std::unique_lock<Mutex>& lock);

  Mutex mutex_;
  ConditionVariable task_ended_;  // the owner waits on it
  Awaited awaited_;
  std::vector<std::unique_ptr<Lane>> lanes_;  // one a worker
  std::vector<Queued> shared_;                // for any worker, oldest first
  std::vector<Ticket> unfinished_;            // handed over and not ended
  Ticket last_ticket_ = 0;
  std::exception_ptr failure_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace os
