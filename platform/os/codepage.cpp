// The program's own conversion of UTF-8, US-ASCII and the single-byte code pages into UTF-16,
// and of UTF-16 back into UTF-8.
#include "platform/os/codepage.h"

#include <algorithm>
#include <iterator>

namespace os {
namespace {

// A single-byte code page: bytes below 0x80 are ASCII, those above come from the table.
struct SingleByteCodePage {
  unsigned code_page;
  char16_t upper_half[128];
};

constexpr SingleByteCodePage kSingleByteCodePages[] = {
#include "platform/os/codepage_tables.inc"
};

const SingleByteCodePage* FindSingleByte(unsigned code_page) {
  const auto found = std::find_if(
      std::begin(kSingleByteCodePages), std::end(kSingleByteCodePages),
      [code_page](const SingleByteCodePage& page) { return page.code_page == code_page; });
  return found == std::end(kSingleByteCodePages) ? nullptr : &*found;
}

bool AppendSingleByte(const SingleByteCodePage& page, std::string_view bytes, std::u16string& out) {
  const std::size_t old_size = out.size();
  out.resize(old_size + bytes.size());
  char16_t* put = out.data() + old_size;
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    const char16_t unit = value < 0x80 ? char16_t{value} : page.upper_half[value - 0x80];
    if (unit == 0 && value != 0) {
      out.resize(old_size);
      return false;
    }
    *put++ = unit;
  }
  return true;
}

bool AppendAscii(std::string_view bytes, std::u16string& out) {
  if (std::any_of(bytes.begin(), bytes.end(),
                  [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; }))
    return false;
  out.append(bytes.begin(), bytes.end());
  return true;
}

enum class Utf8Step { kCharacter, kInvalid, kCutOff };

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The character that starts at `at`: its code point and its length in bytes. Only the shortest
// form of a code point up to U+10FFFF that is no surrogate is a character.
Utf8Step NextUtf8(std::string_view bytes, std::size_t at, char32_t& point, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) {
    point = lead;
    length = 1;
    return Utf8Step::kCharacter;
  }
  // The range the second byte must lie in rules out overlong forms, surrogates and code points
  // beyond U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    point = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return Utf8Step::kInvalid;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (at + i >= bytes.size()) return Utf8Step::kCutOff;
    const auto byte = static_cast<unsigned char>(bytes[at + i]);
    if (!IsContinuation(byte) || (i == 1 && (byte < low || byte > high))) return Utf8Step::kInvalid;
    point = (point << 6) | (byte & 0x3F);
  }
  return Utf8Step::kCharacter;
}

// Writes the UTF-16 of `point` at `at`; returns where the next unit goes.
char16_t* PutCodePoint(char32_t point, char16_t* at) {
  if (point < 0x10000) {
    *at++ = static_cast<char16_t>(point);
    return at;
  }
  point -= 0x10000;
  *at++ = static_cast<char16_t>(0xD800 + (point >> 10));
  *at++ = static_cast<char16_t>(0xDC00 + (point & 0x3FF));
  return at;
}

bool AppendUtf8(std::string_view bytes, std::u16string& out) {
  // A byte gives at most one unit: a four-byte character gives two.
  const std::size_t old_size = out.size();
  out.resize(old_size + bytes.size());
  char16_t* const begin = out.data() + old_size;
  char16_t* put = begin;
  for (std::size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte < 0x80) {
      *put++ = byte;
      ++at;
      continue;
    }
    char32_t point = 0;
    std::size_t length = 0;
    if (NextUtf8(bytes, at, point, length) != Utf8Step::kCharacter) {
      out.resize(old_size);
      return false;
    }
    put = PutCodePoint(point, put);
    at += length;
  }
  out.resize(old_size + static_cast<std::size_t>(put - begin));
  return true;
}

}  // namespace

bool IsKnownCodePage(unsigned code_page) {
  return code_page == kCodePageUtf8 || code_page == kCodePageAscii ||
         FindSingleByte(code_page) != nullptr;
}

bool AppendCodePageText(unsigned code_page, std::string_view bytes, std::u16string& out) {
  if (code_page == kCodePageUtf8) return AppendUtf8(bytes, out);
  if (code_page == kCodePageAscii) return AppendAscii(bytes, out);
  const SingleByteCodePage* page = FindSingleByte(code_page);
  return page != nullptr && AppendSingleByte(*page, bytes, out);
}

void AppendUtf8Text(std::u16string_view text, std::string& out) {
  const auto put = [&out](char32_t point) { out.push_back(static_cast<char>(point)); };
  for (std::size_t at = 0; at < text.size(); ++at) {
    char32_t point = text[at];
    const bool high = point >= 0xD800 && point <= 0xDBFF;
    const bool low_next = at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF;
    if (high && low_next)
      point = 0x10000 + ((point - 0xD800) << 10) + (text[++at] - 0xDC00);
    else if (point >= 0xD800 && point <= 0xDFFF)
      point = 0xFFFD;
    if (point < 0x80) {
      put(point);
    } else if (point < 0x800) {
      put(0xC0 | (point >> 6));
      put(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
      put(0xE0 | (point >> 12));
      put(0x80 | ((point >> 6) & 0x3F));
      put(0x80 | (point & 0x3F));
    } else {
      put(0xF0 | (point >> 18));
      put(0x80 | ((point >> 12) & 0x3F));
      put(0x80 | ((point >> 6) & 0x3F));
      put(0x80 | (point & 0x3F));
    }
  }
}

Utf8Scan ScanUtf8(std::string_view bytes) {
  Utf8Scan scan;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    char32_t point = 0;
    std::size_t length = 0;
    const Utf8Step step = NextUtf8(bytes, at, point, length);
    if (step == Utf8Step::kCutOff) scan.cut_off_at_end = true;
    if (step != Utf8Step::kCharacter) break;
    if (point >= 0x80) scan.beyond_ascii = true;
    at += length;
  }
  scan.whole_length = at;
  return scan;
}

}  // namespace os
