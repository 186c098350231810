// The rules: Rules.txt read and written line by line, the first match deciding for a new thread,
// the save's last-match dates and expiry, and the file on the disk with its reports.
#include <gtest/gtest.h>

#include <ctime>

#include "app/RULEAPPL.h"
#include "app/RULEFILE.h"
#include "app/RULES.h"
#include "app/SUMMFILE.h"
#include "app/THRDSET.h"
#include "platform/os/clock.h"
#include "platform/os/dirs.h"
#include "resources/messages.h"
#include "tests/support/box_recorder.h"
#include "tests/support/scratch_dir.h"

namespace {

using Kind = QrRuleLine::Kind;
using Action = QrRule::Action;

// A text that does not parse marks the test as failed but does not stop it; the caller goes on
// with whatever day is left in the variable.
QrDay Day(const char* text) {
  QrDay day = 0;
  EXPECT_TRUE(QrParseDay(text, day)) << text;
  return day;
}

// By default the rule is undated and has 0 days, which means that it does not expire.
QrRule MakeRule(Action action, const std::string& newsgroup, bool match_case,
                const std::string& text, std::int32_t days = 0, QrDay last_match = kNoDay) {
  QrRule rule;
  rule.action = action;
  rule.newsgroup = newsgroup;
  rule.matchCase = match_case;
  rule.text = text;
  rule.days = days;
  rule.lastMatch = last_match;
  return rule;
}

// ---- one line

struct LineCase {
  const char* what;
  const char* line;
  Kind kind;
  QrRuleFault fault;
};

// Each row with a fault in one field spoils that field alone, so the fault cannot come from
// another. Blank lines count as comments, but the mark has to be the very first character. Twenty
// nines are more than 64 bits can hold, so the number must be refused without wrapping round.
const LineCase kLineCases[] = {
    {"a comment", "# action\tnewsgroup\tcase\tdays\tlast match\ttext", Kind::kComment,
     QrRuleFault::kNone},
    {"a comment with nothing after the mark", "#", Kind::kComment, QrRuleFault::kNone},
    {"an empty line", "", Kind::kComment, QrRuleFault::kNone},
    {"a line of blanks and tabs", " \t ", Kind::kComment, QrRuleFault::kNone},
    {"a mark after a blank is no comment", " #\tx", Kind::kBad, QrRuleFault::kTooFewFields},
    {"a select rule", "select\tsci.space\tany\t0\t-\tshuttle", Kind::kRule, QrRuleFault::kNone},
    {"a skip rule with a date", "skip\t*\tcase\t30\t2026-12-01\tfor sale", Kind::kRule,
     QrRuleFault::kNone},
    {"five fields", "select\tg\tany\t0\t-", Kind::kBad, QrRuleFault::kTooFewFields},
    {"one field", "select", Kind::kBad, QrRuleFault::kTooFewFields},
    {"blanks for tabs", "select g any 0 - x", Kind::kBad, QrRuleFault::kTooFewFields},
    {"an action in capitals", "Select\tg\tany\t0\t-\tx", Kind::kBad, QrRuleFault::kAction},
    {"an unknown action", "kill\tg\tany\t0\t-\tx", Kind::kBad, QrRuleFault::kAction},
    {"an empty newsgroup", "select\t\tany\t0\t-\tx", Kind::kBad, QrRuleFault::kNewsgroup},
    {"an unknown case", "select\tg\texact\t0\t-\tx", Kind::kBad, QrRuleFault::kCase},
    {"no days", "select\tg\tany\t\t-\tx", Kind::kBad, QrRuleFault::kDays},
    {"negative days", "select\tg\tany\t-1\t-\tx", Kind::kBad, QrRuleFault::kDays},
    {"days with a blank", "select\tg\tany\t 7\t-\tx", Kind::kBad, QrRuleFault::kDays},
    {"the most days", "select\tg\tany\t36500\t-\tx", Kind::kRule, QrRuleFault::kNone},
    {"more than the most days", "select\tg\tany\t36501\t-\tx", Kind::kBad, QrRuleFault::kDays},
    {"a great many digits", "select\tg\tany\t99999999999999999999\t-\tx", Kind::kBad,
     QrRuleFault::kDays},
    {"no date", "select\tg\tany\t0\t\tx", Kind::kBad, QrRuleFault::kLastMatch},
    {"a date of another shape", "select\tg\tany\t0\t2026-1-05\tx", Kind::kBad,
     QrRuleFault::kLastMatch},
    {"a month past twelve", "select\tg\tany\t0\t2026-13-01\tx", Kind::kBad,
     QrRuleFault::kLastMatch},
    {"the 29th of February of a common year", "select\tg\tany\t0\t2026-02-29\tx", Kind::kBad,
     QrRuleFault::kLastMatch},
    {"the 29th of February of a leap year", "select\tg\tany\t0\t2028-02-29\tx", Kind::kRule,
     QrRuleFault::kNone},
    {"day zero", "select\tg\tany\t0\t2026-01-00\tx", Kind::kBad, QrRuleFault::kLastMatch},
    {"an empty text", "select\tg\tany\t0\t-\t", Kind::kBad, QrRuleFault::kText},
};

TEST(RuleLine, ReadsAsTheTableSays) {
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE(c.what);
    const QrRuleLine line = QrParseRuleLine(c.line, 4);
    EXPECT_EQ(line.kind, c.kind);
    EXPECT_EQ(line.fault, c.fault);
    EXPECT_EQ(line.number, 4);
    EXPECT_EQ(line.Text(), c.line) << "every line is written back as it was read";
  }
}

