// Subjects as the panes show them: encoded words, their joining, charsets, malformed words,
// raw UTF-8 and raw Windows-1252 (the ANSI code page natively and in the tests' Wine prefix).
#include <gtest/gtest.h>

#include <string>

#include "app/SUBJDEC.h"
#include "app/SUBJMTCH.h"
#include "platform/os/codepage.h"

namespace {

// One row of the tables below. The subject is a C string of raw bytes, so a NUL can get in just as
// an escape such as =00, and what is shown is UTF-16, compared unit by unit.
struct DecodeCase {
  const char* what;
  const char* subject;
  const char16_t* shown;
};

// Without padding, the seven characters of Y2Fmw6k carry 42 bits: five whole bytes and two spare
// bits, which are accepted. The empty word is written as two literals because two question marks
// followed by an equals sign would form a trigraph.
const DecodeCase kEncodings[] = {
    {"Q with hex escapes and underscores",
     "=?ISO-8859-1?Q?Gr=FC=DFe_aus_M=FCnchen?=", u"Gr\u00FC\u00DFe aus M\u00FCnchen"},
    {"B", "=?UTF-8?B?0J/RgNC40LLQtdGC?=", u"\u041F\u0440\u0438\u0432\u0435\u0442"},
    {"B of the same text as Q",
     "=?ISO-8859-1?B?R3L832UgYXVzIE38bmNoZW4=?=", u"Gr\u00FC\u00DFe aus M\u00FCnchen"},
    {"encoding letters in lower case, hex in lower case", "=?utf-8?q?caf=c3=a9?=", u"caf\u00E9"},
    {"B without its padding", "=?utf-8?b?Y2Fmw6k?=", u"caf\u00E9"},
    {"an empty word",
     "a=?UTF-8?Q?"
     "?=b",
     u"ab"},
    {"a character beyond the BMP", "=?UTF-8?B?8J+YgCBvaw==?=", u"\U0001F600 ok"},
};

// Neighbouring words of one charset are pooled as bytes before conversion: the first word of the
// split row gives D0, the next starts with 9F, and just together they make U+041F. Blanks between
// words go when both sides decode; if either side has to stand as written, they stay.
const DecodeCase kJoining[] = {
    {"the space between two words goes",
     "=?UTF-8?Q?Gr=C3=BC?= =?UTF-8?Q?=C3=9Fe?=", u"Gr\u00FC\u00DFe"},
    {"so do several blanks and tabs",
     "=?UTF-8?Q?Gr=C3=BC?= \t  =?UTF-8?Q?=C3=9Fe?=", u"Gr\u00FC\u00DFe"},
    {"a character split between two words",
     "=?UTF-8?B?0A==?= =?UTF-8?B?n9GA0LjQstC10YI=?=", u"\u041F\u0440\u0438\u0432\u0435\u0442"},
    {"adjacent words of two charsets",
     "=?ISO-8859-1?Q?caf=E9?= =?KOI8-R?Q?=F0=D2=C9?=", u"caf\u00E9\u041F\u0440\u0438"},
    {"an encoded space stays", "=?UTF-8?Q?a_?= =?UTF-8?Q?b?=", u"a b"},
    {"text between words keeps its spaces", "=?UTF-8?Q?a?= und =?UTF-8?Q?b?=", u"a und b"},
    {"a word that stands keeps the spaces around it",
     "=?UTF-8?Q?a?= =?x-none?Q?b?= =?UTF-8?Q?c?=", u"a =?x-none?Q?b?= c"},
    {"a run that is no text in its charset keeps the space after it",
     "=?UTF-8?Q?=E9?= =?ISO-8859-1?Q?=E9?=", u"=?UTF-8?Q?=E9?= \u00E9"},
    {"a run that is no text in its charset keeps the space before it",
     "=?ISO-8859-1?Q?=E9?= =?UTF-8?Q?=E9?=", u"\u00E9 =?UTF-8?Q?=E9?="},
};

// A tab typed in plain text stays a tab, while controls that come out of an encoded word turn into
// spaces one for one: CR and LF in the last row give two. Several literals are split because a hex
// escape would swallow a following letter from a to f.
const DecodeCase kMixed[] = {
    {"plain text around a word", "Re: =?UTF-8?Q?caf=C3=A9?= time", u"Re: caf\u00E9 time"},
    {"a word inside a word, as readers decode it", "Fwd:=?UTF-8?Q?caf=C3=A9?=!", u"Fwd:caf\u00E9!"},
    {"ASCII as it is, tab included", "\tHello, world", u"\tHello, world"},
    {"an opening alone is text", "What =? means", u"What =? means"},
    {"raw UTF-8 beside a word",
     "Gr\xC3\xBC\xC3\x9F"
     "e =?ISO-8859-1?Q?caf=E9?=",
     u"Gr\u00FC\u00DFe caf\u00E9"},
    {"raw Windows-1252 beside a word", "caf\xE9 =?UTF-8?Q?caf=C3=A9?=", u"caf\u00E9 caf\u00E9"},
    {"controls that decoding brings show as spaces", "=?UTF-8?Q?a=09b=00c=0D=0Ad?=", u"a b c  d"},
};

// The bytes are chosen to tell related pages apart. The last letter of the Polish word is BC in
// ISO-8859-2 but 9F in Windows-1250, and A4 is the euro in ISO-8859-15 where ISO-8859-1 has the
// currency sign. A language suffix is cut off before the name is looked up.
const DecodeCase kCharsets[] = {
    {"US-ASCII", "=?us-ascii?Q?plain_text?=", u"plain text"},
    {"ISO-8859-2", "=?ISO-8859-2?Q?=A3=F3d=BC?=", u"\u0141\u00F3d\u017A"},
    {"ISO-8859-5", "=?ISO-8859-5?Q?=BC=DE=E1=DA=D2=D0?=", u"\u041C\u043E\u0441\u043A\u0432\u0430"},
    {"ISO-8859-7", "=?ISO-8859-7?Q?=C5=EB=EB=DC=E4=E1?=", u"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1"},
    {"ISO-8859-15", "=?ISO-8859-15?Q?10_=A4?=", u"10 \u20AC"},
    {"ISO-8859-16", "=?ISO-8859-16?Q?=AAtefan?=", u"\u0218tefan"},
    {"Windows-1250", "=?windows-1250?Q?=A3=F3d=9F?=", u"\u0141\u00F3d\u017A"},
    {"Windows-1251",
     "=?windows-1251?Q?=CC=EE=F1=EA=E2=E0?=", u"\u041C\u043E\u0441\u043A\u0432\u0430"},
    {"Windows-1252", "=?windows-1252?Q?=93quoted=94_=80?=", u"\u201Cquoted\u201D \u20AC"},
    {"KOI8-R", "=?KOI8-R?Q?=F0=D2=C9=D7=C5=D4?=", u"\u041F\u0440\u0438\u0432\u0435\u0442"},
    {"KOI8-U", "=?KOI8-U?Q?=EB=C9=A7=D7?=", u"\u041A\u0438\u0457\u0432"},
    {"a charset name in mixed case", "=?Iso-8859-1?Q?caf=E9?=", u"caf\u00E9"},
    {"a language suffix", "=?utf-8*de?Q?Gr=C3=BC=C3=9Fe?=", u"Gr\u00FC\u00DFe"},
    {"a language suffix with a region", "=?ISO-8859-1*EN-us?Q?caf=E9?=", u"caf\u00E9"},
    {"other spellings of the names",
     "=?iso8859-1?Q?=E9?= =?CP1251?Q?=CC?= =?latin1?Q?=E9?=", u"\u00E9\u041C\u00E9"},
};

// What is shown equals the input, except where a whole word precedes the broken one. Nine base64
// characters are 54 bits, six bytes and six bits over; a single character left over cannot make a
// byte, unlike the seven accepted without padding above.
const DecodeCase kMalformed[] = {
    {"an unknown charset", "=?x-unknown?Q?abc?=", u"=?x-unknown?Q?abc?="},
    {"an unknown encoding", "=?UTF-8?X?abc?=", u"=?UTF-8?X?abc?="},
    {"a character outside base64", "=?UTF-8?B?0J*R?=", u"=?UTF-8?B?0J*R?="},
    {"base64 that leaves a part of a byte", "=?UTF-8?B?0J/RgNC40?=", u"=?UTF-8?B?0J/RgNC40?="},
    {"padding in the middle", "=?UTF-8?B?0J==gNC4?=", u"=?UTF-8?B?0J==gNC4?="},
    {"a short escape at the end", "=?UTF-8?Q?caf=C?=", u"=?UTF-8?Q?caf=C?="},
    {"an escape that is no hex", "=?UTF-8?Q?caf=ZZ?=", u"=?UTF-8?Q?caf=ZZ?="},
    {"a blank inside the word", "=?UTF-8?Q?caf =C3=A9?=", u"=?UTF-8?Q?caf =C3=A9?="},
    {"no charset", "=??Q?abc?=", u"=??Q?abc?="},
    {"cut off in its text", "Wie geht's =?UTF-8?B?0J/RgNC4", u"Wie geht's =?UTF-8?B?0J/RgNC4"},
    {"cut off after its encoding", "Hallo =?UTF-8?Q?", u"Hallo =?UTF-8?Q?"},
    {"cut off in its charset", "Hallo =?UTF-", u"Hallo =?UTF-"},
    {"cut off before its last =", "=?UTF-8?Q?abc?", u"=?UTF-8?Q?abc?"},
    {"a word cut off after a whole one", "=?UTF-8?Q?a?= =?UTF-8?Q?b", u"a =?UTF-8?Q?b"},
    {"Latin-1 bytes called UTF-8", "=?UTF-8?Q?caf=E9?=", u"=?UTF-8?Q?caf=E9?="},
    {"a byte ISO-8859-3 leaves undefined", "=?ISO-8859-3?Q?=A5?=", u"=?ISO-8859-3?Q?=A5?="},
    {"8-bit bytes called US-ASCII", "=?US-ASCII?Q?caf=E9?=", u"=?US-ASCII?Q?caf=E9?="},
};

// A subject cut inside its last character still counts as UTF-8 when a whole character beyond
// ASCII came before: D0 9F D1 80 D0 shows two letters and drops the last byte. In "Caf\xE9" none
// came before, so E9 is read as Windows-1252. A break before the end turns the whole text to
// Windows-1252, so C3 A9 shows as two characters.
const DecodeCase kRaw[] = {
    {"raw UTF-8",
     "Gr\xC3\xBC\xC3\x9F"
     "e aus M\xC3\xBCnchen",
     u"Gr\u00FC\u00DFe aus M\u00FCnchen"},
    {"raw UTF-8 of four bytes", "ok \xF0\x9F\x98\x80", u"ok \U0001F600"},
    {"raw UTF-8 cut off inside its last character", "\xD0\x9F\xD1\x80\xD0", u"\u041F\u0440"},
    {"raw Windows-1252",
     "Gr\xFC\xDF"
     "e aus M\xFCnchen",
     u"Gr\u00FC\u00DFe aus M\u00FCnchen"},
    {"Windows-1252 ending in a byte that opens UTF-8", "Caf\xE9", u"Caf\u00E9"},
    {"Windows-1252 quotes and the euro", "\x93quoted\x94 \x80", u"\u201Cquoted\u201D \u20AC"},
    {"UTF-8 broken before the end is Windows-1252", "\xC3\xA9 and \xE9!",
     u"\u00C3\u00A9 and \u00E9!"},
    {"an overlong form is no UTF-8", "\xC0\xAF", u"\u00C0\u00AF"},
    {"an encoded surrogate is no UTF-8", "\xED\xA0\x80", u"\u00ED\u00A0\u20AC"},
    {"a byte Windows-1252 does not use shows as its control",
     "a\x81"
     "b",
     u"a\u0081b"},
};

// Takes a range so that tables of different lengths share one loop. A failing row does not stop
// those after it, and the trace names it by its description.
void ExpectDecoded(const DecodeCase* begin, const DecodeCase* end) {
  for (const DecodeCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->what);
    // The expected text is made a string, so the contents are compared and not the addresses.
    EXPECT_EQ(QrDecodeSubject(c->subject), std::u16string(c->shown));
  }
}

