// Starting external commands, waiting for them, and the file watch that stands in for waiting.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "framework/PACKET.h"
#include "framework/SYSINFO.h"
#include "platform/os/clock.h"
#include "platform/os/dirs.h"
#include "platform/msgbox.h"
#include "platform/os/process.h"
#include "tests/core/packet_support.h"
#include "tests/support/box_recorder.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_dir.h"

namespace {

// Checks how command lines are quoted and split, how QrPacket::SpawnCommand starts, awaits and
// stops real child processes, and how QrPacket::WaitForFinish waits for a file. The process tests
// mostly run a "linger" command built on three scratch files: marker shows that it has started,
// writing stop lets it finish, and done shows that it did. A test that leaves it running writes
// stop and waits for done before the scratch directory goes away. The WaitForFinish tests swap in
// a clock that advances on each reading, so minutes pass without real waiting, and put the
// previous clock back before they check results.
TEST(CommandLineWords, QuotingSurvivesSplitting) {
  const std::vector<std::string> words = {
      "plain", "a b", "C:\\my dir\\", "say \"hi\"", "back\\\\slash\\", "tab\there", "x\\\"y", ""};
  std::string line;
  for (const std::string& word : words)
    line += (line.empty() ? "" : " ") + os::QuoteCommandArgument(word);
  EXPECT_EQ(os::SplitCommandLine(line), words) << line;
}

TEST(CommandLineWords, OnlyWordsWithBlanksOrQuotesAreQuoted) {
  EXPECT_EQ(os::QuoteCommandArgument("C:\\news\\summary.zip"), "C:\\news\\summary.zip");
  EXPECT_EQ(os::QuoteCommandArgument("my file.txt"), "\"my file.txt\"");
  EXPECT_EQ(os::QuoteCommandArgument(""), "\"\"") << "an empty word stays a word";
  // The trailing backslash is doubled so the closing quote still closes.
  EXPECT_EQ(os::QuoteCommandArgument("C:\\my dir\\"), "\"C:\\my dir\\\\\"");
  // Runs of blanks and tabs separate words, and those at either end produce no empty word.
  EXPECT_EQ(os::SplitCommandLine("  7za  x\t-y "), (std::vector<std::string>{"7za", "x", "-y"}));
}

TEST(CommandLineWords, BatchFileWordsKeepCmdsCharactersAsText) {
  using os::BatchExpansions;
  // Any character special to cmd puts the word in quotes, an inner quote is doubled, and
  // backslashes before a quote are doubled too. Quotes do not stop % expansion, so each % is
  // followed by %cd:~,% which cmd expands to an empty piece of the current directory, leaving a
  // lone %. With kTwice that sequence appears twice, so that one % is still left after a second
  // expansion.
  const struct {
    const char* word;
    BatchExpansions expansions;
    const char* quoted;
  } cases[] = {
      {"C:\\news\\summary.zip", BatchExpansions::kOnce, "C:\\news\\summary.zip"},
      {"x&mkdir;PWNED&.zip", BatchExpansions::kOnce, "\"x&mkdir;PWNED&.zip\""},
      {"a^b|c<d>e.zip", BatchExpansions::kOnce, "\"a^b|c<d>e.zip\""},
      {"(x), y=z.zip", BatchExpansions::kOnce, "\"(x), y=z.zip\""},
      {"!PATH!.zip", BatchExpansions::kOnce, "\"!PATH!.zip\""},
      {"%USERNAME%.zip", BatchExpansions::kOnce, "\"%%cd:~,%USERNAME%%cd:~,%.zip\""},
      {"100%", BatchExpansions::kTwice, "\"100%%cd:~,%%%cd:~,%\""},
      {"", BatchExpansions::kOnce, "\"\""},
      {"C:\\my dir\\", BatchExpansions::kOnce, "\"C:\\my dir\\\\\""},
      {"say \"hi\\\"", BatchExpansions::kOnce, "\"say \"\"hi\\\\\"\"\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(os::QuoteBatchArgument(c.word, c.expansions), c.quoted) << c.word;

  // Only the last extension counts, in any case: "unpack.bat.exe" is no batch file, and neither is
  // "bat" without a dot.
  for (const char* program : {"unpack.bat", "C:\\Tools\\UNPACK.CMD", "a.b.Bat"})
    EXPECT_TRUE(os::HasBatchExtension(program)) << program;
  for (const char* program : {"7za.exe", "unpack.bat.exe", "bat", "unpack"})
    EXPECT_FALSE(os::HasBatchExtension(program)) << program;
  // A program that is no batch file keeps the C run time's quoting.
  EXPECT_EQ(os::CommandLineWith(test::TestCommandPath() + " record", {"a&b.zip", "my file"}),
            test::TestCommandPath() + " record a&b.zip \"my file\"");
}

class SpawnCommandTest : public testing::Test {
 protected:
  std::string Linger() const {
    return test::TestCommandPath() + " linger " + marker + " " + stop + " " + done;
  }
  test::PacketSettings settings;
  test::ScratchDir dir;
  // These initializers call dir.File, so dir must stay declared above them; likewise owner must
  // come before scope, which is built from it.
  std::string marker = dir.File("marker"), stop = dir.File("stop"), done = dir.File("done");
  QrPacket owner{"owner.zip"};
  QrMethodScope scope{owner, "Test"};
};

TEST_F(SpawnCommandTest, MissingProgramIsOneReportAndFailure) {
  // Drops lines logged earlier, so the searches below see only this command's.
  test::TakeLoggedLines();
  test::BoxRecorder boxes;
  EXPECT_FALSE(QrPacket::SpawnCommand("nimbrel-no-such-command arg", true, scope));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57362u);
  // Searching backwards from position 0 can match only at the start, so this compares the
  // beginning of the text and leaves what follows the blank line open.
  EXPECT_EQ(
      boxes.boxes()[0].text.rfind("Failed to run command nimbrel-no-such-command arg.\n\n", 0), 0u)
      << boxes.boxes()[0].text;
  const std::string log = test::TakeLoggedLines(true);
  EXPECT_NE(log.find("SpawnCommand: nimbrel-no-such-command arg"), std::string::npos) << log;
  EXPECT_NE(log.find("CreateProcess failed\n"), std::string::npos);
  EXPECT_EQ(log.find("CreateProcess succeeded"), std::string::npos);
}

TEST_F(SpawnCommandTest, WaitsUntilTheCommandHasEnded) {
  // With stop already there the command can end by itself. Finding done right after the call,
  // without polling, then proves that the call waited.
  test::WriteFileBytes(stop, "");
  ASSERT_TRUE(QrPacket::SpawnCommand(Linger(), true, scope));
  EXPECT_TRUE(os::FileExists(done));
}

TEST_F(SpawnCommandTest, ExitStatusOfTheCommandIsTheOutcome) {
  const std::string record = dir.File("record");
  QrCommandOutcome outcome;
  ASSERT_TRUE(QrPacket::SpawnCommand(
      test::TestCommandPath() + " pack " + record + " 5 " + dir.File("p"), true, scope, &outcome));
  EXPECT_EQ(outcome.state, QrCommandOutcome::State::kEnded);
  EXPECT_EQ(outcome.exitStatus, 5u);
  // The same outcome object is passed again, so the state has to change from kEnded to kNotWaited.
  ASSERT_TRUE(QrPacket::SpawnCommand(Linger(), false, scope, &outcome));
  EXPECT_EQ(outcome.state, QrCommandOutcome::State::kNotWaited);
  test::WriteFileBytes(stop, "");
  EXPECT_TRUE(test::WaitUntil([&] { return os::FileExists(done); }));
}

// The limit is a setting: each time it passes the user is asked; Cancel ends the command.
TEST_F(SpawnCommandTest, CommandThatDoesNotFinishIsAskedAboutAndStoppedOnCancel) {
  settings.SetInt("Command Wait Limit", 1);
  // Retry answers the first question and Cancel the second, hence exactly two boxes: waiting goes
  // on once, then the command is stopped.
  test::BoxRecorder boxes({win::kAnswerRetry, win::kAnswerCancel});
  QrCommandOutcome outcome;
  ASSERT_TRUE(QrPacket::SpawnCommand(Linger(), true, scope, &outcome));
  EXPECT_EQ(outcome.state, QrCommandOutcome::State::kStopped);
  ASSERT_EQ(boxes.boxes().size(), 2u);
  for (const test::RecordedBox& box : boxes.boxes()) {
    EXPECT_EQ(box.text, "The command " + Linger() + " has not finished. Keep waiting?");
    EXPECT_EQ(box.type, unsigned{win::kBoxRetryCancel | win::kBoxIconQuestion});
    EXPECT_EQ(box.help_id, 57432u);
  }
  EXPECT_TRUE(os::FileExists(marker));
  // Ended, it never sees the file that would have let it finish.
  test::WriteFileBytes(stop, "");
  EXPECT_FALSE(test::WaitUntil([&] { return os::FileExists(done); }, 2));
}

TEST_F(SpawnCommandTest, WithoutWaitingReturnsAtOnceAndTheCommandRunsOn) {
  ASSERT_TRUE(QrPacket::SpawnCommand(Linger(), false, scope));
  // This cannot race with the command: stop does not exist yet, so done cannot either.
  EXPECT_FALSE(os::FileExists(done));
  ASSERT_TRUE(test::WaitUntil([&] { return os::FileExists(marker); }));
  test::WriteFileBytes(stop, "");
  EXPECT_TRUE(test::WaitUntil([&] { return os::FileExists(done); }));
}

// End task on the program while it waits for a command: the command ends with it.
TEST_F(SpawnCommandTest, ACommandEndsWhenTheProgramThatWaitsForItIsKilled) {
  os::ProcessHandles program;
  // The helper program in its "spawn" mode runs the linger command in turn, which makes that a
  // grandchild of this test. The whole command is quoted as one argument because it contains
  // blanks.
  ASSERT_TRUE(os::StartProcess(
      test::TestCommandPath() + " spawn " + os::QuoteCommandArgument(Linger()), true, program));
  // Killing the program before its command has started would prove nothing, so marker is awaited
  // first.
  ASSERT_TRUE(test::WaitUntil([&] { return os::FileExists(marker); })) << "the command started";
  EXPECT_TRUE(os::EndProcess(program));
  os::CloseThreadHandle(program);
  os::CloseProcessHandle(program);
  // What the program's end brings about takes a moment; a command still running would then
  // see the stop file at once.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  test::WriteFileBytes(stop, "");
  EXPECT_FALSE(test::WaitUntil([&] { return os::FileExists(done); }, 2));
}

TEST_F(SpawnCommandTest, UnderWin32sNothingIsWaitedFor) {
  runningUnderWin32s = true;
  const bool started = QrPacket::SpawnCommand(Linger(), true, scope);
  // The flag is global, so it is reset before the assertion, which would otherwise leave the test
  // early with the flag still set for later tests.
  runningUnderWin32s = false;
  ASSERT_TRUE(started);
  EXPECT_FALSE(os::FileExists(done));
  test::WriteFileBytes(stop, "");
  EXPECT_TRUE(test::WaitUntil([&] { return os::FileExists(done); }));
}

// A clock that moves one second on every reading.
os::Seconds fake_now = 0;
// Returns the old value and then advances, so the growth of fake_now is the number of readings.
os::Seconds TickingClock() { return fake_now++; }

TEST(WaitForFinish, ExistingFileEndsBothLoopsAtOnce) {
  test::ScratchDir dir;
  const std::string path = dir.File("reply.zip");
  test::WriteFileBytes(path, "x");
  fake_now = 1000;
  const os::ClockFunction previous = os::SetClock(TickingClock);
  test::TakeLoggedLines();
  QrPacket::WaitForFinish(path);
  const std::string log = test::TakeLoggedLines();
  os::SetClock(previous);
  // Two starts and the two log lines read the clock; no loop had to look at it again.
  EXPECT_LE(fake_now, 1004);
  // The second search begins where the first message was found, so the order of the two log lines
  // is checked as well.
  const std::size_t waiting = log.find("WaitForFinish: " + path);
  ASSERT_NE(waiting, std::string::npos) << log;
  EXPECT_NE(log.find("Done waiting, go open " + path, waiting), std::string::npos) << log;
}

TEST(WaitForFinish, MissingFileGivesUpAfterFiveThenOneMinute) {
  test::ScratchDir dir;
  fake_now = 0;
  const os::ClockFunction previous = os::SetClock(TickingClock);
  test::BoxRecorder boxes;
  // The file is never created, so both loops run to their limits. The upper bound below leaves a
  // few readings for starts and log lines, and giving up must not show a box.
  QrPacket::WaitForFinish(dir.File("never"));
  os::SetClock(previous);
  // Each loop reads the clock once to start and once per test: 300 plus 60 seconds.
  EXPECT_GE(fake_now, 360);
  EXPECT_LE(fake_now, 366);
  EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