TEST(RuleLine, GivesEachField) {
  const QrRuleLine select = QrParseRuleLine("select\tsci.space\tany\t0\t-\tshuttle", 1);
  EXPECT_EQ(select.rule.action, Action::kSelect);
  EXPECT_EQ(select.rule.newsgroup, "sci.space");
  EXPECT_FALSE(select.rule.matchCase);
  EXPECT_EQ(select.rule.days, 0);
  EXPECT_EQ(select.rule.lastMatch, kNoDay);
  EXPECT_EQ(select.rule.text, "shuttle");

  const QrRuleLine skip = QrParseRuleLine("skip\t*\tcase\t30\t2026-12-01\tFor Sale", 2);
  EXPECT_EQ(skip.rule.action, Action::kSkip);
  EXPECT_EQ(skip.rule.newsgroup, "*");
  EXPECT_TRUE(skip.rule.AppliesTo("any.newsgroup.at.all"));
  EXPECT_TRUE(skip.rule.matchCase);
  EXPECT_EQ(skip.rule.days, 30);
  EXPECT_EQ(QrDayText(skip.rule.lastMatch), "2026-12-01");
  EXPECT_EQ(skip.rule.text, "For Sale");
}

TEST(RuleLine, TheTextIsEverythingAfterTheFifthTabBlanksAndTabsIncluded) {
  // Splitting stops after the fifth tab. What follows is kept to the last blank and tab, since the
  // blanks of a text take part in the matching.
  const QrRuleLine line = QrParseRuleLine("select\tg\tany\t0\t-\t \tfor\tsale \t", 1);
  ASSERT_EQ(line.kind, Kind::kRule);
  EXPECT_EQ(line.rule.text, " \tfor\tsale \t");
  EXPECT_EQ(QrRuleText(line.rule), "select\tg\tany\t0\t-\t \tfor\tsale \t");
}

TEST(RuleLine, ARuleIsWrittenAsItsSixFields) {
  EXPECT_EQ(QrRuleText(MakeRule(Action::kSkip, "*", true, "Wanted", 14, Day("2026-03-09"))),
            "skip\t*\tcase\t14\t2026-03-09\tWanted");
  EXPECT_EQ(QrRuleText(MakeRule(Action::kSelect, "comp.os", false, "x")),
            "select\tcomp.os\tany\t0\t-\tx");
}

TEST(RuleLine, OnlyARuleThatReadsBackAsItselfCanBeWritten) {
  QrRule rule = MakeRule(Action::kSelect, "g", false, "x");
  EXPECT_EQ(QrCheckRule(rule), QrRuleFault::kNone);
  // A tab would shift the fields after it and a line feed would split the rule in two, so such a
  // newsgroup could not be read back.
  for (const char* newsgroup : {"", "a\tb", "a\nb"}) {
    rule.newsgroup = newsgroup;
    EXPECT_EQ(QrCheckRule(rule), QrRuleFault::kNewsgroup) << newsgroup;
  }
  // Made valid again, so that the next fault can only come from the days; the same is done with
  // the days before the texts.
  rule.newsgroup = "g";
  rule.days = kMostRuleDays + 1;
  EXPECT_EQ(QrCheckRule(rule), QrRuleFault::kDays);
  rule.days = 0;
  for (const char* text : {"", "a\rb", "a\n"}) {
    rule.text = text;
    EXPECT_EQ(QrCheckRule(rule), QrRuleFault::kText) << text;
  }
}

