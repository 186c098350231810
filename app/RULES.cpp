// The rules and their lines in Rules.txt: reading, writing, matching and the save's dates.
#include "app/RULES.h"

#include <algorithm>
#include <cstdio>

#include "platform/os/clock.h"
#include "platform/os/codepage.h"

namespace {

constexpr std::string_view kSelect = "select";
constexpr std::string_view kSkip = "skip";
constexpr std::string_view kExactCase = "case";
constexpr std::string_view kAnyCase = "any";
constexpr std::string_view kNoDate = "-";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeader = "# action\tnewsgroup\tcase\tdays\tlast match\ttext";
// Action, newsgroup, case, days and last match come before the text.
constexpr std::size_t kFieldsBeforeText = 5;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsBlankLine(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// Digits only, at most kMostRuleDays.
bool ParseDays(std::string_view text, std::int32_t& days) {
  if (text.empty()) return false;
  std::int32_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
    if (value > kMostRuleDays) return false;
  }
  days = value;
  return true;
}

// The first five fields, each up to its tab, and then the text: false when a tab is missing.
bool SplitFields(std::string_view line, std::string_view (&fields)[kFieldsBeforeText],
                 std::string_view& text) {
  for (std::string_view& field : fields) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return false;
    field = line.substr(0, tab);
    line.remove_prefix(tab + 1);
  }
  text = line;
  return true;
}

// The rule of the fields, or the first field that is wrong.
QrRuleFault ReadFields(const std::string_view (&fields)[kFieldsBeforeText], std::string_view text,
                       QrRule& rule) {
  if (fields[0] == kSelect)
    rule.action = QrRule::Action::kSelect;
  else if (fields[0] == kSkip)
    rule.action = QrRule::Action::kSkip;
  else
    return QrRuleFault::kAction;
  if (fields[1].empty()) return QrRuleFault::kNewsgroup;
  rule.newsgroup = fields[1];
  if (fields[2] != kExactCase && fields[2] != kAnyCase) return QrRuleFault::kCase;
  rule.matchCase = fields[2] == kExactCase;
  if (!ParseDays(fields[3], rule.days)) return QrRuleFault::kDays;
  if (fields[4] == kNoDate)
    rule.lastMatch = kNoDay;
  else if (!QrParseDay(fields[4], rule.lastMatch))
    return QrRuleFault::kLastMatch;
  // A rule with no text would match nothing, which its writer cannot have meant.
  if (text.empty()) return QrRuleFault::kText;
  rule.text = text;
  return QrRuleFault::kNone;
}

}  // namespace

// ---- dates