// The argument has to be the array itself; std::begin and std::end do not accept a pointer, which
// has lost the length.
#define EXPECT_TABLE(table) ExpectDecoded(std::begin(table), std::end(table))

TEST(DecodeSubject, DecodesBothEncodings) { EXPECT_TABLE(kEncodings); }
TEST(DecodeSubject, JoinsAdjacentWordsOnly) { EXPECT_TABLE(kJoining); }
TEST(DecodeSubject, DecodesWordsAmongPlainText) { EXPECT_TABLE(kMixed); }
TEST(DecodeSubject, ReadsEveryCharsetFamily) { EXPECT_TABLE(kCharsets); }
TEST(DecodeSubject, ShowsAWordThatCannotBeDecodedAsItStands) { EXPECT_TABLE(kMalformed); }
TEST(DecodeSubject, ReadsRawBytesAsUtf8OrTheAnsiCodePage) { EXPECT_TABLE(kRaw); }

TEST(DecodeSubject, AppendsToWhatIsThere) {
  // The start stands for columns already put in the line; a decoder that cleared its output or
  // touched the tab would fail here.
  std::u16string shown = u"3\t";
  QrAppendDecodedSubject("=?UTF-8?Q?caf=C3=A9?=", shown);
  EXPECT_EQ(shown, u"3\tcaf\u00E9");
}