TEST(RuleDates, CountDaysAcrossMonthsYearsAndLeapDays) {
  // Days are counted from 1970-01-01 as day 0 and go below zero before it, so two dates can be
  // subtracted to get an age.
  EXPECT_EQ(Day("1970-01-01"), 0);
  EXPECT_EQ(Day("1970-01-02"), 1);
  EXPECT_EQ(Day("1969-12-31"), -1);
  // A year that 100 divides is a leap year only if 400 divides it too, so 2000 has a 29th of
  // February in between.
  EXPECT_EQ(Day("2000-03-01") - Day("2000-02-28"), 2) << "2000 is a leap year";
  EXPECT_EQ(Day("1900-03-01") - Day("1900-02-28"), 1) << "1900 is not";
  EXPECT_EQ(Day("2027-01-01") - Day("2026-01-01"), 365);
  for (const char* text : {"0000-01-01", "1999-12-31", "2028-02-29", "9999-12-31"})
    EXPECT_EQ(QrDayText(Day(text)), text);
  EXPECT_EQ(QrDayText(kNoDay), "-");
}

// ---- the whole file

TEST(RuleFile, KeepsEveryLineInOrderAndWritesCrLf) {
  // Seven lines with mixed line breaks, the last one without any. Comments, blanks and unreadable
  // lines have to keep their places among the rules.
  const std::string bytes =
      "# action\tnewsgroup\tcase\tdays\tlast match\ttext\r\n"
      "select\tsci.space\tany\t0\t-\tshuttle\n"
      "\r\n"
      "not a rule\r\n"
      "skip\t*\tany\t30\t2026-12-01\tfor sale\r\n"
      "   \n"
      "skip\tg\tany\t0\t-\tlast line without a break";
  const QrRuleFile file = QrRuleFile::Parse(bytes);
  ASSERT_EQ(file.lines.size(), 7u);
  const Kind kinds[] = {Kind::kComment, Kind::kRule,    Kind::kComment, Kind::kBad,
                        Kind::kRule,    Kind::kComment, Kind::kRule};
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    EXPECT_EQ(file.lines[i].kind, kinds[i]) << i;
    EXPECT_EQ(file.lines[i].number, static_cast<int>(i + 1));
  }
  EXPECT_EQ(file.lines[6].rule.text, "last line without a break");
  // RuleLines gives positions counted from 0, while a line's number counts from 1: the bad line
  // stands at position 3 and has number 4.
  EXPECT_EQ(file.RuleLines(), (std::vector<std::size_t>{1, 4, 6}));
  ASSERT_EQ(file.BadLines().size(), 1u);
  EXPECT_EQ(file.BadLines()[0]->number, 4);
  // Text() ends each line with a line feed alone, the last one too. CR LF shows up in the file on
  // the disk, as the tests of the rewrite below expect.
  EXPECT_EQ(file.Text(),
            "# action\tnewsgroup\tcase\tdays\tlast match\ttext\n"
            "select\tsci.space\tany\t0\t-\tshuttle\n"
            "\n"
            "not a rule\n"
            "skip\t*\tany\t30\t2026-12-01\tfor sale\n"
            "   \n"
            "skip\tg\tany\t0\t-\tlast line without a break\n");
}

TEST(RuleFile, ACarriageReturnIsALineBreakOnlyBeforeALineFeed) {
  const QrRuleFile file =
      QrRuleFile::Parse("select\tg\tany\t0\t-\ta\rb\r\r\nskip\tg\tany\t0\t-\tc\r");
  ASSERT_EQ(file.lines.size(), 2u);
  // After the b come two carriage returns and a line feed; only the second return belongs to the
  // line break, so the first stays in the text.
  EXPECT_EQ(file.lines[0].rule.text, "a\rb\r");
  EXPECT_EQ(file.lines[1].rule.text, "c\r") << "the last line has no line break to end";
}

