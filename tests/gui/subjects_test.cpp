// Subjects as people write them in the thread window: MIME encoded words and raw UTF-8 shown
// decoded, Select matching threads on what is shown, and a save that keeps every byte.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/SELMDLG.h"
#include "platform/ui/widetext.h"
#include "tests/gui/thread_fixture.h"

namespace test {
namespace {

// One newsgroup of subjects in the forms newsreaders write today.
const char kEncodedSummary[] =
    "\r\n*** de.test\r\n"
    "1:=?ISO-8859-1?Q?Gr=FC=DFe_aus_M=FCnchen?=\r\n"
    "2:Re: =?ISO-8859-1?Q?Gr=FC=DFe_aus_M=FCnchen?=\r\n"
    "3:=?UTF-8?B?0J/RgNC40LLQtdGC?= =?UTF-8?B?INC40Lcg0JzQvtGB0LrQstGL?=\r\n"
    "4:Caf\xC3\xA9 cr\xC3\xA8me\r\n"
    "5:R\xE9sum\xE9\r\n"
    "6:=?UTF-8?Q?caf=C3=A9?= au lait\r\n"
    "7:Plain ASCII subject\r\n"
    "8:=?x-unknown?Q?stays?=\r\n"
    "\r\n";

// A pane's lines as the list holds them, in UTF-16.
std::vector<std::u16string> WideLines(HWND listbox) {
  std::vector<std::u16string> lines;
  const LRESULT count = ::SendMessageW(listbox, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    // The buffer holds the reported length without the terminator; LB_GETTEXT also writes a
    // closing null, which lands on the one the string already keeps past its last character.
    std::u16string line(
        static_cast<std::size_t>(::SendMessageW(listbox, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)),
        u'\0');
    ::SendMessageW(listbox, LB_GETTEXT, static_cast<WPARAM>(i),
                   reinterpret_cast<LPARAM>(win::WideChars(line)));
    lines.push_back(line);
  }
  return lines;
}

// A window that has been given no font answers WM_GETFONT with null; GetObjectW then fills nothing
// in, and the zeroed structure yields an empty name.
std::u16string FaceOf(HWND window) {
  LOGFONTW face = {};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)), sizeof face,
               &face);
  return reinterpret_cast<const char16_t*>(face.lfFaceName);
}