TEST(CharsetCodePage, KnowsTheCharsetsByName) {
  EXPECT_EQ(QrCharsetCodePage("UTF-8"), 65001u);
  EXPECT_EQ(QrCharsetCodePage("us-ascii"), 20127u);
  // The ISO pages are numbered 28590 plus the part, so -1 gives 28591 and -16 gives 28606. By that
  // sum -12 would be 28602, which is why both the name and the number are refused.
  EXPECT_EQ(QrCharsetCodePage("ISO-8859-1"), 28591u);
  EXPECT_EQ(QrCharsetCodePage("iso-8859-16"), 28606u);
  EXPECT_EQ(QrCharsetCodePage("ISO-8859-12"), 0u) << "there is no -12";
  EXPECT_EQ(QrCharsetCodePage("iso-8859-8-i"), 28598u);
  EXPECT_EQ(QrCharsetCodePage("Windows-1258"), 1258u);
  // The name ends at the asterisk, whether a language follows it or, as in the next line, nothing
  // does.
  EXPECT_EQ(QrCharsetCodePage("koi8-u*uk"), 21866u);
  EXPECT_EQ(QrCharsetCodePage("utf-8*"), 65001u);
  EXPECT_EQ(QrCharsetCodePage("big5"), 0u);
  EXPECT_EQ(QrCharsetCodePage(""), 0u);
  for (unsigned page : {65001u, 20127u, 28591u, 28601u, 28606u, 1250u, 1258u, 20866u, 21866u})
    EXPECT_TRUE(os::IsKnownCodePage(page)) << page;
  EXPECT_FALSE(os::IsKnownCodePage(28602u));
}

