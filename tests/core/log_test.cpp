// The log: tracking, scopes, messages and the log file.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/QRLOG.h"
#include "framework/QRLOGENT.h"
#include "framework/SYSINFO.h"
#include "platform/os/clock.h"
#include "platform/os/dirs.h"
#include "platform/os/env.h"
#include "tests/support/box_recorder.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_dir.h"

namespace {

// Checks the text that tracked objects, scopes, traces and messages leave in the log, and the
// files a log writes. LogTest cases use the log shared by the process; TakeLoggedLines empties it
// while returning its text, so a take covers only what came since the last one. LogFile cases
// build a QrLog of their own and look at its files under the test home directory or at its error
// boxes.
class Widget : public CObject, public virtual QrTrackedObject {
  WIN_DECLARE_CLASS(Widget);

 public:
  Widget() : QrTrackedObject(WIN_RUNTIME_CLASS(Widget)) {}
};
WIN_DEFINE_CLASS(Widget, CObject)

class Gadget : public Widget {
  WIN_DECLARE_CLASS(Gadget);

 public:
  // QrTrackedObject is a virtual base, so the most derived class initialises it and Widget's own
  // initialiser is skipped here. A Gadget is thus tracked once, under its own class.
  Gadget() : QrTrackedObject(WIN_RUNTIME_CLASS(Gadget)) {}
};
WIN_DEFINE_CLASS(Gadget, Widget)

class Counted : public CObject, public virtual QrTrackedObject {
  WIN_DECLARE_CLASS(Counted);

 public:
  Counted() : QrTrackedObject(WIN_RUNTIME_CLASS(Counted)) {}
};
WIN_DEFINE_CLASS(Counted, CObject)

class Ephemeral : public CObject, public virtual QrTrackedObject {
  WIN_DECLARE_CLASS(Ephemeral);

 public:
  Ephemeral() : QrTrackedObject(WIN_RUNTIME_CLASS(Ephemeral)) {}
};
WIN_DEFINE_CLASS(Ephemeral, CObject)

os::Seconds fake_now = 1000000;
// Time stands still unless a test adds to fake_now, which makes durations exact. The value is not
// reset between tests, so only differences can be relied on.
os::Seconds FakeClock() { return fake_now; }

class LogTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_clock_ = os::SetClock(FakeClock);
    // Drops what earlier tests left in the shared log, since several tests compare its whole text.
    test::TakeLoggedLines();
  }
  void TearDown() override { os::SetClock(previous_clock_); }

  os::ClockFunction previous_clock_ = nullptr;
};

TEST(FormatDuration, ShowsTheHourWithinTheDay) {
  EXPECT_EQ(QrFormatDuration(0), "00:00:00");
  EXPECT_EQ(QrFormatDuration(65), "00:01:05");
  // Whole days are dropped: 25 hours is a day and one hour, so 01 is shown.
  EXPECT_EQ(QrFormatDuration(25 * 3600), "01:00:00");
  EXPECT_EQ(QrFormatDuration(26 * 3600 + 59 * 60 + 59), "02:59:59");
}

