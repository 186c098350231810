// Rules that select or skip new threads by a text in their subject, and the lines of Rules.txt
// that hold them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// A calendar date as a count of days from 1970-01-01, so that ages are a subtraction.
using QrDay = std::int32_t;
// The date of a rule not matched yet by a save: "-" in the file.
constexpr QrDay kNoDay = std::numeric_limits<QrDay>::min();

// Today's local date, from the settable clock.
QrDay QrToday();
// "YYYY-MM-DD" with a month and day that the calendar has; false for anything else.
bool QrParseDay(std::string_view text, QrDay& day);
// The date as "YYYY-MM-DD", or "-" for kNoDay.
std::string QrDayText(QrDay day);
// The day of a calendar date (month and day from 1), and back.
QrDay QrDayOf(int year, int month, int day);
void QrDateOf(QrDay day, int& year, int& month, int& day_of_month);

// The newsgroup of a rule for every newsgroup.
constexpr std::string_view kEveryNewsgroup = "*";
// The most days a rule may be kept after its last match (a hundred years).
constexpr std::int32_t kMostRuleDays = 36500;

// A rule matches a new thread of a newsgroup it applies to when the thread's normalized subject,
// as the panes show it (app/SUBJDEC), contains its text, compared as Select matching compares
// (app/SUBJMTCH): A to Z folded unless the case must match.
struct QrRule {
  enum class Action : std::uint8_t { kSelect, kSkip };

  Action action = Action::kSelect;
  std::string newsgroup;   // a name, or kEveryNewsgroup
  bool matchCase = false;  // false: A to Z match in either case
  std::int32_t days = 0;   // kept that long after the last match; 0 for ever
  QrDay lastMatch = kNoDay;
  std::string text;  // UTF-8, exactly as written, blanks and tabs included

  bool AppliesTo(std::string_view group) const;
  // Whether the two rules pick the same threads the same way, whatever their days and dates:
  // how a save finds again, in the file as it is then, the rules that matched at the open.
  bool SameAs(const QrRule& other) const;
  // Whether the rule is past its days at `today`, and goes at the next save.
  bool IsExpired(QrDay today) const;
};

// Why a line of Rules.txt is not a rule.
enum class QrRuleFault : std::uint8_t {
  kNone,
  kTooFewFields,
  kAction,
  kNewsgroup,
  kCase,
  kDays,
  kLastMatch,
  kText,
};

// One line of Rules.txt, as read or as made since.
struct QrRuleLine {
  enum class Kind : std::uint8_t { kComment, kRule, kBad };

  Kind kind = Kind::kComment;
  // The line as read, without its line break: written back as it is, unless the rule was
  // changed (then it is empty, and the rule is written anew).
  std::string text;
  QrRule rule;                             // for a rule
  QrRuleFault fault = QrRuleFault::kNone;  // for a bad line
  int number = 0;  // its number in the file read, from 1; 0 for a line made since

  // The line as the file is to hold it.
  std::string Text() const;
};

// A text of the rules file as the user reads it: UTF-8, or the ANSI code page for bytes that are
// no UTF-8 (a file that an editor saved so), every byte kept as a character either way.
std::u16string QrRuleTextShown(std::string_view text);

// The line that holds `rule`: its six fields separated by tabs.
std::string QrRuleText(const QrRule& rule);
// Whether `rule` can be written as one line that reads back as the same rule: kNone, or the
// first field that cannot (a newsgroup that is empty or holds a tab or line break, days out of
// range, a text that is empty or holds a line break).
QrRuleFault QrCheckRule(const QrRule& rule);
// Reads one line (without its line break): a comment (a "#" first, or nothing but blanks), a
// rule, or a bad line with its fault.
QrRuleLine QrParseRuleLine(std::string_view line, int number);

// Rules.txt: every line in the file's order, comments and bad lines kept where they were.
class QrRuleFile {
 public:
  // Reads the bytes of a file: lines end with LF or CR LF (a CR elsewhere is text), the last
  // one may lack its line break, and a UTF-8 byte order mark is kept for the rewrite.
  static QrRuleFile Parse(std::string_view bytes);
  // The text of the file: each line ended by a line feed (which a text file writes as CR LF),
  // after the byte order mark if it had one.
  std::string Text() const;

  // The positions of the lines that hold rules, in the file's order.
  std::vector<std::size_t> RuleLines() const;
  std::vector<const QrRuleLine*> BadLines() const;

  // Puts `rule` in place of the rule of line `at`, to be written anew.
  void SetRule(std::size_t at, const QrRule& rule);
  // Inserts `rule` as a new line at `at` (at most lines.size()); returns `at`.
  std::size_t InsertRule(std::size_t at, const QrRule& rule);
  // Where a rule goes to come before every other rule: after the comments that open the file.
  std::size_t FirstRulePosition() const;
  // A new file's opening comment, naming the fields, when the file has no line yet.
  void AddHeaderIfEmpty();

  // What a save does with the rules: each rule like one in `matched` was matched today, a rule
  // without a date is given today, and each rule then past its days is dropped. True when a
  // line changed or went, so that the file must be rewritten.
  bool NoteSave(const std::vector<QrRule>& matched, QrDay today);

  std::vector<QrRuleLine> lines;
  bool byteOrderMark = false;
};