// Days from 1970-01-01 in the proleptic Gregorian calendar, counted in eras of 400 years.
QrDay QrDayOf(int year, int month, int day) {
  const int y = month <= 2 ? year - 1 : year;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int year_of_era = y - era * 400;
  const int day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

void QrDateOf(QrDay day, int& year, int& month, int& day_of_month) {
  const int z = day + 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int day_of_era = z - era * 146097;
  const int year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int shifted_month = (5 * day_of_year + 2) / 153;
  day_of_month = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
}

QrDay QrToday() {
  int year = 1970, month = 1, day = 1;
  if (!os::LocalDate(os::Now(), year, month, day)) return 0;
  return QrDayOf(year, month, day);
}

bool QrParseDay(std::string_view text, QrDay& day) {
  constexpr std::string_view kShape = "0000-00-00";
  if (text.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < kShape.size(); ++i)
    if (kShape[i] == '-' ? text[i] != '-' : !IsDigit(text[i])) return false;
  const auto number = [&](std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const int year = number(0, 4), month = number(5, 2), day_of_month = number(8, 2);
  if (month < 1 || month > 12 || day_of_month < 1 || day_of_month > DaysInMonth(year, month))
    return false;
  day = QrDayOf(year, month, day_of_month);
  return true;
}

std::string QrDayText(QrDay day) {
  if (day == kNoDay) return std::string(kNoDate);
  int year = 0, month = 0, day_of_month = 0;
  QrDateOf(day, year, month, day_of_month);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day_of_month);
  return text;
}

// ---- rules

bool QrRule::AppliesTo(std::string_view group) const {
  return newsgroup == kEveryNewsgroup || newsgroup == group;
}

bool QrRule::SameAs(const QrRule& other) const {
  return action == other.action && newsgroup == other.newsgroup && matchCase == other.matchCase &&
         text == other.text;
}

bool QrRule::IsExpired(QrDay today) const {
  if (days == 0 || lastMatch == kNoDay) return false;
  return static_cast<std::int64_t>(today) - lastMatch > days;
}

std::u16string QrRuleTextShown(std::string_view text) {
  std::u16string shown;
  if (!os::AppendCodePageText(os::kCodePageUtf8, text, shown)) os::AppendAnsiText(text, shown);
  return shown;
}

std::string QrRuleText(const QrRule& rule) {
  std::string line(rule.action == QrRule::Action::kSelect ? kSelect : kSkip);
  line += '\t';
  line += rule.newsgroup;
  line += '\t';
  line += rule.matchCase ? kExactCase : kAnyCase;
  line += '\t';
  line += std::to_string(rule.days);
  line += '\t';
  line += QrDayText(rule.lastMatch);
  line += '\t';
  line += rule.text;
  return line;
}

QrRuleFault QrCheckRule(const QrRule& rule) {
  const auto has_any = [](std::string_view text, std::string_view characters) {
    return text.find_first_of(characters) != std::string_view::npos;
  };
  if (rule.newsgroup.empty() || has_any(rule.newsgroup, "\t\r\n")) return QrRuleFault::kNewsgroup;
  if (rule.days < 0 || rule.days > kMostRuleDays) return QrRuleFault::kDays;
  if (rule.text.empty()) return QrRuleFault::kText;
  if (has_any(rule.text, "\r\n")) return QrRuleFault::kText;
  return QrRuleFault::kNone;
}

std::string QrRuleLine::Text() const {
  return kind == Kind::kRule && text.empty() ? QrRuleText(rule) : text;
}

QrRuleLine QrParseRuleLine(std::string_view line, int number) {
  QrRuleLine read;
  read.text = line;
  read.number = number;
  if (IsBlankLine(line) || line.front() == '#') return read;
  std::string_view fields[kFieldsBeforeText];
  std::string_view text;
  read.fault = SplitFields(line, fields, text) ? ReadFields(fields, text, read.rule)
                                               : QrRuleFault::kTooFewFields;
  read.kind = read.fault == QrRuleFault::kNone ? QrRuleLine::Kind::kRule : QrRuleLine::Kind::kBad;
  if (read.kind == QrRuleLine::Kind::kBad) read.rule = QrRule();
  return read;
}

// ---- the file

QrRuleFile QrRuleFile::Parse(std::string_view bytes) {
  QrRuleFile file;
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    file.byteOrderMark = true;
    bytes.remove_prefix(kByteOrderMark.size());
  }
  int number = 0;
  while (!bytes.empty()) {
    const std::size_t line_feed = bytes.find('\n');
    std::string_view line = bytes.substr(0, line_feed);
    bytes.remove_prefix(line_feed == std::string_view::npos ? bytes.size() : line_feed + 1);
    if (line_feed != std::string_view::npos && !line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    file.lines.push_back(QrParseRuleLine(line, ++number));
  }
  return file;
}

std::string QrRuleFile::Text() const {
  std::string text(byteOrderMark ? kByteOrderMark : std::string_view());
  for (const QrRuleLine& line : lines) {
    text += line.Text();
    text += '\n';
  }
  return text;
}

std::vector<std::size_t> QrRuleFile::RuleLines() const {
  std::vector<std::size_t> positions;
  for (std::size_t at = 0; at < lines.size(); ++at)
    if (lines[at].kind == QrRuleLine::Kind::kRule) positions.push_back(at);
  return positions;
}

std::vector<const QrRuleLine*> QrRuleFile::BadLines() const {
  std::vector<const QrRuleLine*> bad;
  for (const QrRuleLine& line : lines)
    if (line.kind == QrRuleLine::Kind::kBad) bad.push_back(&line);
  return bad;
}

void QrRuleFile::SetRule(std::size_t at, const QrRule& rule) {
  QrRuleLine& line = lines[at];
  line.kind = QrRuleLine::Kind::kRule;
  line.rule = rule;
  line.text.clear();
  line.fault = QrRuleFault::kNone;
}

std::size_t QrRuleFile::InsertRule(std::size_t at, const QrRule& rule) {
  at = std::min(at, lines.size());
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), QrRuleLine());
  SetRule(at, rule);
  return at;
}

std::size_t QrRuleFile::FirstRulePosition() const {
  std::size_t at = 0;
  while (at < lines.size() && lines[at].kind == QrRuleLine::Kind::kComment) ++at;
  return at;
}

void QrRuleFile::AddHeaderIfEmpty() {
  if (lines.empty()) lines.push_back(QrParseRuleLine(kHeader, 0));
}

bool QrRuleFile::NoteSave(const std::vector<QrRule>& matched, QrDay today) {
  bool changed = false;
  for (std::size_t at = lines.size(); at > 0; --at) {
    QrRuleLine& line = lines[at - 1];
    if (line.kind != QrRuleLine::Kind::kRule) continue;
    QrRule rule = line.rule;
    const bool was_matched = std::any_of(matched.begin(), matched.end(),
                                         [&](const QrRule& other) { return rule.SameAs(other); });
    if (was_matched || rule.lastMatch == kNoDay) rule.lastMatch = today;
    if (rule.IsExpired(today)) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at - 1));
      changed = true;
    } else if (rule.lastMatch != line.rule.lastMatch) {
      SetRule(at - 1, rule);
      changed = true;
    }
  }
  return changed;
}
