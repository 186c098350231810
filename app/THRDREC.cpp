// Reading and writing the thread database's record lines, and the whole lines of its files.
#include "app/THRDREC.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kDatabaseHeader = "Date\tMarked\tSubject\n";
constexpr os::Seconds kSecondsPerDay = 86400;
// The largest year, month or day a record's date may give (with either sign).
constexpr std::int64_t kDateLimit = 1000000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void SkipBlanks(std::string_view text, std::size_t& at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
}

// Where the first CR or LF from `at` is, else the text's end; memchr scans a subject far faster
// than a loop testing each character for both.
std::size_t LineBreakOrEnd(std::string_view text, std::size_t at) {
  std::size_t end = text.size();
  for (const char c : {'\r', '\n'}) {
    const void* found = std::memchr(text.data() + at, c, end - at);
    if (found != nullptr)
      end = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
  }
  return end;
}

std::int64_t DigitsValue(std::string_view text, std::size_t at, std::size_t count) {
  std::int64_t value = 0;
  for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// The date as the writer puts it ("%04d-%02d-%02d" with no digit after it), which is nearly
// every line, read without the general parse; it gives the same values the general parse
// would. False, with `at` untouched, for anything else.
bool ParseWrittenDate(std::string_view text, std::size_t& at, std::int64_t& year,
                      std::int64_t& month, std::int64_t& day) {
  constexpr std::string_view kShape = "0000-00-00";
  if (text.size() < kShape.size() || (text.size() > kShape.size() && IsDigit(text[kShape.size()])))
    return false;
  for (std::size_t i = 0; i < kShape.size(); ++i)
    if (kShape[i] == '-' ? text[i] != '-' : !IsDigit(text[i])) return false;
  year = DigitsValue(text, 0, 4);
  month = DigitsValue(text, 5, 2);
  day = DigitsValue(text, 8, 2);
  at = kShape.size();
  return true;
}

bool Expect(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

// Local midnight at the start of a date; false when the system cannot represent it, or when
// the date it comes to (a month past 12 moves on the year) would be written back as one that
// a reader refuses, which would lose the record at the next save. The last answer is kept for
// each thread (files are read beside the caller too): a file's records mostly share a few
// dates, and each conversion reads the system's time zone afresh.
bool CachedLocalMidnight(std::int64_t year, std::int64_t month, std::int64_t day,
                         os::Seconds& time) {
  thread_local std::int64_t last_year = 0, last_month = 0, last_day = 0;
  thread_local os::Seconds last_time = -1;
  if (last_time != -1 && year == last_year && month == last_month && day == last_day) {
    time = last_time;
    return true;
  }
  std::int64_t written_year = 0;
  if (!os::LocalMidnight(year, month, day, time, written_year)) return false;
  if (written_year > kDateLimit || written_year < -kDateLimit) return false;
  last_year = year;
  last_month = month;
  last_day = day;
  last_time = time;
  return true;
}

// The date of a record as the file gives it. The last answer is kept for each thread: a file's
// records mostly share a few dates, and rewrites are written beside the caller.
const std::string& DateText(os::Seconds time) {
  thread_local os::Seconds last_time = 0;
  thread_local std::string last_text;
  if (!last_text.empty() && time == last_time) return last_text;
  int year = 1970, month = 1, day = 1;
  if (!os::LocalDate(time, year, month, day)) year = 1970, month = 1, day = 1;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  last_time = time;
  last_text = text;
  return last_text;
}

}  // namespace

bool QrReadWholeLine(os::TextFile& file, std::string& storage, std::string_view& line) {
  constexpr std::size_t kPiece = 256;
  if (!file.ReadPiece(line, kPiece)) return false;
  if (line.back() != '\n') {
    storage.assign(line);
    std::string_view piece;
    while (storage.back() != '\n' && file.ReadPiece(piece, kPiece)) storage += piece;
    line = storage;
  }
  if (line.back() == '\n') line.remove_suffix(1);
  return file.error() == 0;
}

bool QrParseDecimal(std::string_view text, std::size_t& at, std::int64_t limit,
                    std::int64_t& value) {
  SkipBlanks(text, at);
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const std::size_t first_digit = at;
  value = 0;
  while (at < text.size() && IsDigit(text[at])) {
    value = value * 10 + (text[at++] - '0');
    if (value > limit) return false;
  }
  if (negative) value = -value;
  return at > first_digit;
}

bool QrParseThreadRecord(std::string_view line, QrThreadRecord& record) {
  std::size_t at = 0;
  std::int64_t year = 0, month = 0, day = 0;
  if (!ParseWrittenDate(line, at, year, month, day) &&
      (!QrParseDecimal(line, at, kDateLimit, year) || !Expect(line, at, '-') ||
       !QrParseDecimal(line, at, kDateLimit, month) || !Expect(line, at, '-') ||
       !QrParseDecimal(line, at, kDateLimit, day)))
    return false;
  SkipBlanks(line, at);
  if (at >= line.size()) return false;
  const char mark = line[at++];
  SkipBlanks(line, at);
  const std::string_view subject = line.substr(at, LineBreakOrEnd(line, at) - at);
  if (subject.empty()) return false;
  if (!CachedLocalMidnight(year, month, day, record.time)) return false;
  record.mark = mark;
  record.subject = QrSubjectText(subject);
  return true;
}

bool QrWriteThreadRecords(os::TextFile& file, const std::vector<QrThreadRecord>& records,
                          os::Seconds now, std::int32_t expiration) {
  if (!file.WriteString(kDatabaseHeader)) return false;
  std::string line;  // reused, so its room is taken once
  for (const QrThreadRecord& record : records) {
    const os::Seconds age_in_days = (now - record.time) / kSecondsPerDay;
    if (age_in_days > expiration) continue;
    line.assign(DateText(record.time));
    line += '\t';
    line += record.mark;
    line += '\t';
    line += record.subject;
    line += '\n';
    if (!file.WriteString(line)) return false;
  }
  return true;
}
