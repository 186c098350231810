// Mail messages in rnews batch form and the outgoing reply packet they are packed into.
#include <gtest/gtest.h>

#include "framework/QRUTIL.h"
#include "framework/SOUP.h"
#include "platform/msgbox.h"
#include "platform/os/dirs.h"
#include "tests/core/packet_support.h"
#include "tests/support/box_recorder.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_dir.h"

namespace {

// Gives a test a temporary directory of its own, which the code under test is made to use, and a
// work directory for what must stay out of it, such as attachments and packets. The members are
// built before the constructor's body and go after the destructor's, so the packet is closed while
// the settings and both directories are still there.
class SoupTest : public testing::Test {
 protected:
  // The number is a global that outlives a test; without the zero, the names expected below would
  // depend on which tests ran before.
  SoupTest() { nextMessageNumber = 0; }
  // Also reached when no packet was created or the test has closed it already, so the call has to
  // accept both. A test that an ASSERT ends early leaves no packet to the next one this way.
  ~SoupTest() override { DestroyOutgoingPacket(); }

  std::string Temp(const std::string& name) const { return temp_dir.File(name); }
  std::string Bytes(const std::string& name) const { return test::ReadFileBytes(Temp(name)); }

  test::PacketSettings settings;
  test::ScratchDir temp_dir;
  test::ScratchDir work;
  // Declared after temp_dir because it is built from its path; being destroyed in reverse order,
  // the override ends before the directory goes.
  test::TempDirOverride temp{temp_dir.path()};
};

// The expected file: the batch line with the count of everything after it.
std::string Batch(const std::string& rest) {
  // The batch line itself is outside the count. With no headers filled in and no body, the rest is
  // 5 + 5 + 10 + 1 bytes, so the line reads "#! rnews 21".
  return "#! rnews " + std::to_string(rest.size()) + "\n" + rest;
}

TEST_F(SoupTest, MessageFilesAreNumberedFromZeroInTheTemporaryDirectory) {
  {
    QrSoupMessageMail first;
    EXPECT_EQ(first.pathStem, Temp("00000000"));
  }
  {
    QrSoupMessageMail second;
    EXPECT_EQ(second.pathStem, Temp("00000001"));
  }
  EXPECT_TRUE(os::FileExists(Temp("00000000.MSG")));
  EXPECT_TRUE(os::FileExists(Temp("00000001.MSG")));
}

TEST_F(SoupTest, TheBatchLineCountsEveryByteAfterIt) {
  {
    // The inner scope ends the message before its file is read: the count stands in front of the
    // text, so the file can be compared once the message is finished.
    QrSoupMessageMail message;
    message.SetTo("bugs@example.org");
    message.SetCc("ann@example.org");
    message.SetSubject("Problem report");
    message.AddLine("abc", true);
  }
  // The count here is 70: 21 for To, 20 for Cc, 24 for Subject, 1 for the blank line and 4 for the
  // body with its line feed.
  EXPECT_EQ(Bytes("00000000.MSG"),
            Batch("To: bugs@example.org\nCc: ann@example.org\nSubject: Problem report\n\nabc\n"));
  {
    QrSoupMessageMail without_cc;
    without_cc.SetTo("bugs@example.org");
    without_cc.SetSubject("Problem report");
    without_cc.AddLine("abc", true);
  }
  EXPECT_EQ(Bytes("00000001.MSG"),
            Batch("To: bugs@example.org\nCc: \nSubject: Problem report\n\nabc\n"));
  { QrSoupMessageMail empty; }
  EXPECT_EQ(Bytes("00000002.MSG"), Batch("To: \nCc: \nSubject: \n\n"));
}

TEST_F(SoupTest, CarriageReturnsAreDroppedFromLines) {
  // The length of 7 is given because the text holds a NUL, where a plain literal would end. The c
  // after the NUL is lost along with the carriage returns.
  EXPECT_EQ(StripCarriageReturns(std::string("a\r\nb\r\0c", 7)), "a\nb");
  QrSoupMessageMail message;
  // The headers may have been counted already, so the test looks at the growth alone: "a\nb\n" and
  // "tail" are 4 bytes apiece, and the dropped carriage return is not counted.
  const std::int32_t before = message.byteCount;
  message.AddLine("a\r\nb", true);
  message.AddLine("tail", false);
  // The flag decides whether a line feed is added at the end; with false the text is kept open, as
  // a piece of a longer line needs.
  EXPECT_EQ(message.bodyLines, (std::vector<std::string>{"a\nb\n", "tail"}));
  EXPECT_EQ(message.byteCount, before + 8);
}

TEST_F(SoupTest, AppendedFilesArriveWithLineFeedsInPiecesOfAtMost127) {
  // With its line feed the long line is 301 bytes. Two pieces hold 254 at most, so it has to be
  // split into three or more, and the file must show it joined again without a break.
  const std::string long_line(300, 'x');
  test::WriteFileBytes(work.File("QrLog.txt"), "first\r\n" + long_line + "\r\nlast");
  {
    QrSoupMessageMail message;
    message.AddLine("Report", true);
    message.AppendFile(work.File("QrLog.txt"));
    for (const std::string& piece : message.bodyLines) EXPECT_LE(piece.size(), 127u);
    EXPECT_GT(message.bodyLines.size(), 4u);
  }
  // The attachment's last line has no line end and gets none, so the message ends in "last" and
  // the count stays exact.
  EXPECT_EQ(Bytes("00000000.MSG"),
            Batch("To: \nCc: \nSubject: \n\nReport\nfirst\n" + long_line + "\nlast"));
}

TEST_F(SoupTest, MissingAttachmentIsReportedAndTheMessageStillWritten) {
  test::BoxRecorder boxes;
  {
    QrSoupMessageMail message;
    message.AddLine("Report", true);
    message.AppendFile(work.File("absent.txt"));
  }
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57415u);
  // Searching backwards from position 0 can match at the very start or not at all, so this tests a
  // prefix and leaves the rest of the message open.
  EXPECT_EQ(boxes.boxes()[0].text.rfind("Could not open file " + work.File("absent.txt"), 0), 0u);
  EXPECT_EQ(Bytes("00000000.MSG"), Batch("To: \nCc: \nSubject: \n\nReport\n"));
}