// One run takes the same subjects through display, search and save. The selection made in the
// dialog decides what the save keeps, so the later expectations depend on the earlier steps.
TEST_F(ThreadWindow, ShowsSubjectsDecodedMatchesWhatItShowsAndSavesTheirBytes) {
  BoxRecorder boxes;
  const std::string path = work_.File("encoded.txt");
  WriteFileBytes(path, kEncodedSummary);
  RunningProgram program(path);
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr);
  QrThreadDoc* thread_doc = OpenNewsgroup(*document, 0);
  ASSERT_NE(thread_doc, nullptr);

  // The lines in subject order, which the bytes decide.
  HWND top = PaneList(*thread_doc, 0);
  EXPECT_TRUE(::IsWindowUnicode(top));
  EXPECT_EQ(FaceOf(top), u"MS Shell Dlg") << "a face with the letters of every script";
  // Eight articles make seven lines: article 2 is a reply to article 1, so they share the line
  // counted 2. Order follows the raw subjects, where "=" (3D) sorts before any letter, so the
  // encoded forms come first, however they read once decoded. The subject in an unknown character
  // set stays as written, and the lone byte E9 is still shown as a letter.
  EXPECT_EQ(WideLines(top), (std::vector<std::u16string>{
                                u"2\tGr\u00FC\u00DFe aus M\u00FCnchen",
                                u"1\t\u041F\u0440\u0438\u0432\u0435\u0442 \u0438\u0437 "
                                u"\u041C\u043E\u0441\u043A\u0432\u044B",
                                u"1\tcaf\u00E9 au lait",
                                u"1\t=?x-unknown?Q?stays?=",
                                u"1\tCaf\u00E9 cr\u00E8me",
                                u"1\tPlain ASCII subject",
                                u"1\tR\u00E9sum\u00E9",
                            }));
  const QrThreadList& threads = *document->groupSummaries->GetAt(0)->threads;
  // The thread list runs in the same order as the top pane, so line i has to equal what thread i
  // itself writes as its shown text.
  for (std::size_t i = 0; i < threads.GetSize(); ++i) {
    std::u16string shown;
    threads.GetAt(i)->WriteShownLineText(shown);
    EXPECT_EQ(WideLines(top)[i], shown);
  }

  // The dialog takes what is typed in any script and finds it in what the panes show.
  FocusOn(top);
  // These steps are set up before Ctrl+F below opens the dialog; WindowStepRan then confirms that
  // they ran, since otherwise their expectations would be passed over unnoticed.
  WhenWindowShows("Select Matching Threads", [&](HWND dialog) {
    HWND text = ::GetDlgItem(dialog, kIdMatchText);
    EXPECT_TRUE(::IsWindowUnicode(text));
    TypeWide(text, u"caf\u00E9");
    Click(dialog, kIdMatchSelect);
    EXPECT_EQ(TextOf(::GetDlgItem(dialog, kIdMatchResult)), "Threads selected: 2")
        << "\"caf\u00E9\" in either case of its C, raw or encoded";
    TypeWide(text, u"\u041C\u043E\u0441\u043A\u0432");
    EXPECT_EQ(win::WideWindowText(text), u"\u041C\u043E\u0441\u043A\u0432");
    Click(dialog, kIdMatchSelect);
    // The count is of this search's matches, not of the whole selection: the two threads found
    // before stay selected, yet the result says 1.
    EXPECT_EQ(TextOf(::GetDlgItem(dialog, kIdMatchResult)), "Threads selected: 1");
    TypeWide(text, u"=C3");
    Click(dialog, kIdMatchSelect);
    EXPECT_EQ(TextOf(::GetDlgItem(dialog, kIdMatchResult)), "Threads selected: 0")
        << "the encoded form is not what the user sees";
    // Cancel closes the dialog without undoing the selections already made.
    Click(dialog, IDCANCEL);
  });
  PressKey('F', kCtrlHeld);
  ASSERT_TRUE(WindowStepRan());
  const std::vector<PaneItem> items = PaneItems(*thread_doc, 0);
  std::vector<bool> selected;
  for (const PaneItem& item : items) selected.push_back(item.selected);
  EXPECT_EQ(selected, (std::vector<bool>{false, true, true, false, true, false, false}));

  // The reduced summary and the thread memory have the subjects' bytes, as they came.
  Command(program.frame().hwnd(), win::kIdFileSave);
  // Just the three selected threads remain, in the pane's order and not by number: 3, 6, 4. Each
  // article keeps its number and its undecoded subject.
  EXPECT_EQ(ReadFileBytes(path),
            "\r\n*** de.test"
            "\r\n3:=?UTF-8?B?0J/RgNC40LLQtdGC?= =?UTF-8?B?INC40Lcg0JzQvtGB0LrQstGL?="
            "\r\n6:=?UTF-8?Q?caf=C3=A9?= au lait"
            "\r\n4:Caf\xC3\xA9 cr\xC3\xA8me"
            "\r\n");
  const std::string today = Today();
  // Every thread gets a record, selected or not: three marked R and four marked S. The keys are
  // raw subjects, and the reply in article 2 adds none of its own because its thread goes by the
  // subject without "Re: ".
  EXPECT_EQ(MarksOf("de.test"),
            (std::map<std::string, std::string>{
                {"=?ISO-8859-1?Q?Gr=FC=DFe_aus_M=FCnchen?=", today + " S"},
                {"=?UTF-8?B?0J/RgNC40LLQtdGC?= =?UTF-8?B?INC40Lcg0JzQvtGB0LrQstGL?=", today + " R"},
                {"=?UTF-8?Q?caf=C3=A9?= au lait", today + " R"},
                {"=?x-unknown?Q?stays?=", today + " S"},
                {"Caf\xC3\xA9 cr\xC3\xA8me", today + " R"},
                {"Plain ASCII subject", today + " S"},
                {"R\xE9sum\xE9", today + " S"},
            }));
  // The streamed text is evaluated only when the expectation fails, so the first box is read only
  // if there is one.
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
  program.Close();
}

