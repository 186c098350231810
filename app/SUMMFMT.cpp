// Parsing and writing the summary's group headers and article lines.
#include "app/SUMMFMT.h"

#include <cstring>
#include <iterator>
#include <limits>

namespace {

constexpr std::string_view kHeaderStart = "*** ";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a run of digits; false when it is larger than an article number holds, rather
// than wrapping round to some other article's number.
bool DecimalValue(std::string_view digits, QrArticleNumber& value) {
  constexpr QrArticleNumber kMax = std::numeric_limits<QrArticleNumber>::max();
  value = 0;
  for (char c : digits) {
    const unsigned digit = static_cast<unsigned>(c - '0');
    if (value > (kMax - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

// How many digits begin an article line ("digits:"); 0 for any other line.
std::size_t ArticleDigits(std::string_view piece) {
  std::size_t digits = 0;
  while (digits < piece.size() && IsDigit(piece[digits])) ++digits;
  return digits < piece.size() && piece[digits] == ':' ? digits : 0;
}

}  // namespace

// ---- reading

bool QrIsGroupHeader(std::string_view piece, std::string_view& name) {
  if (piece.substr(0, kHeaderStart.size()) != kHeaderStart) return false;
  name = piece.substr(kHeaderStart.size());
  return true;
}

bool QrParseArticleLine(std::string_view piece, QrArticleNumber& number,
                        std::string_view& subject) {
  // The value is gathered while the digits are found; nineteen digits always fit, and only a
  // longer run, whose value may have wrapped here, is read again with a check.
  constexpr std::size_t kDigitsThatAlwaysFit = 19;
  std::size_t digits = 0;
  QrArticleNumber value = 0;
  while (digits < piece.size() && IsDigit(piece[digits]))
    value = value * 10 + static_cast<unsigned>(piece[digits++] - '0');
  if (digits == 0 || digits == piece.size() || piece[digits] != ':') return false;
  if (digits > kDigitsThatAlwaysFit && !DecimalValue(piece.substr(0, digits), value)) return false;
  number = value;
  subject = piece.substr(digits + 1);
  return true;
}

bool QrIsArticleNumberTooLarge(std::string_view piece) {
  const std::size_t digits = ArticleDigits(piece);
  QrArticleNumber value = 0;
  return digits > 0 && !DecimalValue(piece.substr(0, digits), value);
}

// ---- writing

bool QrWriteGroupStart(os::TextFile& file, const std::string& name) {
  return file.WriteString("\n*** " + name);
}

// The line is put together by hand, number and all, and handed over at once: the save writes
// one for every article of the summary.
bool QrWriteArticle(os::TextFile& file, QrArticleNumber number, std::string_view subject) {
  char digits[24];
  char* first = std::end(digits);
  *--first = ':';
  do {
    *--first = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  *--first = '\n';
  const std::string_view start(first, static_cast<std::size_t>(std::end(digits) - first));
  char line[160];
  if (start.size() + subject.size() > sizeof line)
    return file.WriteString(start) && file.WriteString(subject);
  std::memcpy(line, start.data(), start.size());
  std::memcpy(line + start.size(), subject.data(), subject.size());
  return file.WriteString(std::string_view(line, start.size() + subject.size()));
}

bool QrWriteGroupEnd(os::TextFile& file) { return file.WriteString("\n"); }