TEST(RuleFile, KeepsAByteOrderMarkAndTakesNothingForAnEmptyFile) {
  const QrRuleFile marked = QrRuleFile::Parse("\xEF\xBB\xBF# rules\nselect\tg\tany\t0\t-\tx\n");
  // The mark is taken off before the first line is read. Left on, it would stand before the # and
  // the line would be no comment.
  EXPECT_TRUE(marked.byteOrderMark);
  ASSERT_EQ(marked.lines.size(), 2u);
  EXPECT_EQ(marked.lines[0].kind, Kind::kComment);
  EXPECT_EQ(marked.Text(), "\xEF\xBB\xBF# rules\nselect\tg\tany\t0\t-\tx\n");
  EXPECT_TRUE(QrRuleFile::Parse("").lines.empty());
  EXPECT_EQ(QrRuleFile::Parse("\n").lines.size(), 1u);
}

TEST(RuleFile, ChangedAndNewRulesAreWrittenAnewAndTheRestAsRead) {
  // The 007 tells whether a line is written from what was read or from its value: an untouched
  // rule keeps its zeros.
  QrRuleFile file = QrRuleFile::Parse("# mine\nselect\tg\tany\t007\t-\tx\nskip\tg\tany\t7\t-\ty\n");
  // Positions count every line, comments included, so 2 is the second rule. It is replaced before
  // the insertion at position 1 moves it down.
  file.SetRule(2, MakeRule(Action::kSelect, "h", true, "z", 3, Day("2026-05-05")));
  EXPECT_EQ(file.FirstRulePosition(), 1u);
  // A new first rule goes after the opening comment rather than at position 0. With the line count
  // as its position, the next call appends.
  file.InsertRule(file.FirstRulePosition(), MakeRule(Action::kSkip, "*", false, "first"));
  file.InsertRule(file.lines.size(), MakeRule(Action::kSkip, "*", false, "last"));
  EXPECT_EQ(file.Text(),
            "# mine\n"
            "skip\t*\tany\t0\t-\tfirst\n"
            "select\tg\tany\t007\t-\tx\n"
            "select\th\tcase\t3\t2026-05-05\tz\n"
            "skip\t*\tany\t0\t-\tlast\n");
  QrRuleFile empty;
  empty.AddHeaderIfEmpty();
  empty.AddHeaderIfEmpty();
  EXPECT_EQ(empty.Text(), "# action\tnewsgroup\tcase\tdays\tlast match\ttext\n");
}

// ---- the save

TEST(RuleSave, DatesTheMatchedAndTheUndatedRulesAndDropsTheExpired) {
  const QrDay today = Day("2026-12-31");
  // Age is today less the last match, and a rule goes only when its age exceeds its days. The
  // first rule is already 60 days old against its 30, so a match has to be dated before expiry is
  // judged, or the rule would be dropped.
  QrRuleFile file = QrRuleFile::Parse(
      "# kept\n"
      "select\tg\tany\t30\t2026-11-01\tmatched\n"       // matched: today, though past its days
      "skip\t*\tany\t30\t2026-12-01\texactly thirty\n"  // 30 days old: kept as it is
      "skip\t*\tany\t30\t2026-11-30\tthirty-one\n"      // 31 days old: dropped
      "select\tg\tany\t0\t2000-01-01\tfor ever\n"       // 0 days: kept as it is
      "skip\tg\tany\t1\t-\tundated\n"                   // given today
      "bad\tline\n"
      "skip\tg\tcase\t1\t2026-12-30\tMatched\n");  // not the matched one: its case differs
  // The 99 days and the missing date differ from the line in the file, yet it counts as the same
  // rule; the file's own 30 days are kept.
  const std::vector<QrRule> matched = {MakeRule(Action::kSelect, "g", false, "matched", 99)};
  EXPECT_TRUE(file.NoteSave(matched, today));
  EXPECT_EQ(file.Text(),
            "# kept\n"
            "select\tg\tany\t30\t2026-12-31\tmatched\n"
            "skip\t*\tany\t30\t2026-12-01\texactly thirty\n"
            "select\tg\tany\t0\t2000-01-01\tfor ever\n"
            "skip\tg\tany\t1\t2026-12-31\tundated\n"
            "bad\tline\n"
            "skip\tg\tcase\t1\t2026-12-30\tMatched\n");
  EXPECT_FALSE(file.NoteSave(matched, today)) << "a second save the same day changes nothing";
  // The date lies 9 days ahead, which makes the age -9. That is not more than 5, so the rule
  // stays, and it keeps its date.
  EXPECT_FALSE(
      QrRuleFile::Parse("# only\n\nselect\tg\tany\t5\t2027-01-09\tfuture\n").NoteSave({}, today))
      << "a date after today is no age";
}

// ---- applying to a summary

