// Fuzzes the decoding of subjects for display, and the matching of what it shows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/SUBJDEC.h"
#include "app/SUBJMTCH.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

bool IsControl(unsigned value) { return value < 0x20 || value == 0x7F; }

// Every high surrogate is followed by a low one, and every low one follows a high one.
bool IsWellFormedUtf16(std::u16string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char16_t unit = text[at];
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (at + 1 >= text.size() || text[at + 1] < 0xDC00 || text[at + 1] > 0xDFFF) return false;
      ++at;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view subject(reinterpret_cast<const char*>(data), size);
  const std::u16string shown = QrDecodeSubject(subject);
  // Decoding never makes text longer than its bytes: a word gives fewer units than it has
  // characters, and a byte at most one.
  FUZZ_CHECK(shown.size() <= subject.size());
  FUZZ_CHECK(IsWellFormedUtf16(shown));
  bool has_control = false, has_high = false;
  for (const char c : subject) {
    has_control |= IsControl(static_cast<unsigned char>(c));
    has_high |= static_cast<unsigned char>(c) >= 0x80;
  }
  // Controls that decoding brings in show as spaces.
  if (!has_control)
    for (const char16_t unit : shown) FUZZ_CHECK(!IsControl(unit));
  // Plain ASCII shows as it is.
  if (!has_high && subject.find("=?") == std::string_view::npos)
    FUZZ_CHECK(shown == std::u16string(subject.begin(), subject.end()));
  // What is shown is found in itself, in either case of A to Z.
  if (!shown.empty()) {
    FUZZ_CHECK(QrSubjectMatches(shown, shown, false));
    FUZZ_CHECK(QrDecodedSubjectMatches(subject, shown, true));
  }
  return 0;
}