// The strict UTF-8 that decides whether raw bytes are UTF-8.
TEST(CodePageText, TakesOnlyWellFormedUtf8) {
  // In order: a continuation byte alone, three overlong forms, a surrogate, a value above
  // U+10FFFF, two bytes that cannot open a character, and two texts cut inside one.
  const char* refused[] = {"\x80",         "\xC0\x80",         "\xC1\xBF",         "\xE0\x80\xAF",
                           "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF",
                           "\xC3",         "a\xE2\x82"};
  for (const char* bytes : refused) {
    // Not empty at the start, so that a partial append shows: the last text has a good "a" before
    // its broken end, and even that must not be added.
    std::u16string out = u"kept";
    EXPECT_FALSE(os::AppendCodePageText(os::kCodePageUtf8, bytes, out)) << bytes;
    EXPECT_EQ(out, u"kept") << "a refusal leaves the text as it was";
  }
  std::u16string out;
  // The highest code point there is, then U+FFFD as proper input, which must not be mistaken for a
  // sign of failure.
  EXPECT_TRUE(os::AppendCodePageText(os::kCodePageUtf8, "\xF4\x8F\xBF\xBF\xEF\xBF\xBD", out));
  EXPECT_EQ(out, u"\U0010FFFF\uFFFD");

  // Lengths are in bytes: "ab" and the two-byte character make 4. E2 82 is the start of a
  // three-byte character that the end cuts short.
  const os::Utf8Scan cut = os::ScanUtf8("ab\xC3\xA9\xE2\x82");
  EXPECT_EQ(cut.whole_length, 4u);
  EXPECT_TRUE(cut.beyond_ascii);
  EXPECT_TRUE(cut.cut_off_at_end);
  // The same two bytes followed by "x" are broken, not cut off. They count neither towards the
  // whole length nor as text beyond ASCII, since no whole character was read from them.
  const os::Utf8Scan broken = os::ScanUtf8("ab\xE2\x82x");
  EXPECT_EQ(broken.whole_length, 2u);
  EXPECT_FALSE(broken.beyond_ascii);
  EXPECT_FALSE(broken.cut_off_at_end);
}

