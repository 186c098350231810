// The memory reserve and the new handler: its three states, its handlers, real failed requests.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <thread>

#include "framework/QRLOG.h"
#include "framework/QRLOGENT.h"
#include "framework/QRMEMORY.h"
#include "platform/msgbox.h"
#include "platform/strings.h"
#include "tests/support/box_recorder.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr const char* kFailedToReclaim = "_QrNewHandler failed to reclaim memory";
constexpr unsigned kStopBox = win::kBoxOk | win::kBoxIconStop | win::kBoxTaskModal;

int exclamation_beeps = 0;
void CountBeep(unsigned type) {
  if (type == win::kBoxIconExclamation) ++exclamation_beeps;
}

class MemoryTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_beep_ = win::SetBeepRoutine(CountBeep);
    previous_handler_ = std::get_new_handler();
    exclamation_beeps = 0;
  }
  void TearDown() override {
    win::SetBeepRoutine(previous_beep_);
    std::set_new_handler(previous_handler_);
  }

  // Moves past the first state, whichever test runs first.
  static void ReleaseReserve() {
    QrTakeMemoryReserve();
    if (!QrMemoryReserveHeld()) return;
    test::BoxRecorder boxes;
    _QrNewHandler(0);
    exclamation_beeps = 0;
  }

  static std::string LogFileAddition(std::size_t since) {
    const std::string now = test::ReadFileBytes(test::TestHomeDirectory() + "QrLog.txt");
    return now.size() >= since ? now.substr(since) : now;
  }
  static std::size_t LogFileSize() { return LogFileAddition(0).size(); }

  win::BeepRoutine previous_beep_ = nullptr;
  std::new_handler previous_handler_ = nullptr;
};

// A handler other than the log, with a scripted answer.
class Spare : public virtual QrMemoryHandler {
 public:
  explicit Spare(bool frees) : frees_(frees) {}
  bool Reclaim() override {
    ++calls;
    return frees_;
  }
  int calls = 0;

 private:
  bool frees_;
};

TEST_F(MemoryTest, TheFirstFailureGivesBackTheReserveOnce) {
  QrTakeMemoryReserve();
  ASSERT_TRUE(QrMemoryReserveHeld()) << "this test must be the first to fail an allocation";
  test::BoxRecorder boxes;
  EXPECT_TRUE(_QrNewHandler(16));
  EXPECT_FALSE(QrMemoryReserveHeld());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, win::LoadStringResource(57358));
  EXPECT_EQ(boxes.boxes()[0].help_id, 57358u);
  EXPECT_EQ(exclamation_beeps, 1);

  // Never taken again, though there is memory enough now.
  QrTakeMemoryReserve();
  EXPECT_FALSE(QrMemoryReserveHeld());
}

TEST_F(MemoryTest, LaterFailuresWriteTheLogThenFailWhenNothingIsLeft) {
  ReleaseReserve();
  test::TakeLoggedLines();
  AddMessage("waiting in the log");
  const std::size_t before = LogFileSize();
  test::BoxRecorder boxes;
  EXPECT_TRUE(_QrNewHandler(0));
  EXPECT_NE(LogFileAddition(before).find("waiting in the log\r\n"), std::string::npos);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57358u);
  EXPECT_EQ(exclamation_beeps, 1);

  // Since then only the warning was logged: giving it back cannot meet a request, so the
  // handler gives up instead of warning for ever.
  EXPECT_FALSE(_QrNewHandler(0));
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[1].text, kFailedToReclaim);
  EXPECT_EQ(boxes.boxes()[1].type, kStopBox);
  EXPECT_EQ(boxes.boxes()[1].help_id, 0u);
  EXPECT_EQ(exclamation_beeps, 2);
  const std::string logged = test::TakeLoggedLines();
  EXPECT_NE(logged.find(std::string(kFailedToReclaim) + "\n"), std::string::npos) << logged;
}

TEST_F(MemoryTest, AnEmptyLogFailsAndAFailureBoxThatCannotShowIsAnAssertion) {
  ReleaseReserve();
  test::TakeLoggedLines();
  test::BoxRecorder boxes({win::kAnswerNone});
  EXPECT_FALSE(_QrNewHandler(0));
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text, kFailedToReclaim);
  EXPECT_EQ(boxes.boxes()[1].text.rfind(
                "Assertion \"AfxMessageBox( \"_QrNewHandler failed to reclaim memory\", "
                "0x00000000L | 0x00000010L | 0x00002000L, 0)\" failed in file "
                "\"framework/QRMEMORY.cpp\" at line ",
                0),
            0u)
      << boxes.boxes()[1].text;
}