TEST_F(SoupTest, MessageThatCannotBeCreatedIsStillListedAndPacked) {
  const std::string record = work.File("record.txt");
  settings.Set("Pack Command", test::TestCommandPath() + " pack " + record + " 0");
  settings.Set("Reply File", work.File("reply.zip"));
  // The packet is created while the temporary directory is still good; just the message below
  // meets the directory that does not exist.
  CreateOutgoingPacket();
  const std::string missing = temp_dir.File("missing");
  const std::string stem = os::JoinPath(missing, "00000000");
  {
    // Ends with this block, so the index is written to the fixture's directory again and Bytes can
    // find it below.
    test::TempDirOverride elsewhere(missing);
    test::BoxRecorder boxes;
    { QrSoupMessageMail message; }
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].help_id, 57416u);
    EXPECT_EQ(boxes.boxes()[0].text.rfind("Could not create message file " + stem + ".MSG.\n\n", 0),
              0u);
  }
  // The packet keeps the full path without the extension. The pack command gets it with .MSG
  // added, the index just the bare number.
  EXPECT_EQ(theOutgoingPacket->files, std::vector<std::string>{stem});
  test::BoxRecorder notice;
  DestroyOutgoingPacket();
  EXPECT_EQ(Bytes("REPLIES"), "00000000\tmail\tun\t1\n");
  ASSERT_EQ(test::ReadLines(record).size(), 4u);
  EXPECT_EQ(test::ReadLines(record)[2], stem + ".MSG");
  EXPECT_EQ(notice.boxes().size(), 1u) << "the packet was made, so the notice names it";
}

TEST_F(SoupTest, MessageWithoutAnOutgoingPacketIsWrittenOnly) {
  { QrSoupMessageMail message; }
  EXPECT_TRUE(os::FileExists(Temp("00000000.MSG")));
}

