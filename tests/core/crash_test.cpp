// A save killed at random points: a child process saves and is killed part way, after which
// every file is whole, old or new, and the next save leaves no temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "app/SUMMFILE.h"
#include "app/THRDSET.h"
#include "tests/core/sweep_support.h"
#include "tests/support/scratch_dir.h"

namespace {

class CrashDuringASave : public testing::Test {
 protected:
  void SetUp() override {
    previous_clock_ = os::SetClock(sweep::FixedNow);
    previous_threading_ = summaryThreading;
    summaryThreading = {4, 64 * 1024};
    threadExpiration = 7;
    threadPreselect = 1;
    files_.Prepare(dir_);
    reference_ = sweep::CleanRun(files_);
  }
  void TearDown() override {
    summaryThreading = previous_threading_;
    os::SetClock(previous_clock_);
    QrThreadDatabaseIndex::Instance().Reset();
  }

  // Opens and saves here; how long the save took.
  std::chrono::microseconds OpenAndSave() {
    QrThreadDatabaseIndex::Instance().Reset();
    QrGroupSummaryList list;
    EXPECT_TRUE(sweep::Open(files_, list));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(sweep::Save(files_, list));
    const auto took = std::chrono::steady_clock::now() - start;
    list.DeleteAll();
    QrThreadDatabaseIndex::Instance().Reset();
    return std::chrono::duration_cast<std::chrono::microseconds>(took);
  }

  // A child opens the summary, says so, and saves; it is killed `delay` after it said so.
  void SaveInAChildKilledAfter(std::chrono::microseconds delay) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      QrThreadDatabaseIndex::Instance().Reset();
      QrGroupSummaryList list;
      sweep::Open(files_, list);
      if (::write(ready[1], "r", 1) != 1) ::_exit(2);
      sweep::Save(files_, list);
      ::_exit(0);
    }
    ::close(ready[1]);
    char opened = 0;
    const bool said = ::read(ready[0], &opened, 1) == 1;
    ::close(ready[0]);
    if (said) std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(said) << "the child could not open the summary";
  }

  test::ScratchDir dir_;
  sweep::Files files_;
  sweep::Reference reference_;
  os::ClockFunction previous_clock_ = nullptr;
  QrSummaryThreading previous_threading_{};
};

TEST_F(CrashDuringASave, EveryFileIsWholeAndTheNextSaveLeavesNoTemporaryFile) {
  const std::chrono::microseconds save = OpenAndSave();
  files_.Restore();
  std::mt19937 random(2024);
  // Kills all over the save, a few before it and after it.
  std::uniform_int_distribution<long long> delays(0, save.count() * 5 / 4 + 100);
  for (int round = 0; round < 24; ++round) {
    const std::chrono::microseconds delay(delays(random));
    SCOPED_TRACE(delay.count());
    files_.Restore();
    SaveInAChildKilledAfter(delay);
    sweep::ExpectEachWholeOldOrNew(files_, reference_);
    OpenAndSave();
    EXPECT_EQ(sweep::Temporaries(files_), std::vector<std::string>{});
  }
}

}  // namespace