class RulesOnDisk : public testing::Test {
 protected:
  // Points the program's globals at a scratch directory and a clock that stands still, so a test
  // decides both the files and today's date. The index is one shared instance, reset before and
  // after each test to keep marks from reaching the next.
  void SetUp() override {
    QrThreadDatabaseIndex::Instance().Reset();
    threadDirectory = dir_.path();
    threadExpiration = 7;
    threadPreselect = 0;
    now_ = Noon(2026, 6, 15);
    os::SetClock(&Clock);
  }
  void TearDown() override {
    list_.DeleteAll();
    QrThreadDatabaseIndex::Instance().Reset();
    os::SetClock(nullptr);
  }

  // std::tm counts years from 1900 and months from 0. A tm_isdst of -1 lets mktime find out about
  // daylight saving time, and noon keeps an hour's shift from changing the calendar day.
  static os::Seconds Noon(int year, int month, int day) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = 12;
    parts.tm_isdst = -1;
    return static_cast<os::Seconds>(std::mktime(&parts));
  }
  // Static, as is now_, because SetClock takes a plain function that gets no fixture. Changing
  // now_ moves the date without setting the clock again.
  static os::Seconds Clock() { return now_; }

  // A failed ASSERT leaves this helper but not the calling test. Each call empties the list first,
  // so pointers from Thread() must not be kept across it.
  void ReadSummary(const std::string& bytes) {
    list_.DeleteAll();
    test::WriteFileBytes(dir_.File("summary"), bytes);
    os::TextFile file;
    ASSERT_TRUE(file.Open(dir_.File("summary"), os::File::Mode::kRead));
    ASSERT_TRUE(QrReadSummary(file, list_, nullptr, nullptr));
  }
  // Takes the subject as it is stored: without its "Re: ", but with encoded words still encoded. A
  // miss records a failure and returns null.
  const QrThread* Thread(const std::string& group, const std::string& subject) const {
    for (const QrGroupSummary* summary : list_) {
      if (summary->name != group) continue;
      for (std::size_t i = 0; i < summary->threads->GetSize(); ++i)
        if (summary->threads->GetAt(i)->subject == subject) return summary->threads->GetAt(i);
    }
    ADD_FAILURE() << group << ": " << subject;
    return nullptr;
  }
  std::string Rules() const { return test::ReadFileBytes(dir_.File("Rules.txt")); }
  void WriteRules(const std::string& bytes) const {
    test::WriteFileBytes(dir_.File("Rules.txt"), bytes);
  }

  static os::Seconds now_;
  test::ScratchDir dir_;
  QrGroupSummaryList list_;
};

os::Seconds RulesOnDisk::now_ = 0;

TEST_F(RulesOnDisk, TheFirstMatchingRuleDecidesForNewThreadsOnly) {
  {
    // The thread memory knows two threads: one read, one skipped.
    QrThreadDatabase known("sci.space");
    // A mark of true comes back as PreviouslyRead and one of false as Skipped. The block ends the
    // database object's life before the summary is read.
    known.SetMark("Shuttle schedule", true);
    known.SetMark("Moon for sale", false);
  }
  threadPreselect = 0;
  ReadSummary(
      "\n*** sci.space\n1:Shuttle launch\n2:Re: Used shuttle for sale\n3:Moon for sale\n"
      "4:Shuttle schedule\n5:Nothing to see\n"
      "\n*** misc.forsale\n6:Shuttle FOR SALE\n7:Bicycle\n");
  const QrRuleFile rules = QrRuleFile::Parse(
      "select\tsci.space\tany\t0\t-\tshuttle\n"  // first: wins over the skip rule below
      "skip\t*\tany\t0\t-\tfor sale\n"
      "select\tno.such.group\tany\t0\t-\tBicycle\n"
      "select\t*\tcase\t0\t-\tbicycle\n");  // the case differs: no match
  const QrRuleOutcome outcome = QrApplyRules(rules, list_);

  const QrThread* launch = Thread("sci.space", "Shuttle launch");
  EXPECT_EQ(launch->status, QrThread::New);
  EXPECT_TRUE(launch->selected);
  const QrThread* used = Thread("sci.space", "Used shuttle for sale");
  EXPECT_EQ(used->status, QrThread::New) << "the select rule comes first";
  EXPECT_TRUE(used->selected);
  const QrThread* moon = Thread("sci.space", "Moon for sale");
  EXPECT_EQ(moon->status, QrThread::Skipped) << "known: as the user left it";
  const QrThread* schedule = Thread("sci.space", "Shuttle schedule");
  EXPECT_EQ(schedule->status, QrThread::PreviouslyRead) << "known: not counted either";
  // Selected although threadPreselect is 0 and the rules leave known threads alone: a thread read
  // before is selected by itself.
  EXPECT_TRUE(schedule->selected);
  EXPECT_FALSE(Thread("sci.space", "Nothing to see")->selected);
  const QrThread* sale = Thread("misc.forsale", "Shuttle FOR SALE");
  EXPECT_EQ(sale->status, QrThread::Skipped) << "the select rule is for sci.space alone";
  EXPECT_FALSE(sale->selected);
  EXPECT_FALSE(Thread("misc.forsale", "Bicycle")->selected);

  // Selected are threads 1 and 2, skipped is thread 6. Threads 3 and 4 contain the text of a rule
  // as well, but known threads are not counted.
  EXPECT_EQ(outcome.selected, 2u);
  EXPECT_EQ(outcome.skipped, 1u);
  EXPECT_TRUE(outcome.hadRules);
  // Each rule is noted once, however many threads it decided: "shuttle" decided two. Rules in this
  // form are what a save dates.
  ASSERT_EQ(outcome.matched.size(), 2u);
  EXPECT_EQ(outcome.matched[0].text, "shuttle");
  EXPECT_EQ(outcome.matched[1].text, "for sale");
  for (const QrGroupSummary* group : list_) EXPECT_FALSE(group->viewed);
}