// German, French and Russian subjects, encoded and raw, in all three panes, for
// scripts/screenshot.
TEST_F(ThreadWindow, DISABLED_PictureOfSubjectsInThreeLanguages) {
  // The DISABLED_ prefix makes GoogleTest skip this test unless disabled tests are asked for.
  BoxRecorder boxes;
  // The literals below break where a hex escape is followed by a letter from a to f: in "\x9F" "e"
  // the e would otherwise be read as part of the escape.
  const std::string path = work_.File("languages.txt");
  // A first day of the first eight saves every third thread as read, the rest as skipped;
  // the second day brings four more.
  const std::string first_day =
      "\r\n*** eu.languages\r\n"
      "1:=?ISO-8859-1?Q?Gr=FC=DFe_aus_M=FCnchen?=\r\n"
      "2:Re: =?ISO-8859-1?Q?Gr=FC=DFe_aus_M=FCnchen?=\r\n"
      "3:Stra\xC3\x9F"
      "e gesperrt: Umleitung \xC3\xBC"
      "ber die Br\xC3\xBC"
      "cke\r\n"
      "4:=?ISO-8859-15?Q?=C4pfel_und_Birnen_f=FCr_10_=A4?=\r\n"
      "5:=?UTF-8?Q?Caf=C3=A9_cr=C3=A8me_ou_th=C3=A9_=C3=A0_la_menthe=3F?=\r\n"
      "6:Re: Les fran\xC3\xA7"
      "ais pr\xC3\xA9"
      "f\xC3\xA8rent le fromage\r\n"
      "7:=?UTF-8?B?0J/RgNC40LLQtdGC?= =?UTF-8?B?INC40Lcg0JzQvtGB0LrQstGL?=\r\n"
      "8:=?KOI8-R?Q?=EB=C1=CB_=CE=C1=D3=D4=D2=CF=C9=D4=D8_=D3=C5=D4=D8=3F?=\r\n";
  // Extending the first day's text keeps its subjects byte for byte, so their threads are
  // recognised from the records of the first save.
  const std::string second_day =
      first_day +
      "9:=?ISO-8859-1?Q?No=EBl_=E0_P=E2ques?=\r\n"
      "10:\xD0\x94\xD0\xBE\xD0\xB1\xD1\x80\xD0\xBE \xD0\xBF\xD0\xBE\xD0\xB6\xD0\xB0\xD0\xBB"
      "\xD0\xBE\xD0\xB2\xD0\xB0\xD1\x82\xD1\x8C\r\n"
      "11:=?windows-1251?Q?=CE=E1=F1=F3=E6=E4=E5=ED=E8=E5_=ED=EE=E2=EE=F1=F2=E5=E9?=\r\n"
      "12:Plain ASCII subject\r\n";
  // The blank line that ends the newsgroup is added only on writing; inside first_day it would cut
  // the second day's articles off from the group.
  WriteFileBytes(path, first_day + "\r\n");
  SaveEveryThirdThread(path, 0);
  // This has to follow the first day's save, which writes its reduced summary over the same file.
  WriteFileBytes(path, second_day + "\r\n");
  RunningProgram program(path);
  QrThreadDoc* thread_doc = OpenForThePicture(program, 0);
  ASSERT_NE(thread_doc, nullptr);
  ::SendMessageW(PaneList(*thread_doc, 0), LB_SETSEL, TRUE, 1);
  FocusOn(PaneList(*thread_doc, 0));
  ShowForThePicture();
  program.Close();
}

}  // namespace
}  // namespace test
