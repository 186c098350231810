// A feedback report's texts, its mail into the reply packet and its saved file.
#include <gtest/gtest.h>

#include "framework/QRUTIL.h"
#include "framework/SOUP.h"
#include "framework/SUBMIT.h"
#include "platform/os/dirs.h"
#include "platform/os/settings.h"
#include "resources/messages.h"
#include "tests/core/packet_support.h"
#include "tests/support/box_recorder.h"
#include "tests/support/scratch_dir.h"

namespace {

// A form as a user fills it: the address and the description as edit controls give them.
// A text with "\n" line breaks as a text file holds it.
std::string WithCrLf(const std::string& text) {
  std::string result;
  // "a\nb" becomes "a\r\nb". The text must hold bare line feeds, since a "\r\n" already in it
  // would become "\r\r\n". Both arms build a string because the conditional needs one type.
  for (char c : text) result += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return result;
}

// The address has three lines, and the description a blank line and a tab, so each delivery has to
// show what it does with breaks inside a field. Tests change their own copy.
QrSubmitReport FilledReport() {
  QrSubmitReport report;
  report.name = "Ada Byron";
  report.address = "12 Mill Lane\r\nLittle Hampton\r\nEX4 7QT";
  report.email = "ada@example.org";
  report.phone = "+44 20 7946 0000";
  report.description = "The list is empty.\r\n\r\nAfter opening\tsummary.zip.";
  report.severity = MODERATE;
  report.include_log = false;
  return report;
}

class SubmitTest : public testing::Test {
 protected:
  SubmitTest() {
    // Message numbers go on from one mail to the next, so each test starts again at 0 and can name
    // the files it expects. A summary path left by another test would be attached to a report that
    // asks for one.
    nextMessageNumber = 0;
    currentSummaryFile.clear();
  }
  ~SubmitTest() override { currentSummaryFile.clear(); }

  // Gives the bytes of a mailed message: number 1 is read from 00000001.MSG in the temporary
  // directory. Eight digits, the extension and the closing null take 13 of the 16 characters.
  std::string Message(int number) const {
    char name[16];
    std::snprintf(name, sizeof name, "%08d.MSG", number);
    return test::ReadFileBytes(temp_dir.File(name));
  }