TEST_F(RulesOnDisk, ARuleMatchesByItsCaseItsBlanksAndItsNewsgroupExactly) {
  ReadSummary(
      "\n*** sci.space\n1:Shuttle launch\n2:the SHUTTLE\n3:shutter\n4:car sale today\n"
      "5:sale today\n"
      "\n*** Sci.Space\n6:shuttle\n"
      "\n*** sci.space.news\n7:shuttle\n8:Shuttle news\n");
  // The second rule's text has a blank at each end: "car sale today" contains it, "sale today" has
  // no blank before the word. In sci.space.news, "shuttle" escapes the first rule by its newsgroup
  // and the third by its small s.
  QrApplyRules(QrRuleFile::Parse("select\tsci.space\tany\t0\t-\tshuttle\n"
                                 "skip\t*\tany\t0\t-\t sale \n"
                                 "select\tsci.space.news\tcase\t0\t-\tShuttle\n"),
               list_);
  struct Expected {
    const char* group;
    const char* subject;
    int status;
    bool selected;
  };
  const Expected expected[] = {
      {"sci.space", "Shuttle launch", QrThread::New, true},
      {"sci.space", "the SHUTTLE", QrThread::New, true},
      {"sci.space", "shutter", QrThread::New, false},
      {"sci.space", "car sale today", QrThread::Skipped, false},
      {"sci.space", "sale today", QrThread::New, false},  // the blanks of a text are part of it
      {"Sci.Space", "shuttle", QrThread::New, false},     // newsgroup names compare exactly
      {"sci.space.news", "shuttle", QrThread::New, false},
      {"sci.space.news", "Shuttle news", QrThread::New, true},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(std::string(e.group) + ": " + e.subject);
    const QrThread* thread = Thread(e.group, e.subject);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->status, e.status);
    EXPECT_EQ(thread->selected, e.selected);
  }
}