TEST(RuntimeClass, KnowsItsNameAndBases) {
  Gadget gadget;
  EXPECT_STREQ(gadget.GetRuntimeClass()->name, "Gadget");
  EXPECT_TRUE(gadget.IsKindOf(WIN_RUNTIME_CLASS(Widget)));
  EXPECT_TRUE(gadget.IsKindOf(WIN_RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(Widget().IsKindOf(WIN_RUNTIME_CLASS(Gadget)));
}

TEST_F(LogTest, ScopesIndentAndBriefWritesDropLifetimesAndMethods) {
  Widget widget;
  // The serial depends on how many Widgets earlier tests made, so the prefix is taken from the
  // object.
  const std::string name = "Widget #" + std::to_string(widget.trace_serial()) + " ";
  {
    QrOperationScope operation(widget, "OnOK");
    Trace(operation, "Command line: ", std::string("pkunzip -o x.zip"));
    {
      // In the brief form this scope writes no line and adds no indent, so the message inside it
      // stands one space deep, for the operation alone.
      QrMethodScope method(widget, "Unpack");
      fake_now += 65;
      // Only the first line of a message is indented; the text after its line feed starts at the
      // margin.
      AddMessage("two\nlines");
    }
  }
  EXPECT_EQ(test::TakeLoggedLines(), name + "operation OnOK begun\n" + " " + name +
                                         "Command line: pkunzip -o x.zip\n" + " two\nlines\n" +
                                         name + "operation OnOK finished, lasted 00:01:05\n");
}

TEST_F(LogTest, DetailedWritesShowEverything) {
  {
    // The inner block ends the method and then the Gadget before the log is read, so both closing
    // lines are in the text.
    Gadget gadget;
    const std::string name = "Gadget #" + std::to_string(gadget.trace_serial()) + " ";
    QrMethodScope method(gadget, "Run");
    fake_now += 3600;
    Trace(method, "count ", -5, false);
    (void)name;
  }
  const std::string lines = test::TakeLoggedLines(true);
  EXPECT_NE(lines.find(" constructed\n"), std::string::npos) << lines;
  // The space after the line feed is the next line's indent, which a method scope does add in the
  // detailed form.
  EXPECT_NE(lines.find(" method Run begun\n "), std::string::npos) << lines;
  EXPECT_NE(lines.find(" count -5\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find(" method Run finished, lasted 01:00:00\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find(" destroyed, lasted 01:00:00\n"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("Widget"), std::string::npos) << "one record per object: " << lines;
}

TEST_F(LogTest, TraceFormatsNumbersAndPointers) {
  Widget widget;
  Trace(widget, "hex ", 255, true);
  Trace(widget, "negative hex ", -1, true);
  Trace(widget, "zero ", 0, true);
  Trace(widget, "label only", "");
  Trace(widget, "at ", reinterpret_cast<const void*>(std::uintptr_t{0xAB12}));
  const std::string name = "Widget #" + std::to_string(widget.trace_serial()) + " ";
  // A pointer is padded to full width, two digits a byte: 8 bytes give 16 digits, twelve zeros and
  // then AB12.
  const std::string pointer = "0x" + std::string(2 * sizeof(void*) - 4, '0') + "AB12";
  EXPECT_EQ(test::TakeLoggedLines(), name + "hex 0xff\n" + name + "negative hex 0xffffffff\n" +
                                         name + "zero 0x0\n" + name + "label only\n" + name + "at " + pointer + "\n");
}

TEST_F(LogTest, AnOperationStillRunningIsIndentedAcrossWrites) {
  Widget widget;
  const std::string name = "Widget #" + std::to_string(widget.trace_serial()) + " ";
  auto operation = std::make_unique<QrOperationScope>(widget, "OnOK");
  EXPECT_EQ(test::TakeLoggedLines(), name + "operation OnOK begun\n");
  AddMessage("inside");
  // The depth outlives the take: the begun line has left the log, yet the open operation still
  // indents.
  EXPECT_EQ(test::TakeLoggedLines(), " inside\n");
  operation.reset();
  AddMessage("after");
  EXPECT_EQ(test::TakeLoggedLines(), name + "operation OnOK finished, lasted 00:00:00\nafter\n");
}

TEST_F(LogTest, SerialsCountPerClassAndWrapAfter65535) {
  Counted first;
  EXPECT_EQ(first.trace_serial(), 1);
  // Each temporary uses up one serial, 2 to 999, and dies at once; the serials of dead objects are
  // not handed out again.
  for (int i = 2; i < 1000; ++i) Counted();
  Counted thousandth;
  EXPECT_EQ(thousandth.trace_serial(), 1000);
  for (int i = 1001; i <= 65535; ++i) Counted();
  Counted wrapped;
  // The serial after 65535 is 0, not 1, as in a 16-bit counter.
  EXPECT_EQ(wrapped.trace_serial(), 0);
  QrLog::Instance().DiscardEntries();
}

TEST_F(LogTest, ObjectCountsListClassesWithNoLivingObject) {
  { Ephemeral gone; }
  const std::string written = test::WriteLogAndReadAddition();
  EXPECT_NE(written.find("# obj\tClass name\r\n"), std::string::npos);
  // The only Ephemeral is destroyed by now, so the 1 cannot be a count of living objects.
  EXPECT_NE(written.find("\r\n1\tEphemeral\r\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\tElapsed time "), std::string::npos);
}

TEST(LogFile, FirstWriteCreatesWithTheHeaderLaterWritesAppend) {
  const std::string path = test::TestHomeDirectory() + "twice.txt";
  // Old contents show that a log's first write replaces the file, although its later writes
  // append.
  test::WriteFileBytes(path, "left from an earlier run\r\n");
  QrLog log;
  log.Append(new QrMessageEntry("first"));
  log.WriteLogFile("twice.txt");
  const std::string once = test::ReadFileBytes(path);
  EXPECT_EQ(once.rfind("\tNimbrel version ", 0), 0u) << once;
  EXPECT_NE(once.find("\r\n\tOS Version "), std::string::npos) << once;
  EXPECT_NE(once.find("\r\nfirst\r\n"), std::string::npos) << once;
  EXPECT_EQ(once.find("earlier run"), std::string::npos) << once;
  log.Append(new QrMessageEntry("second"));
  log.WriteLogFile("twice.txt");
  const std::string twice = test::ReadFileBytes(path);
  // The first write's bytes must still lead the file, as the substr below cuts the second write
  // out by their length.
  ASSERT_EQ(twice.rfind(once, 0), 0u);
  const std::string appended = twice.substr(once.size());
  EXPECT_EQ(appended.rfind("second\r\n", 0), 0u) << appended;
  EXPECT_EQ(appended.find("\tOS Version "), std::string::npos) << "header once: " << appended;
  // The closing sections come with every write.
  for (const std::string& write : {once, appended}) {
    EXPECT_NE(write.find("# obj\tClass name\r\n"), std::string::npos);
    EXPECT_NE(write.find("\tElapsed time "), std::string::npos);
    if (QrReportsProcessFacts()) {
      EXPECT_NE(write.find("\tMemory load "), std::string::npos) << write;
      EXPECT_NE(write.find("\tKernel time "), std::string::npos) << write;
    }
  }
  EXPECT_EQ(log.entry_count(), 0u);
}

TEST(LogFile, OpenFailureNamesTheFileAndKeepsTheEntries) {
  test::BoxRecorder boxes;
  QrLog log;
  log.Append(new QrMessageEntry("kept"));
  const std::string name = std::string("no-such-dir") + os::kPathSeparator + "log.txt";
  log.WriteLogFile(name.c_str());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text.rfind("Could not open log file " + name + ".\n\n", 0), 0u);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57417u);
  // The report itself joined the entries, after the one that stayed.
  EXPECT_EQ(log.entry_count(), 1u);
}

TEST(LogFile, WriteFailureNamesTheFullPath) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no device that refuses writes";
  test::BoxRecorder boxes;
  QrLog log;
  log.Append(new QrMessageEntry("entry"));
  // Steps above the root stay at the root, so eight of them reach the device from any home
  // directory at most eight levels deep. The error text is expected to keep these steps
  // unresolved.
  std::string name = "../../../../../../../../dev/full";
  log.WriteLogFile(name.c_str());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text.rfind(
                "Could not write string to file " + test::TestHomeDirectory() + name + ".\n\n", 0),
            0u)
      << boxes.boxes()[0].text;
  EXPECT_EQ(boxes.boxes()[0].help_id, 57378u);
}