  test::PacketSettings settings;
  test::ScratchDir temp_dir;
  test::ScratchDir work;
  // Must stay below temp_dir: members are built in the order they are declared, and this one takes
  // the path of that directory. They are destroyed in reverse, so the override ends first.
  test::TempDirOverride temp{temp_dir.path()};
};

// A text with n breaks gives n + 1 lines. A break at the end therefore adds an empty last line,
// and an empty text is one empty line, not none.
TEST(SubmitText, MultiLineFieldsSplitIntoTheirLines) {
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {""}},
      {"one", {"one"}},
      {"one\r\ntwo", {"one", "two"}},
      {"one\r\n", {"one", ""}},
      {"\r\n\r\n", {"", "", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(QrFieldLines(c.text), c.lines) << c.text;
}

TEST(SubmitText, SeverityWordsAndPrintErrors) {
  EXPECT_STREQ(QrSeverityWord(SEVERE), "High");
  EXPECT_STREQ(QrSeverityWord(MODERATE), "Medium");
  EXPECT_STREQ(QrSeverityWord(LOW), "Low");
  EXPECT_STREQ(QrSeverityWord(SUGGESTION), "Suggestion");
  EXPECT_EQ(QrSeverityWord(4), nullptr);
  const std::pair<int, unsigned> errors[] = {{-1, 57372}, {-2, 57373}, {-3, 57374},
                                             {-4, 57375}, {-5, 57376}, {-6, 57377}};
  // The message number is 57371 minus the error value: -1 gives 57372 and -6 gives 57377.
  for (const auto& [value, message] : errors) EXPECT_EQ(QrPrintErrorMessage(value), message);
}

// The mail lines keep the CR LF inside a field. The saved text uses bare line feeds and puts the
// labels of the address and the description on lines of their own. The print lines hold one line
// of text each.
TEST(SubmitText, TheThreeDeliveriesCarryTheSameReport) {
  const QrSubmitReport report = FilledReport();
  EXPECT_EQ(QrMailBodyLines(report),
            (std::vector<std::string>{
                "Name: Ada Byron", "Address: 12 Mill Lane\r\nLittle Hampton\r\nEX4 7QT",
                "E-mail: ada@example.org", "Phone: +44 20 7946 0000", "Severity: Medium",
                "Description: The list is empty.\r\n\r\nAfter "
                "opening\tsummary.zip."}));
  EXPECT_EQ(QrSaveBodyText(report),
            "Name: Ada Byron\nAddress:\n12 Mill Lane\nLittle Hampton\nEX4 7QT\n"
            "E-mail: ada@example.org\nPhone: +44 20 7946 0000\nSeverity: Medium\n\n"
            "Description:\nThe list is empty.\n\nAfter opening\tsummary.zip.\n");

  test::IsolatedSettings store;
  std::vector<std::string> printed;
  // Packs a print line into one string: a mark for the indent, the steps, then the text.
  // ">>2Exampleton EX1 2AB" has 2 indents and 2 steps. Where the text itself begins with a digit,
  // the expected literal is split in two to keep the steps apart from it.
  for (const QrPrintLine& line : QrPrintBodyLines(report))
    printed.push_back(std::string(line.indents == 2 ? ">>" : ">") + std::to_string(line.steps) +
                      line.text);
  EXPECT_EQ(printed,
            (std::vector<std::string>{">2Please mail this report to:", ">>1Qorvath Software",
                                      ">>1"
                                      "1 Example Street",
                                      ">>2Exampleton EX1 2AB", ">1Name: Ada Byron", ">1Address: ",
                                      ">1"
                                      "12 Mill Lane",
                                      ">1Little Hampton", ">1EX4 7QT", ">1E-mail: ada@example.org",
                                      ">1Phone: +44 20 7946 0000", ">2Severity: Medium",
                                      ">1Description:", ">1The list is empty.", ">1",
                                      ">1After opening\tsummary.zip.", ">1"}));
  // The line feed at the end is dropped, while the tab stays in the text and is flagged.
  const QrPrintLine piece = QrPrintAttachmentLine("a\tb\n");
  EXPECT_EQ(piece.text, "a\tb");
  EXPECT_TRUE(piece.tabbed);
}

TEST(SubmitText, AnUnknownSeverityIsReportedAndLeavesItsLineOut) {
  QrSubmitReport report = FilledReport();
  report.severity = 7;
  test::BoxRecorder boxes;
  // The saved text keeps the label but loses the word and the blank line after it. The position is
  // compared with that in a good report, which does contain the label, so a failed find cannot
  // pass.
  EXPECT_EQ(QrSaveBodyText(report).find("Severity: \nDescription:\n"),
            QrSaveBodyText(FilledReport()).find("Severity: "));
  for (const std::string& line : QrMailBodyLines(report))
    EXPECT_EQ(line.rfind("Severity", 0), std::string::npos);
  // One box comes from the saved text and one from the mail lines; the good report used for
  // comparison adds none.
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57347u);
  EXPECT_EQ(
      boxes.boxes()[0].text.rfind("Assertion \"0\" failed in file \"framework/SUBMIT.cpp\"", 0),
      0u);
}

TEST(SubmitSettings, RecipientAndPostalAddressComeFromTheFeedbackSection) {
  test::IsolatedSettings store;
  EXPECT_EQ(QrFeedbackRecipient(), "nimbrel-feedback@example.com");
  os::WriteSettingString("Feedback", "Recipient", "support@example.net");
  // Replaces the second line alone; the first and third still come from the defaults.
  os::WriteSettingString("Feedback", "Postal Address 2", "PO Box 7");
  EXPECT_EQ(QrFeedbackRecipient(), "support@example.net");
  EXPECT_EQ(QrFeedbackPostalAddress(),
            (std::vector<std::string>{"Qorvath Software", "PO Box 7", "Exampleton EX1 2AB"}));
}

TEST_F(SubmitTest, SavedFileReadsBackAsTypedAndIsReplacedEachTime) {
  const std::string path = work.File("QrSubmit.txt");
  // The old file is far longer than the report, so any of its bytes left behind would show in the
  // comparison.
  test::WriteFileBytes(path, std::string(5000, 'o'));
  ASSERT_TRUE(QrSaveReport(FilledReport(), path));
  const std::string first = test::ReadFileBytes(path);
  EXPECT_EQ(first,
            "Name: Ada Byron\r\nAddress:\r\n12 Mill Lane\r\nLittle Hampton\r\nEX4 7QT\r\n"
            "E-mail: ada@example.org\r\nPhone: +44 20 7946 0000\r\nSeverity: Medium\r\n\r\n"
            "Description:\r\nThe list is empty.\r\n\r\nAfter opening\tsummary.zip.\r\n");
  QrSubmitReport shorter = FilledReport();
  shorter.description = "Fixed.";
  ASSERT_TRUE(QrSaveReport(shorter, path));
  const std::string second = test::ReadFileBytes(path);
  // The last 22 characters are 14 for the label line and 8 for "Fixed." with its line end. A tail
  // left from the longer first save would push them out of place.
  EXPECT_EQ(second.substr(second.size() - 22), "Description:\r\nFixed.\r\n");
}

TEST_F(SubmitTest, SavedFileCarriesTheLogThenTheSummaryUnchanged) {
  const std::string summary = work.File("SUMMARY");
  // The summary begins with a blank line and has a line of over 1100 characters, so a copy that
  // trimmed or broke lines would differ.
  const std::string summary_bytes = "\r\n*** comp.misc\r\n1:" + std::string(1100, 's') + "\r\n";
  test::WriteFileBytes(summary, summary_bytes);
  currentSummaryFile = summary;
  QrSubmitReport report = FilledReport();
  report.include_log = true;
  report.include_summary = true;
  AddMessage(std::string(200, 'L'));
  const std::string path = work.File("QrSubmit.txt");
  ASSERT_TRUE(QrSaveReport(report, path));
  const std::string saved = test::ReadFileBytes(path);
  // Read after the save, because the save itself writes the log that it attaches.
  const std::string log = test::ReadFileBytes(GetHomeDirectory() + "QrLog.txt");
  ASSERT_FALSE(log.empty()) << "the log is written before it is attached";
  EXPECT_NE(log.find("\r\n" + std::string(200, 'L') + "\r\n"), std::string::npos);
  EXPECT_NE(log.find("Elapsed time "), std::string::npos);
  EXPECT_EQ(saved, WithCrLf(QrSaveBodyText(report)) + log + summary_bytes);
}

TEST_F(SubmitTest, FileThatCannotBeCreatedIsReportedWithItsPath) {
  test::BoxRecorder boxes;
  // The directory in this path does not exist, so creating the file fails before anything is
  // written.
  const std::string path = os::JoinPath(work.File("no-such-home"), "QrSubmit.txt");
  EXPECT_FALSE(QrSaveReport(FilledReport(), path));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57418u);
  EXPECT_EQ(boxes.boxes()[0].text.rfind("Could not create submission message " + path + ".\n\n", 0),
            0u);
}