// A rule matches a subject as the panes show it: encoded words decoded, raw UTF-8 and the ANSI
// code page read; the rule's own text is UTF-8, or the ANSI code page where it is no UTF-8.
TEST_F(RulesOnDisk, ARuleMatchesTheSubjectAsThePanesShowIt) {
  // The literals are split before a plain e because a hex escape takes in every hex digit after
  // it, so "\xE9e" would be read as a single number.
  ReadSummary(
      "\n*** fr.misc\n1:=?ISO-8859-1?Q?Caf=E9_au_lait?=\n2:Caf\xC3\xA9 cr\xC3\xA8me\n"
      "3:Caf\xE9 noir\n4:Cafe sans accent\n5:=?UTF-8?B?0J/RgNC40LLQtdGC?= mir\n"
      "6:Cr\xE8me br\xFBl\xE9"
      "e\n");
  // The first rule selects threads 1 to 3, which spell one word in three encodings; the plain e of
  // thread 4 does not match. The last rule differs from thread 6 only in the case of letters from
  // A to Z, so it selects what the third one misses.
  const QrRuleOutcome outcome = QrApplyRules(
      QrRuleFile::Parse("select\tfr.misc\tany\t0\t-\tcaf\xC3\xA9\n"              // UTF-8
                        "skip\tfr.misc\tcase\t0\t-\t\xD0\x9F\xD1\x80\xD0\xB8\n"  // Cyrillic
                        // No UTF-8, so the ANSI code page: only A to Z fold, and the first
                        // misses for its capital E with an acute accent.
                        "skip\tfr.misc\tany\t0\t-\tBR\xFBL\xC9"
                        "E\n"
                        "select\tfr.misc\tany\t0\t-\tBR\xFBL\xE9"
                        "E\n"),
      list_);
  // The decoding is for the comparison alone; the stored subject stays as it came, and so the
  // lookup uses the raw form.
  EXPECT_TRUE(Thread("fr.misc", "=?ISO-8859-1?Q?Caf=E9_au_lait?=")->selected);
  EXPECT_TRUE(Thread("fr.misc", "Caf\xC3\xA9 cr\xC3\xA8me")->selected);
  EXPECT_TRUE(Thread("fr.misc", "Caf\xE9 noir")->selected);
  EXPECT_FALSE(Thread("fr.misc", "Cafe sans accent")->selected);
  EXPECT_EQ(Thread("fr.misc", "=?UTF-8?B?0J/RgNC40LLQtdGC?= mir")->status, QrThread::Skipped);
  EXPECT_TRUE(Thread("fr.misc",
                     "Cr\xE8me br\xFBl\xE9"
                     "e")
                  ->selected);
  EXPECT_EQ(outcome.selected, 4u);
  EXPECT_EQ(outcome.skipped, 1u);
}

TEST_F(RulesOnDisk, ASkipRuleUnselectsAPreselectedThread) {
  // Selects new threads on reading, so that there is something for the skip rule to undo.
  threadPreselect = 1;
  ReadSummary("\n*** g\n1:Spam offer\n2:Real news\n");
  const QrRuleOutcome outcome =
      QrApplyRules(QrRuleFile::Parse("skip\tg\tany\t0\t-\tspam\n"), list_);
  EXPECT_EQ(Thread("g", "Spam offer")->status, QrThread::Skipped);
  EXPECT_FALSE(Thread("g", "Spam offer")->selected);
  EXPECT_TRUE(Thread("g", "Real news")->selected) << "Preselect as before";
  EXPECT_EQ(outcome.skipped, 1u);
  EXPECT_EQ(outcome.selected, 0u);
}

TEST_F(RulesOnDisk, AnOpenReportsBadLinesOnceWithTheirNumbersAndAppliesTheGoodOnes) {
  WriteRules(
      "# rules\n"
      "select\tg\tany\t0\t-\tnews\n"
      "Select\tg\tany\t0\t-\tx\n"
      "skip\tg\tnone\t0\t-\tx\n"
      "skip\tg\tany\tseven\t-\tx\n"
      "skip\tg\tany\t0\t31.12.2026\tx\n"
      "skip\tg\n"
      "skip\t\tany\t0\t-\tx\n"
      "skip\tg\tany\t0\t-\t\n");
  ReadSummary("\n*** g\n1:Real news\n2:Other\n\n*** h\n3:more news\n");
  test::BoxRecorder boxes;
  const QrRuleOutcome outcome = QrApplyRulesFile(list_);
  EXPECT_TRUE(Thread("g", "Real news")->selected);
  EXPECT_FALSE(Thread("h", "more news")->selected);
  EXPECT_EQ(outcome.selected, 1u);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].help_id, static_cast<unsigned>(MSG_RULES_BAD_LINES));
  EXPECT_EQ(boxes.boxes()[0].text,
            "Some lines of the rules file " + dir_.File("Rules.txt") +
                " cannot be read. They are kept as they stand and are not applied:\n\n"
                "Line 3: the action is neither select nor skip.\n"
                "Line 4: the letter case is neither case nor any.\n"
                "Line 5: the days are not a number from 0 to 36500.\n"
                "Line 6: the last match is neither - nor a date such as 2026-12-01.\n"
                "Line 7 has fewer than six fields separated by tabs.\n"
                "Line 8: the newsgroup is empty.\n"
                "Line 9: there is no text after the fifth tab.");
}

