// Assertion and error reports: their texts, their boxes and the answers to them.
#include <gtest/gtest.h>

#include "framework/ASSERT.h"
#include "framework/QRLOG.h"
#include "platform/msgbox.h"
#include "platform/strings.h"
#include "tests/support/box_recorder.h"
#include "tests/support/log_capture.h"
#include "resources/messages.h"

namespace {

// One row of the table below. The array behind values lives as long as its row because the rows
// are brace-initialised in place; a copy kept after the table is gone would dangle.
struct SubstituteCase {
  const char* name;
  std::string message_template;
  std::initializer_list<const char*> values;
  std::string expected;
};

// Two gaps are told apart: a placeholder without a value becomes a question mark, while a null
// value counts as given and leaves nothing, so "[%1]" becomes "[]".
TEST(Substitute, FillsPlaceholdersAsTheTableSays) {
  // 251 + 5 makes 256 characters, one over the limit. The cut drops the 1, and the lone % that is
  // left is no placeholder and stays.
  const std::string long_template = std::string(251, 'x') + "abc%1";
  const SubstituteCase cases[] = {
      {"one value", "Could not open %1.", {"a.txt"}, "Could not open a.txt."},
      {"two values", "%2 then %1", {"one", "two"}, "two then one"},
      {"missing value", "A %1 B %2", {"x"}, "A x B ?"},
      {"no values", "A %1 B", {}, "A ? B"},
      {"absent value", "[%1]", {nullptr}, "[]"},
      {"percent not before a digit", "100% %0 %a %", {"v"}, "100% %0 %a %"},
      {"ninth placeholder", "%9", {"1", "2", "3", "4", "5", "6", "7", "8", "nine"}, "nine"},
      {"repeated placeholder", "%1%1", {"ab"}, "abab"},
      {"template cut at 255 before substitution",
       long_template,
       {"VALUE"},
       std::string(251, 'x') + "abc%"},
  };
  for (const SubstituteCase& c : cases)
    EXPECT_EQ(QrSubstitute(c.message_template, c.values), c.expected) << c.name;
}

TEST(MessageTable, LoadsTextsByNumber) {
  EXPECT_EQ(win::LoadStringResource(57347), "Assertion \"%1\" failed in file \"%2\" at line ");
  EXPECT_EQ(win::LoadStringResource(57358),
            "Available memory is running low.\nPlease close any unneeded windows and dialog\n"
            "boxes before proceeding.");
  EXPECT_EQ(win::LoadStringResource(57424),
            "You have created outgoing messages.\nPlease upload and send the file\n %1");
  EXPECT_EQ(win::LoadStringResource(57409), "New Threads");
  EXPECT_EQ(win::LoadStringResource(12345), "");
}

class ReportTest : public testing::Test {
 protected:
  // Several tests compare the whole log with an exact text, so lines left by an earlier test have
  // to be taken out first.
  void SetUp() override { test::TakeLoggedLines(); }
};

TEST_F(ReportTest, ErrorWithoutSystemCodeFillsArgumentAndMarksMissingValue) {
  test::BoxRecorder boxes;
  // With a system code of 0 no system text is added. The message number doubles as the help id of
  // the box.
  QrReportError(0, 57356, "C:\\news\\summary.zip");
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Could not open packet ?.\n\nC:\\news\\summary.zip");
  EXPECT_EQ(boxes.boxes()[0].type, win::kBoxOk | win::kBoxIconExclamation);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57356u);
  EXPECT_EQ(test::TakeLoggedLines(), "Could not open packet ?.\n\nC:\\news\\summary.zip\n");
}

TEST_F(ReportTest, FixedMessageKeepsItsPlaceholders) {
  test::BoxRecorder boxes;
  // With neither a system code nor an argument the %1 stays as it is; the same number is filled
  // once an argument comes with it, as with "x.zip" below.
  QrReportError(0, 57425);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"%1 is not a ZIP file."});
}

TEST_F(ReportTest, SystemErrorFillsTheSystemTextAndTheArgument) {
  std::string system_text;
  os::ErrorCode lookup_error = 0;
  // ERROR_FILE_NOT_FOUND on Win32, ENOENT on POSIX: both 2, both with a text.
  ASSERT_TRUE(os::SystemErrorText(2, false, system_text, lookup_error));
  test::BoxRecorder boxes;
  QrReportError(2, 57357, "a.txt");
  // No argument again, but here there is a system code and the text is substituted, so the gap
  // shows as a question mark.
  QrReportError(2, 57407);
  EXPECT_EQ(boxes.texts(),
            (std::vector<std::string>{"Could not read file a.txt.\n\n" + system_text,
                                      "Ran out of space adding ? to listbox.\n\n" + system_text}));
}

TEST_F(ReportTest, CodeWithoutTextUsesTheFallbackInFull) {
  std::string ignored;
  os::ErrorCode lookup_error = 0;
  // Makes sure the fallback is really taken, and collects the error of the failed lookup, which
  // the end of the expected text quotes.
  ASSERT_FALSE(os::SystemErrorText(os::kNoErrorCode, false, ignored, lookup_error));
  test::BoxRecorder boxes;
  QrReportError(os::kNoErrorCode, 57359, "C:\\x");
  EXPECT_EQ(boxes.texts(),
            std::vector<std::string>{"Could not close file C:\\x.\n\nCould not retrieve error "
                                     "message -1.\nFormatMessage error is " +
                                     std::to_string(static_cast<int>(lookup_error)) + "."});
}