// UTF-16 written as UTF-8 reads back as itself; a lone surrogate becomes U+FFFD.
TEST(CodePageText, WritesUtf16AsUtf8) {
  const struct {
    const char16_t* text;
    const char* utf8;
  } cases[] = {
      {u"", ""},
      {u"plain ASCII\t", "plain ASCII\t"},
      {u"caf\u00E9 \u041F \u20AC", "caf\xC3\xA9 \xD0\x9F \xE2\x82\xAC"},
      {u"\U0001F600\U0010FFFF", "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    // The mark in front shows that the text is appended and not replaced, even in the row with
    // nothing to add.
    std::string utf8 = "<";
    os::AppendUtf8Text(c.text, utf8);
    EXPECT_EQ(utf8, std::string("<") + c.utf8);
    std::u16string back;
    EXPECT_TRUE(os::AppendCodePageText(os::kCodePageUtf8, c.utf8, back));
    EXPECT_EQ(back, c.text);
  }
  std::string lone;
  os::AppendUtf8Text(std::u16string{u'a', char16_t{0xD800}, u'b', char16_t{0xDC00}}, lone);
  EXPECT_EQ(lone,
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

// On Win32 the system converts the ANSI code page, as every ANSI window does; it agrees with
// the program's Windows-1252 wherever that is the ANSI code page (natively, and in the tests).
TEST(CodePageText, ReadsTheAnsiCodePageAsWindows1252) {
  std::string every_byte;
  // Starts at 1 to keep NUL out, which leaves 255 bytes.
  for (int byte = 1; byte < 0x100; ++byte) every_byte += static_cast<char>(byte);
  std::u16string ansi, windows_1252;
  os::AppendAnsiText(every_byte, ansi);
  ASSERT_TRUE(os::AppendCodePageText(1252, every_byte, windows_1252));
  EXPECT_EQ(ansi, windows_1252);
  // One UTF-16 unit for each byte: the ones Windows-1252 leaves unused are passed on as controls
  // too, neither dropped nor refused.
  EXPECT_EQ(windows_1252.size(), every_byte.size());
}

// Matching looks at the subject as shown, with A to Z folded and nothing else.
TEST(DecodedSubjectMatches, MatchesWhatThePaneShows) {
  EXPECT_TRUE(QrDecodedSubjectMatches("=?UTF-8?Q?caf=C3=A9?=", u"caf\u00E9", false));
  // The letters C, A and F are folded, and E9 is the same small letter on both sides. In the next
  // check C9 is its capital, which stays different.
  EXPECT_TRUE(QrDecodedSubjectMatches("=?ISO-8859-1?Q?CAF=E9?=", u"caf\u00E9", false));
  EXPECT_FALSE(QrDecodedSubjectMatches("=?ISO-8859-1?Q?CAF=C9?=", u"caf\u00E9", false))
      << "only A to Z fold";
  // Raw UTF-8 is decoded before matching as well; the text looked for starts at the second letter
  // of the first word, so it is found inside the subject.
  EXPECT_TRUE(QrDecodedSubjectMatches("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 all",
                                      u"\u0440\u0438\u0432", true));
  EXPECT_FALSE(QrDecodedSubjectMatches("=?UTF-8?Q?caf=C3=A9?=", u"=C3", false))
      << "the encoded form is not what the user sees";
}

}  // namespace
