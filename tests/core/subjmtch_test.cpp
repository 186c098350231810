// The select-matching rule: a substring of the subject as listed, in either case unless told.
#include <gtest/gtest.h>

#include "app/SUBJMTCH.h"

namespace {

struct MatchCase {
  const char* what;
  const char* subject;
  const char* text;
  bool match_case;
  bool expected;
};

const MatchCase kCases[] = {
    {"an empty text matches nothing", "Hello world", "", false, false},
    {"an empty text matches nothing, with case too", "Hello world", "", true, false},
    {"an empty text does not match an empty subject", "", "", false, false},
    {"a word inside the subject", "Wine under a virtual display", "virtual", false, true},
    {"the whole subject", "Hello", "Hello", false, true},
    {"a word typed in lower case matches upper case", "WINE Under Xvfb", "wine under", false, true},
    {"a word typed in upper case matches lower case", "static splitters", "SPLIT", false, true},
    {"Match case tells the cases apart", "WINE Under Xvfb", "wine", true, false},
    {"Match case finds the same case", "WINE Under Xvfb", "Under", true, true},
    {"a reply's listed prefix is part of the subject", "Re: Threading by subject", "Re: ", false,
     true},
    {"the prefix typed in any case", "Re: Threading by subject", "re: thread", false, true},
    {"a thread that is no reply lacks the prefix", "Threading by subject", "Re: ", false, false},
    {"a word after the prefix matches without it", "Re: Threading by subject", "threading", false,
     true},
    {"with Match case the prefix's case counts", "Re: Threading", "RE: ", true, false},
    {"a text longer than the subject", "Hi", "Hi there", false, false},
    {"a text longer than the subject that starts like it", "Modem", "Modem for sale", true, false},
    {"no match", "For sale: modem", "keyboard", false, false},
    {"only A to Z fold: other bytes compare as they are", "Caf\xC9 au lait", "caf\xE9", false,
     false},
    {"other bytes match themselves", "Caf\xE9 au lait", "CAF\xE9", false, true},
    {"punctuation and digits", "[ANN] Version 2.1 released", "2.1 rel", false, true},
};

TEST(SubjectMatches, FollowsTheTable) {
  for (const MatchCase& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(QrSubjectMatches(c.subject, c.text, c.match_case), c.expected);
  }
}

TEST(FoldCase, FindsInFoldedTextsWhatTheMatchFindsWithoutCase) {
  std::string subject, text;
  for (const MatchCase& c : kCases) {
    if (c.match_case || c.text[0] == '\0') continue;
    SCOPED_TRACE(c.what);
    QrFoldCase(c.subject, subject);
    QrFoldCase(c.text, text);
    EXPECT_EQ(subject.find(text) != std::string::npos, c.expected);
  }
  QrFoldCase("AZaz[`@{\xC9", subject);
  EXPECT_EQ(subject, "azaz[`@{\xC9");
}

TEST(ListedSubject, IsWhatFollowsTheCountAndItsTab) {
  EXPECT_EQ(QrListedSubject("12\tRe: Hello"), "Re: Hello");
  EXPECT_EQ(QrListedSubject("3\tA\tB"), "A\tB") << "only the first tab ends the count";
  EXPECT_EQ(QrListedSubject("1\t"), "");
  EXPECT_EQ(QrListedSubject("no tab"), "no tab");
  // The count is never part of what is matched.
  EXPECT_FALSE(QrSubjectMatches(QrListedSubject("12\tHello"), "12", false));
}

}  // namespace
