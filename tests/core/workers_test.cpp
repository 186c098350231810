// The worker pool: tasks run on their workers in order, their exceptions reach the owner, and a
// failure to start a worker or to hand over a task is reported, with no worker left behind.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/workers.h"
#include "tests/support/alloc_faults.h"

namespace {

using os::Workers;

// Holds a task on its worker until the test lets it go.
class Gate {
 public:
  // The gate never closes again, so a Pass that comes before WaitOpen still lets the waiting side
  // through.
  void Pass() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }
  void WaitOpen() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is tested before sleeping and after each wake-up, so neither an early Pass nor
    // a spurious wake-up does harm.
    opened_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

TEST(Workers, TasksHandedToOneWorkerRunInTheOrderHanded) {
  Workers workers;
  ASSERT_TRUE(workers.Start(3));
  std::vector<int> order;  // only worker 1 touches it until the wait
  // The loop variable is captured by value, as it has moved on or is gone by the time the task
  // runs.
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(workers.Submit([&order, i] { order.push_back(i); }, 1));
  workers.Wait();
  ASSERT_EQ(order.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
}

TEST(Workers, TasksForAnyWorkerAllRunAndATicketWaitsForItsOwn) {
  Workers workers;
  ASSERT_TRUE(workers.Start(4));
  std::atomic<int> ran{0};
  Gate gate;
  Workers::Ticket held = 0, quick = 0;
  // This task occupies one of the four workers until the gate opens; the other three have to run
  // everything handed over after it.
  ASSERT_TRUE(workers.Submit([&] { gate.WaitOpen(); }, Workers::kAnyWorker, &held));
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(workers.Submit([&] { ++ran; }));
  ASSERT_TRUE(workers.Submit([&] { ++ran; }, Workers::kAnyWorker, &quick));
  // Returns while the held task is still blocked. A wait for the whole pool would hang here,
  // because the gate is opened only further down.
  workers.Wait(quick);
  EXPECT_TRUE(workers.IsDone(quick));
  EXPECT_FALSE(workers.IsDone(held));
  // At least one, not exactly one: the held task is surely unfinished, but some of the hundred
  // others may be too.
  EXPECT_GE(workers.Unfinished(), 1u);
  gate.Pass();
  workers.Wait();
  EXPECT_EQ(ran, 101);
  EXPECT_TRUE(workers.IsDone(held));
  EXPECT_EQ(workers.Unfinished(), 0u);
}

// What a case left: whether its hand-over was refused, and what each wait threw.
struct Outcome {
  bool refused = false;
  std::vector<std::string> thrown;
};

// Turns the end of one wait into a word, so that a case can compare several waits in order. Ticket
// 0 means a wait for all tasks.
void WaitNoting(Workers& workers, Outcome& outcome, Workers::Ticket ticket = 0) {
  try {
    if (ticket != 0)
      workers.Wait(ticket);
    else
      workers.Wait();
    outcome.thrown.push_back("nothing");
  } catch (const std::bad_alloc&) {
    outcome.thrown.push_back("bad_alloc");
  } catch (const std::runtime_error& error) {
    outcome.thrown.push_back(error.what());
  }
}

TEST(Workers, FailuresAreReportedToTheOwnerAndLeaveNoWorkerBehind) {
  const struct {
    const char* name;
    std::function<void(Workers&, Outcome&)> run;
    bool refused;
    std::vector<std::string> thrown;
  } cases[] = {
      {"a task with no worker to run it is refused",
       [](Workers& workers, Outcome& outcome) { outcome.refused = !workers.Submit([] {}); },
       true,
       {}},
      {"a worker beyond the count is refused",
       [](Workers& workers, Outcome& outcome) {
         workers.Start(2);
         // With two workers the valid numbers are 0 and 1, so 2 is the first one out of range.
         outcome.refused = !workers.Submit([] {}, 2);
       },
       true,
       {}},
      {"a task's exception reaches the next wait, once",
       [](Workers& workers, Outcome& outcome) {
         workers.Start(2);
         Workers::Ticket ticket = 0;
         workers.Submit([] { throw std::runtime_error("task failed"); }, 0, &ticket);
         WaitNoting(workers, outcome, ticket);
         // The wait on the ticket has already delivered the exception, so this one must note
         // "nothing".
         WaitNoting(workers, outcome);
       },
       false,
       {"task failed", "nothing"}},
      {"a task that finds no memory fails the wait, and the others still run",
       [](Workers& workers, Outcome& outcome) {
         workers.Start(3);
         std::atomic<int> ran{0};
         workers.Submit([] { throw std::bad_alloc(); });
         for (int i = 0; i < 20; ++i) workers.Submit([&] { ++ran; });
         WaitNoting(workers, outcome);
         // The count is read right after the wait threw, so a wait that gave up before the other
         // twenty tasks had run would show here.
         if (ran != 20) outcome.thrown.push_back("lost tasks");
       },
       false,
       {"bad_alloc"}},
      {"only the first of several exceptions is carried",
       [](Workers& workers, Outcome& outcome) {
         // A single worker makes the order certain: "first" is thrown before "second".
         workers.Start(1);
         workers.Submit([] { throw std::runtime_error("first"); });
         workers.Submit([] { throw std::runtime_error("second"); });
         WaitNoting(workers, outcome);
         WaitNoting(workers, outcome);
       },
       false,
       {"first", "nothing"}},
      {"stopping drops the tasks not begun and waits for the one running",
       [](Workers& workers, Outcome& outcome) {
         workers.Start(1);
         Gate begun, gate;
         std::atomic<bool> running_ended{false}, dropped_ran{false};
         workers.Submit([&] {
           begun.Pass();
           gate.WaitOpen();
           running_ended = true;
         });
         for (int i = 0; i < 5; ++i) workers.Submit([&] { dropped_ran = true; });
         // Without this wait, Stop could come before the worker had taken the task and drop it
         // along with the five queued behind it.
         begun.WaitOpen();
         // Stop blocks until the running task ends, so another thread has to open the gate. The
         // delay gives Stop time to begin while the five tasks are still queued.
         std::thread opener([&] {
           std::this_thread::sleep_for(std::chrono::milliseconds(20));
           gate.Pass();
         });
         workers.Stop();
         opener.join();
         if (!running_ended) outcome.thrown.push_back("stopped before the running task ended");
         if (dropped_ran) outcome.thrown.push_back("ran a task after stopping");
         outcome.refused = !workers.Submit([] {});
       },
       true,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome outcome;
    {
      // The pool lives in a block of its own, so its destructor has run before the count of
      // running workers is checked.
      Workers workers;
      c.run(workers, outcome);
    }
    EXPECT_EQ(outcome.refused, c.refused);
    EXPECT_EQ(outcome.thrown, c.thrown);
    EXPECT_EQ(Workers::Running(), 0u);
  }
}

// Every allocation of starting, handing over and waiting fails once in turn: each failure is a
// refusal or an exception at the owner, every task handed over runs, and no worker is left.
TEST(Workers, AnAllocationFailingAnywhereIsReportedToTheOwner) {
  constexpr int kTasks = 6;
  std::uint64_t nth = 1;
  for (;; ++nth) {
    SCOPED_TRACE(nth);
    std::atomic<int> ran{0};
    int handed = 0;
    bool started = false, threw = false;
    test::FailAllocation(nth);
    {
      Workers workers;
      started = workers.Start(3);
      // Tasks are handed over even if Start failed, and only accepted ones are counted. Even
      // numbers go to any worker and odd ones to worker 0, three each.
      for (int i = 0; i < kTasks; ++i)
        handed += workers.Submit([&ran] { ++ran; }, i % 2 == 0 ? Workers::kAnyWorker : 0) ? 1 : 0;
      try {
        workers.Wait();
      } catch (const std::bad_alloc&) {
        threw = true;
      }
    }
    // Asked once the pool is gone, so its destruction is covered too. The fault is then switched
    // off before the checks, which may allocate for themselves.
    const bool failed = test::AllocationFailed();
    test::FailAllocation(0);
    EXPECT_EQ(Workers::Running(), 0u);
    EXPECT_EQ(ran, handed);
    EXPECT_FALSE(threw) << "the tasks take no memory, so nothing is thrown at the wait";
    // No allocation failed, so nth has passed the last one the pool makes. This undisturbed round
    // must succeed completely, and it ends the loop.
    if (!failed) {
      EXPECT_TRUE(started);
      EXPECT_EQ(handed, kTasks);
      break;
    }
  }
  // The loop stops one past the number of allocations, so six or more means that at least five
  // rounds really failed one. A fault hook that did nothing would end the loop at 1.
  EXPECT_GT(nth, 5u) << "starting and handing over take memory";
}

}  // namespace