TEST_F(SoupTest, ARunWithoutMessagesLeavesNothingAtClose) {
  // A command that cannot be started would show itself if packing were tried, so the absence of
  // boxes below means that an empty packet is dropped before that.
  settings.Set("Pack Command", "nimbrel-no-such-command");
  CreateOutgoingPacket();
  test::BoxRecorder boxes;
  DestroyOutgoingPacket();
  EXPECT_EQ(theOutgoingPacket, nullptr);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_FALSE(os::FileExists(Temp("REPLIES")));
}

TEST_F(SoupTest, RealArchiverBuildsTheReplyPacketAtClose) {
  const std::string reply = work.File("reply.zip");
  settings.Set("Pack Command", test::ArchiverPath() + " a -tzip");
  settings.Set("Reply File", reply);
  CreateOutgoingPacket();
  // The message lives for one turn of the loop, so the first is finished before the second takes
  // its number.
  for (const char* text : {"first", "second"}) {
    QrSoupMessageMail message;
    message.SetTo("bugs@example.org");
    message.AddLine(text, true);
  }
  // Empties the log, so that what is searched below was logged by the close and not by the setup.
  test::TakeLoggedLines();
  test::BoxRecorder boxes;
  DestroyOutgoingPacket();

  EXPECT_EQ(Bytes("REPLIES"), "00000000\tmail\tun\t1\n00000001\tmail\tun\t1\n");
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text,
            "You have created outgoing messages.\nPlease upload and send the file\n " + reply);
  EXPECT_EQ(boxes.boxes()[0].type, unsigned{win::kBoxOk | win::kBoxIconInformation});
  EXPECT_EQ(boxes.boxes()[0].help_id, 57424u);
  // The order is part of the contract: the packet, then the messages as they were made, then the
  // index.
  const std::string command = test::ArchiverPath() + " a -tzip " + reply + " " +
                              Temp("00000000.MSG") + " " + Temp("00000001.MSG") + " " +
                              Temp("REPLIES");
  const std::string log = test::TakeLoggedLines(true);
  EXPECT_NE(log.find("SpawnCommand: " + command), std::string::npos) << log;
  const std::size_t tracked = log.find("QrSoupPacketOutgoing #");
  ASSERT_NE(tracked, std::string::npos) << log;
  // The search starts at the packet's own entry, so an earlier object's end cannot satisfy it.
  EXPECT_NE(log.find(" destroyed", tracked), std::string::npos) << log;

  // Packing is waited for, so the packet is complete when the notice shows.
  const std::vector<std::string> members = {"00000000.MSG", "00000001.MSG", "REPLIES"};
  EXPECT_EQ(test::ZipMemberNames(test::ReadFileBytes(reply)), members);
}

// A relative reply file goes beside the latest summary, wherever the current directory is
// (the Open dialog moves it about), or in the home directory before any summary was opened.
TEST_F(SoupTest, ARelativeReplyFileGoesBesideTheLatestSummaryAndTheNoticeGivesItsFullPath) {
  const std::string record = work.File("record.txt");
  settings.Set("Pack Command", test::TestCommandPath() + " pack " + record + " 0");
  test::ScratchDir elsewhere;
  const std::string in_sub = os::JoinPath("sub", "answers.zip");
  // An empty setting stands for reply.zip, and an empty folder for no summary opened yet. The home
  // directory is joined without a separator, so its path has to end in one.
  const struct {
    const char* setting;
    std::string summary_folder;
    std::string packet;
  } cases[] = {
      {"", work.path(), work.File("reply.zip")},
      {"reply.zip", work.path(), work.File("reply.zip")},
      {in_sub.c_str(), work.path(), os::JoinPath(work.File("sub"), "answers.zip")},
      {"", "", test::TestHomeDirectory() + "reply.zip"},
  };
  ASSERT_TRUE(os::CreateDir(work.File("sub")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting + std::string(" in ") + c.summary_folder);
    settings.Set("Reply File", c.setting);
    latestSummaryFolder = c.summary_folder;
    // The constructor's zero covers the first case alone; without this the second would write
    // 00000001.MSG and the record would not match.
    nextMessageNumber = 0;
    CreateOutgoingPacket();
    { QrSoupMessageMail message; }
    test::BoxRecorder boxes;
    {
      // The current directory is elsewhere just while packing, so a path left relative would put
      // the packet there and fail the check below.
      QrDirectoryGuard moved_away(elsewhere.path());
      DestroyOutgoingPacket();
    }
    EXPECT_TRUE(os::FileExists(c.packet));
    // The first two cases expect the same path; a packet left behind would let the second pass
    // without writing its own.
    os::RemoveFile(c.packet);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{
                                 "You have created outgoing messages.\nPlease upload and send the "
                                 "file\n " +
                                 c.packet});
    // The packet is at index 1, the messages follow from index 2 and the index file comes last,
    // which makes four lines for one message.
    ASSERT_EQ(test::ReadLines(record).size(), 4u);
    EXPECT_EQ(test::ReadLines(record)[1], c.packet);
    EXPECT_EQ(test::ReadLines(record)[2], Temp("00000000.MSG"));
    EXPECT_EQ(test::ReadLines(record)[3], Temp("REPLIES"));
  }
  // A global as well; cleared so that later tests start as if no summary had been opened.
  latestSummaryFolder.clear();
}

