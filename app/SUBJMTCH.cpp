// The subject match of the select-matching dialog: a substring, folded or exact.
#include "app/SUBJMTCH.h"

#include <algorithm>
#include <string>

#include "app/SUBJDEC.h"

namespace {

inline char16_t Fold(char16_t c) {
  // Plain range arithmetic, independent of locale: u'Q' becomes u'q', while u'É' and digits come
  // back unchanged.
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool SameFolded(char16_t a, char16_t b) { return Fold(a) == Fold(b); }

}  // namespace

std::u16string_view QrListedSubject(std::u16string_view line) {
  const std::size_t tab = line.find(u'\t');
  // Only the first tab splits, so "3\tRe: a\tb" gives "Re: a\tb".
  return tab == std::u16string_view::npos ? line : line.substr(tab + 1);
}

void QrFoldCase(std::u16string_view text, std::u16string& folded) {
  // Sized first because transform writes over existing elements; `text` must not view `folded`,
  // whose buffer this may move.
  folded.resize(text.size());
  std::transform(text.begin(), text.end(), folded.begin(), Fold);
}

void QrFoldCase(std::string_view text, std::string& folded) {
  folded.resize(text.size());
  std::transform(text.begin(), text.end(), folded.begin(),
                 [](char c) { return static_cast<char>(Fold(static_cast<unsigned char>(c))); });
}

bool QrSubjectMatches(std::u16string_view subject, std::u16string_view text, bool match_case) {
  // Both searches below find an empty text at the start of a subject, so without this test it
  // would match.
  if (text.empty()) return false;
  if (match_case) return subject.find(text) != std::u16string_view::npos;
  return std::search(subject.begin(), subject.end(), text.begin(), text.end(), SameFolded) !=
         subject.end();
}

bool QrDecodedSubjectMatches(std::string_view subject, std::u16string_view text, bool match_case) {
  // The decoded string is a temporary that lives until the call returns, so the view of it stays
  // valid.
  return QrSubjectMatches(QrDecodeSubject(subject), text, match_case);
}