TEST_F(ReportTest, ErrorBoxThatCannotBeShownBecomesAnAssertion) {
  // Two answers are needed: the first fails the error box, the second fails the box of the
  // assertion which that failure raises.
  test::BoxRecorder boxes({win::kAnswerNone, win::kAnswerNone});
  QrReportError(0, 57425, "x.zip");
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[1].help_id, 57347u);
  const std::string expected_assertion =
      "Assertion \"AfxMessageBox(message, 0x00000000L | 0x00000030L, resource_string_id)\" "
      "failed in file \"framework/ASSERT.cpp\" at line ";
  // rfind with position 0 tests for a prefix. The line in ASSERT.cpp is left open, so edits to
  // that file do not break the test.
  EXPECT_EQ(boxes.boxes()[1].text.rfind(expected_assertion, 0), 0u) << boxes.boxes()[1].text;
  EXPECT_EQ(test::TakeLoggedLines().find("x.zip is not a ZIP file.\n" + expected_assertion), 0u);
}

TEST_F(ReportTest, AssertionTextNamesExpressionFileAndLine) {
  test::BoxRecorder boxes;
  // Has to stand directly above the assertion: anything put between the two lines makes the number
  // wrong.
  const int line = __LINE__ + 1;
  QR_ASSERT(1 + 1 == 3);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  const std::string text =
      "Assertion \"1 + 1 == 3\" failed in file \"tests/core/report_test.cpp\" "
      "at line " +
      std::to_string(line);
  EXPECT_EQ(boxes.boxes()[0].text, text + "\n\nPress Retry to submit a bug report");
  EXPECT_EQ(boxes.boxes()[0].type, win::kBoxAbortRetryIgnore | win::kBoxIconStop |
                                       win::kBoxDefaultButton2 | win::kBoxTaskModal);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57347u);
  EXPECT_EQ(test::TakeLoggedLines(), text + "\n");
}

TEST_F(ReportTest, EachKindUsesItsTemplateAndAFalseZeroShowsZero) {
  test::BoxRecorder boxes;
  QR_PRECONDITION(false);
  QR_POSTCONDITION(0);
  QR_INVARIANT(false);
  QR_ASSERT(0);
  QR_ASSERT(true);
  ASSERT_EQ(boxes.boxes().size(), 4u);
  EXPECT_EQ(boxes.boxes()[0].text.rfind("Precondition \"false\" failed", 0), 0u);
  EXPECT_EQ(boxes.boxes()[1].text.rfind("Postcondition \"0\" failed", 0), 0u);
  EXPECT_EQ(boxes.boxes()[2].text.rfind("Invariant \"false\" failed", 0), 0u);
  EXPECT_EQ(boxes.boxes()[3].text.rfind("Assertion \"0\" failed", 0), 0u);
  EXPECT_EQ(boxes.boxes()[1].help_id, 57349u);
}

TEST_F(ReportTest, LineNumberHasNoPadding) {
  test::BoxRecorder boxes;
  QrAssertFailed(MSG_ASSERTION, "listbox != 0", "app/SUMMVW.cpp", 7);
  EXPECT_EQ(boxes.boxes()[0].text,
            "Assertion \"listbox != 0\" failed in file \"app/SUMMVW.cpp\" at line 7\n\n"
            "Press Retry to submit a bug report");
}

int retry_calls = 0;
void CountRetry() { ++retry_calls; }

TEST_F(ReportTest, RetryOpensTheHookOnceAndReturns) {
  retry_calls = 0;
  // The hook would outlast this test, so the previous one is put back before the checks.
  const QrAssertRetryHook previous = QrSetAssertRetryHook(CountRetry);
  test::BoxRecorder boxes({win::kAnswerRetry});
  bool went_on = false;
  QR_ASSERT(false);
  went_on = true;
  QrSetAssertRetryHook(previous);
  EXPECT_EQ(retry_calls, 1);
  EXPECT_TRUE(went_on);
}

TEST_F(ReportTest, UnshownOrOddAnswersAreLogged) {
  // The first call gets no answer and logs the memory line; the second gets 42, which is no known
  // button. Neither ends the process.
  test::BoxRecorder boxes({win::kAnswerNone, 42});
  QrAssertFailed(MSG_ASSERTION, "a", "f.cpp", 1);
  QrAssertFailed(MSG_ASSERTION, "b", "f.cpp", 2);
  EXPECT_EQ(test::TakeLoggedLines(),
            "Assertion \"a\" failed in file \"f.cpp\" at line 1\n"
            "Not enough memory to display assertion message\n"
            "Assertion \"b\" failed in file \"f.cpp\" at line 2\n"
            "AfxMessageBox returned invalid value 42\n");
}

// The box's routine sees the report already in the log, and answers Abort.
int AbortAfterCheckingTheLog(void*, const std::string& text, unsigned, unsigned) {
  // Status 99 differs from the expected 3, so an empty log makes the death test fail.
  if (QrLog::Instance().entry_count() == 0) std::_Exit(99);
  std::fprintf(stderr, "box: %s\n", text.c_str());
  return win::kAnswerAbort;
}

TEST(AssertDeathTest, AbortEndsTheProcessWithStatusThreeAfterLogging) {
  // The child process then runs the test binary anew instead of going on from a fork of this one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block runs in the child, so the parent keeps its own log and box routine. Emptying the log
  // first means that an entry found by the box's routine comes from this assertion. Should the
  // assertion return, status 0 fails the test.
  EXPECT_EXIT(
      {
        QrLog::Instance().DiscardEntries();
        win::SetMessageBoxRoutine(AbortAfterCheckingTheLog, nullptr);
        QR_ASSERT(false);
        std::_Exit(0);
      },
      testing::ExitedWithCode(3), "box: Assertion \"false\" failed");
}

}  // namespace