// A full volume: the test run mounts a small one and names it in NIMBREL_SMALL_VOLUME.
TEST_F(SubmitTest, AReportThatCannotBeWrittenWholeIsAFailedSave) {
  const std::string volume = test::SmallVolumePath();
  if (volume.empty()) GTEST_SKIP() << "no small volume was mounted for this run (needs root)";
  const std::string filler = os::JoinPath(volume, "filler");
  const std::string path = os::JoinPath(volume, "QrSubmit.txt");
  // A summary of 200 KB: its pieces fill the write buffer more than once.
  currentSummaryFile = work.File("SUMMARY");
  test::WriteFileBytes(currentSummaryFile, std::string(200 * 1024, 's'));
  QrSubmitReport with_summary = FilledReport();
  with_summary.include_summary = true;
  for (const QrSubmitReport& report : {FilledReport(), with_summary}) {
    SCOPED_TRACE(report.include_summary ? "with the summary" : "the body alone");
    if (!test::FillVolume(filler)) GTEST_SKIP() << volume << " is no small volume";
    test::BoxRecorder boxes;
    EXPECT_FALSE(QrSaveReport(report, path));
    // Both files go before the checks: a failed ASSERT leaves the test at once, and the next
    // report needs the volume empty before it is filled again.
    os::RemoveFile(filler);
    os::RemoveFile(path);
    ASSERT_FALSE(boxes.boxes().empty());
    // The point of failure depends on size. The short body fails only when the file is closed,
    // while the 200 KB summary already fails in a write. The first box is the one compared; others
    // may follow, but each must name the path.
    const unsigned last = report.include_summary ? MSG_CANNOT_WRITE_STRING : MSG_CANNOT_CLOSE_FILE;
    EXPECT_EQ(boxes.boxes().front().help_id, last) << boxes.boxes().front().text;
    for (const test::RecordedBox& box : boxes.boxes())
      EXPECT_NE(box.text.find(path), std::string::npos) << box.text;
  }
}

