// Failures swept across an open and a save large enough for every worker: the Nth allocation,
// with the program's new handler installed, and the Nth read or write, for every N until the
// operation makes no more. Each run must end with the failure reported on the caller's thread,
// no worker left, no temporary file left, and every file whole, old or new.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "app/SAFEWRT.h"
#include "app/SUMMFILE.h"
#include "app/THRDSET.h"
#include "framework/QRMEMORY.h"
#include "platform/os/clock.h"
#include "platform/os/dirs.h"
#include "platform/os/fileinfo.h"
#include "platform/os/workers.h"
#include "tests/core/sweep_support.h"
#include "tests/support/alloc_faults.h"
#include "tests/support/box_recorder.h"
#include "tests/support/scratch_dir.h"

namespace {

// The Nth read, write or sync of any file from now on fails; 0 makes none fail.
std::atomic<std::uint64_t> operations{0};
std::atomic<std::uint64_t> failing_operation{0};
std::atomic<bool> operation_failed{false};

os::ErrorCode FailTheNthOperation(os::FileOperation) {
  if (operations.fetch_add(1) + 1 != failing_operation.load()) return 0;
  operation_failed = true;
  return 5;  // an I/O error on both systems' tables
}

void FailOperation(std::uint64_t nth) {
  operation_failed = false;
  failing_operation = nth == 0 ? 0 : operations.load() + nth;
}

// What one failure does: through allocations or through file operations.
struct Fault {
  const char* name;
  std::function<void(std::uint64_t)> arm;
  std::function<bool()> came;
};

const Fault kFaults[] = {
    {"allocation", test::FailAllocation, test::AllocationFailed},
    {"read or write", FailOperation, [] { return operation_failed.load(); }},
};

class FailureSweep : public testing::Test {
 protected:
  void SetUp() override {
    previous_clock_ = os::SetClock(sweep::FixedNow);
    previous_threading_ = summaryThreading;
    previous_faults_ = os::SetFileFaultRoutine(FailTheNthOperation);
    summaryThreading = {4, 64 * 1024};
    threadExpiration = 7;
    threadPreselect = 1;
    // The window thread's handler, as the program installs it: the reserve, then the log.
    previous_handler_ = std::get_new_handler();
    QrTakeMemoryReserve();
    files_.Prepare(dir_);
    reference_ = sweep::CleanRun(files_);
  }
  void TearDown() override {
    std::set_new_handler(previous_handler_);
    os::SetFileFaultRoutine(previous_faults_);
    summaryThreading = previous_threading_;
    os::SetClock(previous_clock_);
    QrThreadDatabaseIndex::Instance().Reset();
  }

  test::ScratchDir dir_;
  sweep::Files files_;
  sweep::Reference reference_;
  os::ClockFunction previous_clock_ = nullptr;
  QrSummaryThreading previous_threading_{};
  os::FileFaultRoutine previous_faults_ = nullptr;
  std::new_handler previous_handler_ = nullptr;
};

// Every box of a run comes from the caller's thread.
class CallersBoxes {
 public:
  CallersBoxes() {
    recorder_.OnEachBox([this](const test::RecordedBox&) {
      if (std::this_thread::get_id() != caller_) ++elsewhere;
    });
  }
  bool any() const { return !recorder_.boxes().empty(); }
  int elsewhere = 0;

 private:
  test::BoxRecorder recorder_;
  std::thread::id caller_ = std::this_thread::get_id();
};

TEST_F(FailureSweep, AnOpenEndsWithItsFailureReportedOrWithTheSameModel) {
  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(fault.name);
    std::uint64_t nth = 1;
    for (;; ++nth) {
      SCOPED_TRACE(nth);
      QrThreadDatabaseIndex::Instance().Reset();
      CallersBoxes boxes;
      QrGroupSummaryList list;
      bool read = false, threw = false;
      fault.arm(nth);
      {
        os::TextFile file;
        if (file.Open(files_.summary, os::File::Mode::kRead)) {
          try {
            read = QrReadSummary(file, list, nullptr, nullptr);
          } catch (const std::bad_alloc&) {
            threw = true;
          }
        }
      }
      const bool came = fault.came();
      fault.arm(0);
      EXPECT_EQ(os::Workers::Running(), 0u);
      EXPECT_EQ(boxes.elsewhere, 0);
      const bool reported = threw || !read || boxes.any();
      if (!reported) {
        EXPECT_TRUE(sweep::Describe(list) == reference_.model) << "a failure passed unnoticed";
      }
      list.DeleteAll();
      if (!came) break;
    }
    EXPECT_GT(nth, 5u) << "the open takes memory and reads";
  }
}

TEST_F(FailureSweep, ASaveEndsWithItsFailureReportedAndEveryFileWholeOldOrNew) {
  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(fault.name);
    std::uint64_t nth = 1;
    for (;; ++nth) {
      SCOPED_TRACE(nth);
      files_.Restore();
      QrThreadDatabaseIndex::Instance().Reset();
      QrGroupSummaryList list;
      ASSERT_TRUE(sweep::Open(files_, list));
      CallersBoxes boxes;
      bool saved = false, threw = false;
      fault.arm(nth);
      try {
        saved = sweep::Save(files_, list);
      } catch (const std::bad_alloc&) {
        threw = true;
      }
      const bool came = fault.came();
      fault.arm(0);
      list.DeleteAll();
      EXPECT_EQ(os::Workers::Running(), 0u);
      EXPECT_EQ(boxes.elsewhere, 0);
      EXPECT_EQ(sweep::Temporaries(files_), std::vector<std::string>{});
      EXPECT_EQ(QrRewriteBatch::Current(), nullptr);
      const bool all_new = sweep::ExpectEachWholeOldOrNew(files_, reference_);
      if (!threw && saved && !boxes.any()) {
        EXPECT_TRUE(all_new) << "a failure passed unnoticed";
      }
      if (!came) break;
    }
    EXPECT_GT(nth, 5u) << "the save takes memory, reads and writes";
  }
}

}  // namespace