TEST_F(SoupTest, NoticeThatCannotBeShownIsAnAssertion) {
  settings.Set("Pack Command", test::TestCommandPath() + " pack " + work.File("record.txt") + " 0");
  settings.Set("Reply File", work.File("reply.zip"));
  CreateOutgoingPacket();
  { QrSoupMessageMail message; }
  // The answers are used in order: the notice gets none, as if it could not be shown, and the
  // assertion box that follows gets Ignore, so the run goes on.
  test::BoxRecorder boxes({win::kAnswerNone, win::kAnswerIgnore});
  DestroyOutgoingPacket();
  ASSERT_EQ(boxes.boxes().size(), 2u);
  // The text holds the asserted expression and its place in the source, so an edit that moves or
  // rewords that call in framework/SOUP.cpp has to be followed here.
  EXPECT_EQ(boxes.boxes()[1].text.rfind("Assertion \"AfxMessageBox(message, 0x00000000L | "
                                        "0x00000040L, 57424)\" failed in file "
                                        "\"framework/SOUP.cpp\" at line 144",
                                        0),
            0u)
      << boxes.boxes()[1].text;
}

TEST_F(SoupTest, FailedReplyPackKeepsTheEarlierReplyPacketAndShowsNoNotice) {
  const std::string reply = work.File("reply.zip");
  const std::string command = test::ArchiverPath() + " a -tzip -no-such-option";
  settings.Set("Pack Command", command);
  settings.Set("Reply File", reply);
  // Stands in the packet's place with bytes no archiver would write, so that any overwriting or
  // removal by the failed pack shows.
  test::WriteFileBytes(reply, "earlier reply packet");
  CreateOutgoingPacket();
  { QrSoupMessageMail message; }
  test::BoxRecorder boxes;
  DestroyOutgoingPacket();
  // One box in all: the failure's own, with no notice asking the user to send a packet that was
  // not made.
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57430u);
  EXPECT_EQ(boxes.boxes()[0].text, "The command " + command + " " + reply + " " +
                                       Temp("00000000.MSG") + " " + Temp("REPLIES") +
                                       " failed with exit status 7.");
  EXPECT_EQ(test::ReadFileBytes(reply), "earlier reply packet");
}

TEST_F(SoupTest, IndexThatCannotBeCreatedStopsThePacking) {
  const std::string record = work.File("record.txt");
  settings.Set("Pack Command", test::TestCommandPath() + " record " + record);
  CreateOutgoingPacket();
  { QrSoupMessageMail message; }
  const std::string missing = temp_dir.File("missing");
  // Set after the message is finished, so its file is in the good directory and the index alone
  // cannot be created.
  test::TempDirOverride elsewhere(missing);
  test::BoxRecorder boxes;
  DestroyOutgoingPacket();
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57414u);
  EXPECT_EQ(boxes.boxes()[0].text.rfind(
                "Could not create reply packet index " + os::JoinPath(missing, "REPLIES"), 0),
            0u);
  // The command would have written this file had it run, so its absence shows that packing stopped
  // at the index.
  EXPECT_FALSE(os::FileExists(record));
}

}  // namespace