TEST_F(SubmitTest, MissingAttachmentsAreReportedAndSkipped) {
  test::BoxRecorder boxes;
  currentSummaryFile = work.File("gone-summary");
  QrSubmitReport report = FilledReport();
  report.include_summary = true;
  const std::string path = work.File("QrSubmit.txt");
  // A missing summary does not fail the save: one box names it, and the file holds the body alone.
  ASSERT_TRUE(QrSaveReport(report, path));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57415u);
  EXPECT_NE(boxes.boxes()[0].text.find(currentSummaryFile), std::string::npos);
  EXPECT_EQ(test::ReadFileBytes(path), WithCrLf(QrSaveBodyText(report)));
}

TEST_F(SubmitTest, MailGoesToTheRecipientWithACopyToTheUser) {
  CreateOutgoingPacket();
  QrSubmitReport report = FilledReport();
  QrMailReport(report);
  report.email.clear();
  report.severity = SUGGESTION;
  report.include_summary = true;  // but no summary was read in this run
  QrMailReport(report);
  ASSERT_NE(theOutgoingPacket, nullptr);
  // The packet lists each message by its path without the .MSG extension, in the order mailed.
  EXPECT_EQ(theOutgoingPacket->files,
            (std::vector<std::string>{temp_dir.File("00000000"), temp_dir.File("00000001")}));
  const std::string body =
      "Name: Ada Byron\nAddress: 12 Mill Lane\nLittle Hampton\nEX4 7QT\n"
      "E-mail: ada@example.org\nPhone: +44 20 7946 0000\nSeverity: Medium\n"
      "Description: The list is empty.\n\nAfter opening\tsummary.zip.\n";
  const std::string with_cc =
      "To: nimbrel-feedback@example.com\nCc: ada@example.org\n"
      "Subject: Feedback report for Nimbrel 1.0\n\n" +
      body;
  // The number in the first line counts the bytes after that line, with line ends as single line
  // feeds.
  EXPECT_EQ(Message(0), "#! rnews " + std::to_string(with_cc.size()) + "\n" + with_cc);
  std::string without_cc =
      "To: nimbrel-feedback@example.com\nCc: \n"
      "Subject: Feedback report for Nimbrel 1.0\n\n" +
      body;
  // The lengths 23 and 16 cover label and value together. Searching with the label leaves the Cc
  // line alone, which has no address here but is still written. The second message is 26 bytes
  // shorter: 30 for the address left out twice, less 4 for the longer severity word.
  without_cc.replace(without_cc.find("E-mail: ada@example.org"), 23, "E-mail: ");
  without_cc.replace(without_cc.find("Severity: Medium"), 16, "Severity: Suggestion");
  EXPECT_EQ(Message(1), "#! rnews " + std::to_string(without_cc.size()) + "\n" + without_cc);
  // Packing at the end is the reply packet's business, tested with it.
  theOutgoingPacket->files.clear();
  DestroyOutgoingPacket();
}

TEST_F(SubmitTest, MailCarriesTheLogWrittenNowAndTheLatestSummary) {
  const std::string summary = work.File("SUMMARY");
  test::WriteFileBytes(summary, "\r\n*** alt.test\r\n7:Test\r\n");
  currentSummaryFile = summary;
  QrSubmitReport report = FilledReport();
  report.include_log = true;
  report.include_summary = true;
  QrMailReport(report);
  const std::string message = Message(0);
  std::string log = test::ReadFileBytes(GetHomeDirectory() + "QrLog.txt");
  // The log file has CR LF line ends and the message bare line feeds, so the log can be found in
  // it only without its CRs.
  std::erase(log, '\r');
  ASSERT_FALSE(log.empty());
  const std::size_t log_at = message.find(log);
  ASSERT_NE(log_at, std::string::npos);
  // Nothing but the summary follows the log, again with bare line feeds.
  EXPECT_EQ(message.substr(log_at + log.size()), "\n*** alt.test\n7:Test\n");
  // The log closes with the sections written at that moment: memory, object counts, times.
  EXPECT_NE(log.find("# obj\tClass name\n"), std::string::npos);
  // A failed rfind gives the largest value there is, which would pass the order check below, so
  // the text must first be shown to be present.
  EXPECT_EQ(log.rfind("\tElapsed time ") < log.size(), true);
  EXPECT_GT(log.rfind("\tElapsed time "), log.rfind("# obj\tClass name\n"));
}

}  // namespace
