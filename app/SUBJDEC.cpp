// Decoding subjects for display: RFC 2047 encoded words, their joining, and the reading of the
// bytes between them as UTF-8 or in the ANSI code page.
#include "app/SUBJDEC.h"

#include <algorithm>
#include <iterator>

#include "platform/os/codepage.h"

namespace {

struct CharsetName {
  std::string_view name;  // lower case
  unsigned code_page;
};

// The charsets the program reads, by their names in MIME and the other names writers use.
// "iso8859-N", "iso_8859-N" and "cpNNNN" are spellings of the names below (see Spelled).
constexpr CharsetName kCharsets[] = {
    {"utf-8", 65001},       {"utf8", 65001},         {"us-ascii", 20127},    {"ascii", 20127},
    {"iso-8859-1", 28591},  {"latin1", 28591},       {"iso-8859-2", 28592},  {"iso-8859-3", 28593},
    {"iso-8859-4", 28594},  {"iso-8859-5", 28595},   {"iso-8859-6", 28596},  {"iso-8859-7", 28597},
    {"iso-8859-8", 28598},  {"iso-8859-8-i", 28598}, {"iso-8859-9", 28599},  {"iso-8859-10", 28600},
    {"iso-8859-11", 28601}, {"iso-8859-13", 28603},  {"iso-8859-14", 28604}, {"iso-8859-15", 28605},
    {"iso-8859-16", 28606}, {"windows-1250", 1250},  {"windows-1251", 1251}, {"windows-1252", 1252},
    {"windows-1253", 1253}, {"windows-1254", 1254},  {"windows-1255", 1255}, {"windows-1256", 1256},
    {"windows-1257", 1257}, {"windows-1258", 1258},  {"koi8-r", 20866},      {"koi8-u", 21866},
};

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Writes `name` into `spelled` in lower case and in the spelling of the table: "iso8859-2" and
// "iso_8859-2" as "iso-8859-2", "cp1251" as "windows-1251". An empty result for a name too long
// to be one of the table's.
std::string_view Spelled(std::string_view name, char (&spelled)[32]) {
  char lower[24];
  if (name.size() > sizeof lower) return {};
  std::transform(name.begin(), name.end(), lower, LowerAscii);
  std::string_view rest(lower, name.size()), prefix;
  const auto take = [&](std::string_view written, std::string_view spelled_prefix) {
    if (!prefix.empty() || rest.substr(0, written.size()) != written) return;
    prefix = spelled_prefix;
    rest.remove_prefix(written.size());
  };
  take("iso8859-", "iso-8859-");
  take("iso_8859-", "iso-8859-");
  take("cp", "windows-");
  std::copy(prefix.begin(), prefix.end(), spelled);
  std::copy(rest.begin(), rest.end(), spelled + prefix.size());
  return {spelled, prefix.size() + rest.size()};
}

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t'; }

bool IsAllWhiteSpace(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsWhiteSpace);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The Q encoding: "_" is a space, "=XX" the byte in hexadecimal, the rest stands for itself.
bool DecodeQ(std::string_view text, std::string& bytes) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '_') {
      bytes += ' ';
    } else if (text[at] != '=') {
      bytes += text[at];
    } else {
      if (at + 2 >= text.size()) return false;
      const int high = HexValue(text[at + 1]), low = HexValue(text[at + 2]);
      if (high < 0 || low < 0) return false;
      bytes += static_cast<char>(high * 16 + low);
      at += 2;
    }
  }
  return true;
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The B encoding: base64, its padding at the end only; a word without its padding is read too,
// as long as its length leaves whole bytes.
bool DecodeB(std::string_view text, std::string& bytes) {
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  const std::string_view digits = text.substr(0, text.size() - padding);
  if (digits.size() % 4 == 1) return false;
  if (padding > 0 && (digits.size() + padding) % 4 != 0) return false;
  unsigned bits = 0;
  int bit_count = 0;
  for (const char c : digits) {
    const int value = Base64Value(c);
    if (value < 0) return false;
    bits = (bits << 6) | static_cast<unsigned>(value);
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      bytes += static_cast<char>((bits >> bit_count) & 0xFF);
    }
  }
  return true;
}

// One encoded word of a subject, decoded into the bytes of its charset.
struct EncodedWord {
  std::size_t begin = 0;  // its "=?"
  std::size_t end = 0;    // just after its "?="
  unsigned code_page = 0;
  std::string bytes;
};

// Charset and encoded text hold no blanks, controls or question marks; the encoded text holds
// only ASCII.
bool IsTokenText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto value = static_cast<unsigned char>(c);
    return value > 0x20 && value < 0x7F && c != '?';
  });
}

// Reads the encoded word whose "=?" is at `at`; false when none starts there or it cannot be
// decoded.
bool ReadEncodedWord(std::string_view subject, std::size_t at, EncodedWord& word) {
  const std::size_t charset_begin = at + 2;
  const std::size_t charset_end = subject.find('?', charset_begin);
  if (charset_end == std::string_view::npos || charset_end == charset_begin) return false;
  const std::size_t text_begin = charset_end + 3;
  if (text_begin > subject.size() || subject[text_begin - 1] != '?') return false;
  const char encoding = LowerAscii(subject[charset_end + 1]);
  const std::size_t text_end = subject.find('?', text_begin);
  if (text_end == std::string_view::npos || text_end + 1 >= subject.size() ||
      subject[text_end + 1] != '=')
    return false;
  const std::string_view charset = subject.substr(charset_begin, charset_end - charset_begin);
  const std::string_view text = subject.substr(text_begin, text_end - text_begin);
  if (!IsTokenText(charset) || !IsTokenText(text)) return false;
  word.code_page = QrCharsetCodePage(charset);
  if (word.code_page == 0) return false;
  word.bytes.clear();
  const bool decoded = encoding == 'q'   ? DecodeQ(text, word.bytes)
                       : encoding == 'b' ? DecodeB(text, word.bytes)
                                         : false;
  if (!decoded) return false;
  word.begin = at;
  word.end = text_end + 2;
  return true;
}