TEST_F(RulesOnDisk, AReportNamesTenBadLinesAndCountsTheRest) {
  std::string bytes;
  // Thirteen bad lines against a limit of ten named ones leave 13 - 10 = 3 for the closing line.
  for (int i = 0; i < 13; ++i) bytes += "bad line\n";
  WriteRules(bytes);
  test::BoxRecorder boxes;
  QrApplyRulesFile(list_);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  const std::string& text = boxes.boxes()[0].text;
  EXPECT_NE(text.find("Line 10 has"), std::string::npos);
  EXPECT_EQ(text.find("Line 11 has"), std::string::npos);
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "And 3 more lines.") << text;
}

TEST_F(RulesOnDisk, NoFileIsNoRulesAndNoReport) {
  ReadSummary("\n*** g\n1:x\n");
  test::BoxRecorder boxes;
  const QrRuleOutcome outcome = QrApplyRulesFile(list_);
  EXPECT_FALSE(outcome.hadRules);
  EXPECT_TRUE(boxes.boxes().empty());
  // A missing file is an ordinary state: neither the open nor the save may report it, and the save
  // may not create one.
  QrRecordRuleMatches({});
  EXPECT_FALSE(os::FileExists(dir_.File("Rules.txt"))) << "a save makes no file";
}

TEST_F(RulesOnDisk, ASaveRewritesTheFileOnlyWhenADateChangesOrARuleGoes) {
  // Written with LF alone: a rewrite would end every line with CR LF.
  const std::string bytes =
      "# mine\n"
      "select\tg\tany\t10\t2026-06-10\tnews\n"
      "skip\t*\tany\t10\t2026-06-08\told\n";
  WriteRules(bytes);
  // Plays the half-written copy of an interrupted rewrite, cut off inside a date. It has to go
  // even when the save finds nothing to write.
  test::WriteFileBytes(dir_.File("Rules.txt.tmp"), "select\tg\tany\t10\t2026-06-");
  QrRecordRuleMatches({});
  EXPECT_EQ(Rules(), bytes) << "nothing matched, nothing expired";
  EXPECT_FALSE(os::FileExists(dir_.File("Rules.txt.tmp"))) << "what a crash left goes all the same";

  now_ = Noon(2026, 6, 21);  // "news" is now 11 days old, "old" 13
  // Both rules are now past their 10 days. The matched one is dated the 21st first and so stays;
  // the other goes. Since the file is written whole, the untouched comment gets CR LF as well.
  QrRecordRuleMatches({MakeRule(Action::kSelect, "g", false, "news")});
  EXPECT_EQ(Rules(), "# mine\r\nselect\tg\tany\t10\t2026-06-21\tnews\r\n");
  EXPECT_FALSE(os::FileExists(dir_.File("Rules.txt.tmp")));
}

TEST_F(RulesOnDisk, AFileThatCannotBeReadIsReportedAndNeverRewritten) {
  // A directory under the file's name exists but cannot be read as a file, which sets this case
  // apart from a missing file.
  ASSERT_TRUE(os::CreateDir(dir_.File("Rules.txt")));
  ReadSummary("\n*** g\n1:x\n");
  test::BoxRecorder boxes;
  const QrRuleOutcome outcome = QrApplyRulesFile(list_);
  EXPECT_FALSE(outcome.hadRules);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_NE(boxes.boxes()[0].text.find(dir_.File("Rules.txt")), std::string::npos);
  // After a failed read the rules are unknown, so the save has to leave alone whatever stands
  // under that name.
  QrRecordRuleMatches({});
  EXPECT_TRUE(os::DirExists(dir_.File("Rules.txt")));
  os::RemoveDir(dir_.File("Rules.txt"));
}

TEST_F(RulesOnDisk, AFailedRewriteIsReportedAndLeavesTheOldFile) {
  const std::string path = dir_.File("missing-directory") + os::kPathSeparator + "Rules.txt";
  QrRuleFile rules;
  rules.InsertRule(0, MakeRule(Action::kSelect, "g", false, "x"));
  test::BoxRecorder boxes;
  EXPECT_FALSE(QrWriteRulesFile(path, rules));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text.rfind("Could not write the rules file " + path + ";", 0), 0u)
      << boxes.boxes()[0].text;
  // The same rules go through with a good path, so the failure above came from the path.
  EXPECT_TRUE(QrWriteRulesFile(dir_.File("Rules.txt"), rules));
  EXPECT_EQ(Rules(), "select\tg\tany\t0\t-\tx\r\n");
}

}  // namespace
