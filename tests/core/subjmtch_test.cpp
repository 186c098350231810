// The select-matching rule: a substring of the subject as listed, in either case unless told.
#include <gtest/gtest.h>

#include "app/SUBJMTCH.h"

namespace {

// Checks subject matching against one table that two tests share. The first passes each row to
// QrSubjectMatches. The second folds subject and text with QrFoldCase and searches with a plain
// find, so both ways of matching must give the same answers, and a new row reaches both unless it
// asks for case or has an empty text. The last test covers QrListedSubject, which cuts the count
// off a listed line before matching.
struct MatchCase {
  const char* what;
  const char16_t* subject;
  const char16_t* text;
  bool match_case;
  bool expected;
};

const MatchCase kCases[] = {
    {"an empty text matches nothing", u"Hello world", u"", false, false},
    {"an empty text matches nothing, with case too", u"Hello world", u"", true, false},
    {"an empty text does not match an empty subject", u"", u"", false, false},
    {"a word inside the subject", u"Wine under a virtual display", u"virtual", false, true},
    {"the whole subject", u"Hello", u"Hello", false, true},
    {"a word typed in lower case matches upper case", u"WINE Under Xvfb", u"wine under", false,
     true},
    {"a word typed in upper case matches lower case", u"static splitters", u"SPLIT", false, true},
    {"Match case tells the cases apart", u"WINE Under Xvfb", u"wine", true, false},
    {"Match case finds the same case", u"WINE Under Xvfb", u"Under", true, true},
    {"a reply's listed prefix is part of the subject", u"Re: Threading by subject", u"Re: ", false,
     true},
    {"the prefix typed in any case", u"Re: Threading by subject", u"re: thread", false, true},
    {"a thread that is no reply lacks the prefix", u"Threading by subject", u"Re: ", false, false},
    {"a word after the prefix matches without it", u"Re: Threading by subject", u"threading", false,
     true},
    {"with Match case the prefix's case counts", u"Re: Threading", u"RE: ", true, false},
    {"a text longer than the subject", u"Hi", u"Hi there", false, false},
    {"a text longer than the subject that starts like it", u"Modem", u"Modem for sale", true,
     false},
    {"no match", u"For sale: modem", u"keyboard", false, false},
    {"only A to Z fold: other characters compare as they are", u"Caf\u00C9 au lait", u"caf\u00E9",
     false, false},
    {"other characters match themselves", u"Caf\u00E9 au lait", u"CAF\u00E9", false, true},
    {"a word in another script", u"Re: \u041F\u0440\u0438\u0432\u0435\u0442", u"\u0440\u0438\u0432",
     false, true},
    {"letters beyond A to Z match in their own case only", u"\u041F\u0440\u0438\u0432\u0435\u0442",
     u"\u043F\u0440\u0438", false, false},
    {"punctuation and digits", u"[ANN] Version 2.1 released", u"2.1 rel", false, true},
};

TEST(SubjectMatches, FollowsTheTable) {
  for (const MatchCase& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(QrSubjectMatches(c.subject, c.text, c.match_case), c.expected);
  }
}

TEST(FoldCase, FindsInFoldedTextsWhatTheMatchFindsWithoutCase) {
  std::u16string subject, text;
  for (const MatchCase& c : kCases) {
    // Folding stands in only for the match without case. An empty text is left out because find
    // returns 0 for it, which would read as a match where the table expects none.
    if (c.match_case || c.text[0] == u'\0') continue;
    SCOPED_TRACE(c.what);
    QrFoldCase(c.subject, subject);
    QrFoldCase(c.text, text);
    EXPECT_EQ(subject.find(text) != std::u16string::npos, c.expected);
  }
  // The characters just outside A to Z and a to z show that the range is exact: @ and [ enclose
  // the capitals, ` and { the small letters. The two letters beyond ASCII keep their case.
  QrFoldCase(u"AZaz[`@{\u00C9\u0416", subject);
  EXPECT_EQ(subject, u"azaz[`@{\u00C9\u0416");
}

TEST(ListedSubject, IsWhatFollowsTheCountAndItsTab) {
  EXPECT_EQ(QrListedSubject(u"12\tRe: Hello"), u"Re: Hello");
  EXPECT_EQ(QrListedSubject(u"3\tA\tB"), u"A\tB") << "only the first tab ends the count";
  EXPECT_EQ(QrListedSubject(u"1\t"), u"");
  // Without a tab there is no count to cut off, so the whole text comes back.
  EXPECT_EQ(QrListedSubject(u"no tab"), u"no tab");
  // The count is never part of what is matched.
  EXPECT_FALSE(QrSubjectMatches(QrListedSubject(u"12\tHello"), u"12", false));
}

}  // namespace