// How the bytes outside encoded words read: UTF-8 (which takes in plain ASCII) for the first
// `length` bytes, or the ANSI code page for all of them.
struct PlainReading {
  bool utf8;
  std::size_t length;
};

PlainReading ReadingOf(std::string_view subject) {
  const os::Utf8Scan scan = os::ScanUtf8(subject);
  if (scan.whole_length == subject.size()) return {true, subject.size()};
  // A character cut off at the end of a subject that has others beyond ASCII is the cut of a
  // line piece, not a sign of another code page.
  if (scan.cut_off_at_end && scan.beyond_ascii) return {true, scan.whole_length};
  return {false, subject.size()};
}

// Builds what a subject shows, piece by piece.
class ShownSubject {
 public:
  ShownSubject(std::string_view subject, bool plain_utf8, std::u16string& shown)
      : subject_(subject), plain_utf8_(plain_utf8), shown_(shown) {}

  void AppendPlain(std::string_view bytes) {
    if (plain_utf8_)
      os::AppendCodePageText(os::kCodePageUtf8, bytes, shown_);
    else
      os::AppendAnsiText(bytes, shown_);
  }

  // Takes the next encoded word; `gap` is the text since the one before (or since the start).
  void AddWord(EncodedWord& word, std::string_view gap) {
    const bool adjacent = run_active_ && IsAllWhiteSpace(gap);
    if (adjacent && word.code_page == run_code_page_) {
      // A character may be split between two words: their bytes are converted together.
      run_bytes_ += word.bytes;
      run_end_ = word.end;
      return;
    }
    // The white space between two words goes only when both are shown decoded.
    const bool joined = adjacent && FinishRun();
    if (!joined) {
      FinishRun();
      AppendPlain(gap);
    }
    run_active_ = true;
    run_gap_ = joined ? gap : std::string_view();
    run_begin_ = word.begin;
    run_end_ = word.end;
    run_code_page_ = word.code_page;
    run_bytes_.swap(word.bytes);
  }

  // Converts the run of adjacent words of one charset; bytes that are no text in it leave the
  // words as they stand, with the white space before them. False when they stand.
  bool FinishRun() {
    if (!run_active_) return true;
    run_active_ = false;
    const std::size_t start = shown_.size();
    if (os::AppendCodePageText(run_code_page_, run_bytes_, shown_)) {
      std::replace_if(
          shown_.begin() + static_cast<std::ptrdiff_t>(start), shown_.end(),
          [](char16_t unit) { return unit < 0x20 || unit == 0x7F; }, u' ');
      return true;
    }
    AppendPlain(run_gap_);
    AppendPlain(subject_.substr(run_begin_, run_end_ - run_begin_));
    return false;
  }

 private:
  std::string_view subject_;
  bool plain_utf8_;
  std::u16string& shown_;
  bool run_active_ = false;
  std::string_view run_gap_;  // the white space dropped before the run
  std::size_t run_begin_ = 0;
  std::size_t run_end_ = 0;
  unsigned run_code_page_ = 0;
  std::string run_bytes_;
};

}  // namespace

unsigned QrCharsetCodePage(std::string_view charset) {
  char spelled[32];
  const std::string_view name = Spelled(charset.substr(0, charset.find('*')), spelled);
  if (name.empty()) return 0;
  const auto found = std::find_if(std::begin(kCharsets), std::end(kCharsets),
                                  [&](const CharsetName& entry) { return entry.name == name; });
  return found == std::end(kCharsets) ? 0 : found->code_page;
}

// ASCII without an encoded word's opening reads the same in every code page.
bool QrIsShownAsItStands(std::string_view subject) {
  unsigned char bits = 0;
  for (const char c : subject) bits |= static_cast<unsigned char>(c);
  return bits < 0x80 && subject.find("=?") == std::string_view::npos;
}

void QrAppendDecodedSubject(std::string_view subject, std::u16string& shown) {
  if (QrIsShownAsItStands(subject)) {
    shown.append(subject.begin(), subject.end());
    return;
  }
  const PlainReading reading = ReadingOf(subject);
  subject = subject.substr(0, reading.length);
  ShownSubject pieces(subject, reading.utf8, shown);
  EncodedWord word;
  std::size_t plain_begin = 0;
  for (std::size_t at = subject.find("=?"); at != std::string_view::npos;
       at = subject.find("=?", at)) {
    if (!ReadEncodedWord(subject, at, word)) {
      ++at;
      continue;
    }
    pieces.AddWord(word, subject.substr(plain_begin, at - plain_begin));
    plain_begin = at = word.end;
  }
  pieces.FinishRun();
  pieces.AppendPlain(subject.substr(plain_begin));
}

std::u16string QrDecodeSubject(std::string_view subject) {
  std::u16string shown;
  QrAppendDecodedSubject(subject, shown);
  return shown;
}