TEST_F(MemoryTest, EveryHandlerIsAskedAndRemovingAnUnknownOneIsAnAssertion) {
  ReleaseReserve();
  auto keeps = std::make_unique<Spare>(false);
  Spare frees(true);
  AddMessage("something new");
  test::BoxRecorder boxes;
  EXPECT_TRUE(_QrNewHandler(0));
  EXPECT_EQ(keeps->calls, 1);
  EXPECT_EQ(frees.calls, 1);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57358u);

  registered_handlers().erase(keeps.get());
  keeps.reset();
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[1].text.rfind(
                "Assertion \"registered_handlers.RemoveKey(this)\" failed in file "
                "\"framework/QRMEMORY.cpp\"",
                0),
            0u)
      << boxes.boxes()[1].text;
  test::TakeLoggedLines();
}

// A worker's failed allocation must not free the reserve, write the log or show a box beside the
// window thread: it fails at once, and the worker's owner reports it.
TEST_F(MemoryTest, OnAnotherThreadAFailedRequestFailsAtOnceAndTouchesNothing) {
  QrTakeMemoryReserve();
  const bool reserve_held = QrMemoryReserveHeld();
  AddMessage("waiting in the log");
  const std::uint64_t appended = QrLog::Instance().appended_count();
  test::BoxRecorder boxes;
  int answer = -1;
  bool threw = false;
  std::thread worker([&] {
    answer = _QrNewHandler(16);
#ifndef NIMBREL_SANITIZED  // whose allocator ends the process on a request this large
    volatile std::size_t huge = PTRDIFF_MAX;
    try {
      ::operator delete(::operator new(huge));
    } catch (const std::bad_alloc&) {
      threw = true;
    }
#else
    threw = true;
#endif
  });
  worker.join();
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(threw);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(QrMemoryReserveHeld(), reserve_held);
  EXPECT_EQ(QrLog::Instance().appended_count(), appended);
  EXPECT_EQ(exclamation_beeps, 0);
  test::TakeLoggedLines();
}

// A handler whose own reclaiming runs out of memory: the allocator calls the handler again.
class ShortOfMemoryItself : public virtual QrMemoryHandler {
 public:
  bool Reclaim() override {
    inner_answer = _QrNewHandler(0);
    return true;
  }
  int inner_answer = -1;
};

TEST_F(MemoryTest, AHandlerAlreadyReclaimingFreesNothing) {
  ReleaseReserve();
  test::TakeLoggedLines();
  ShortOfMemoryItself handler;
  AddMessage("something new");
  test::BoxRecorder boxes;
  EXPECT_TRUE(_QrNewHandler(0));
  EXPECT_EQ(handler.inner_answer, 0);
  ASSERT_FALSE(boxes.boxes().empty());
  EXPECT_EQ(boxes.boxes().back().help_id, 57358u);
  test::TakeLoggedLines();
}

// An entry whose writing asks for another write of the same log, as the memory handler does
// when the write runs short of memory.
class WritesTheLogAgain : public QrLogEntry {
 public:
  explicit WritesTheLogAgain(QrLog& log) : QrLogEntry(nullptr, 0), log_(log) {}
  bool Write(Output& out, bool) const override {
    log_.WriteLogFile("nested.txt");
    return out.Line("outer");
  }

 private:
  QrLog& log_;
};

TEST(LogUnderMemoryShortage, AWriteInsideAWriteLeavesTheEntriesAlone) {
  QrLog log;
  log.Append(new WritesTheLogAgain(log));
  log.Append(new QrMessageEntry("after"));
  log.WriteLogFile("nested.txt");
  const std::string written = test::ReadFileBytes(test::TestHomeDirectory() + "nested.txt");
  EXPECT_NE(written.find("\r\nouter\r\nafter\r\n"), std::string::npos) << written;
  EXPECT_EQ(written.find("outer"), written.rfind("outer")) << written;
  EXPECT_EQ(log.entry_count(), 0u);
}

TEST_F(MemoryTest, ARequestNoSystemCanMeetWritesTheLogThenFails) {
#ifdef NIMBREL_SANITIZED
  GTEST_SKIP() << "the address sanitizer's allocator ends the process on a request this large "
                  "instead of calling the new handler";
#endif
  ReleaseReserve();
  std::set_new_handler(nullptr);
  QrTakeMemoryReserve();  // installs the handler again
  test::TakeLoggedLines();
  AddMessage("before the big request");
  const std::size_t before = LogFileSize();
  volatile std::size_t huge = PTRDIFF_MAX;
  test::BoxRecorder boxes;
  // The allocation functions themselves, which no compiler may leave out as it may a new
  // expression whose result goes unused.
  EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
  EXPECT_NE(LogFileAddition(before).find("before the big request\r\n"), std::string::npos);
  ASSERT_EQ(boxes.texts().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57358u);
  EXPECT_EQ(boxes.boxes()[1].text, kFailedToReclaim);

  EXPECT_THROW(::operator delete(::operator new(huge)), std::bad_alloc);
  EXPECT_EQ(boxes.boxes().back().text, kFailedToReclaim);
  test::TakeLoggedLines();
}

}  // namespace
