// The subject match of the select-matching dialog: a substring, folded or exact.
#include "app/SUBJMTCH.h"

#include <algorithm>

namespace {

inline unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

bool SameFolded(char a, char b) {
  return Fold(static_cast<unsigned char>(a)) == Fold(static_cast<unsigned char>(b));
}

}  // namespace

std::string_view QrListedSubject(std::string_view line) {
  const std::size_t tab = line.find('\t');
  return tab == std::string_view::npos ? line : line.substr(tab + 1);
}

void QrFoldCase(std::string_view text, std::string& folded) {
  folded.resize(text.size());
  std::transform(text.begin(), text.end(), folded.begin(),
                 [](char c) { return static_cast<char>(Fold(static_cast<unsigned char>(c))); });
}

bool QrSubjectMatches(std::string_view subject, std::string_view text, bool match_case) {
  if (text.empty()) return false;
  if (match_case) return subject.find(text) != std::string_view::npos;
  return std::search(subject.begin(), subject.end(), text.begin(), text.end(), SameFolded) !=
         subject.end();
}