TEST(LogFile, ExitWritesOnlyWhenAsked) {
  const std::string path = test::TestHomeDirectory() + "QrLog.txt";
  const std::string earlier = "from an earlier run\r\n";
  test::WriteFileBytes(path, earlier);
  {
    // The block runs the destructor, which is where a log writes its file at exit if asked to.
    QrLog log;
    log.Append(new QrMessageEntry("not written"));
  }
  EXPECT_EQ(test::ReadFileBytes(path), earlier);

  os::SetEnv("QR_ALWAYS_LOG", "1");
  {
    QrLog log;
    log.Append(new QrMessageEntry("written at exit"));
  }
  os::UnsetEnv("QR_ALWAYS_LOG");
  const std::string written = test::ReadFileBytes(path);
  EXPECT_EQ(written.rfind("\tNimbrel version ", 0), 0u) << written;
  EXPECT_NE(written.find("\r\nwritten at exit\r\n"), std::string::npos) << written;
}

TEST(LogFile, ReclaimSaysWhetherEntriesWereFreed) {
  QrLog log;
  // An empty log answers false, which tells a caller short of memory that nothing was gained here.
  EXPECT_FALSE(log.Reclaim());
  log.Append(new QrMessageEntry("x"));
  EXPECT_TRUE(log.Reclaim());
  EXPECT_EQ(log.entry_count(), 0u);
}

}  // namespace
