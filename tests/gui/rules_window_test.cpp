// Rules in the program: Rules.txt shaping the panes of the real packet's second day, the save
// that dates and drops rules, the rules dialog and the dialog of one rule, and Remember in
// Select matching threads.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "app/NIMBREL.h"
#include "app/RULEDLG.h"
#include "app/RULEEDIT.h"
#include "app/RULES.h"
#include "app/SELMDLG.h"
#include "platform/os/clock.h"
#include "platform/os/codepage.h"
#include "platform/ui/widetext.h"
#include "resources/messages.h"
#include "tests/gui/thread_fixture.h"

namespace test {
namespace {

// What the rules of the real packet's test say, by the test's own reading.
struct TestRule {
  const char* newsgroup;  // nullptr for every newsgroup
  const char* text;
  bool select;
};

bool Folded(std::string text, std::string part) {
  for (std::string* s : {&text, &part})
    for (char& c : *s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text.find(part) != std::string::npos;
}

// The rows of the rules dialog's list, each as its four cells separated by " | ".
std::vector<std::string> ListRows(HWND dialog) {
  HWND list = ::GetDlgItem(dialog, kIdRulesList);
  std::vector<std::string> rows;
  const LRESULT count = ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
  for (LRESULT row = 0; row < count; ++row) {
    std::string line;
    for (int column = 0; column < 4; ++column) {
      wchar_t text[256] = {};
      LVITEMW item = {};
      item.iSubItem = column;
      item.pszText = text;
      item.cchTextMax = 256;
      ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&item));
      line += column == 0 ? "" : " | ";
      os::AppendUtf8Text(reinterpret_cast<const char16_t*>(text), line);
    }
    rows.push_back(line);
  }
  return rows;
}

void SelectRow(HWND dialog, int row) {
  LVITEMA state = {};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageA(::GetDlgItem(dialog, kIdRulesList), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&state));
  PumpUntilIdle();
}

// Presses a button as a click does, a check box's state changing with it.
void Press(HWND dialog, int id) {
  ::SendMessageA(::GetDlgItem(dialog, id), BM_CLICK, 0, 0);
  PumpUntilIdle();
}

bool IsEnabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != 0; }

std::string DayText(os::Seconds time) {
  int year = 0, month = 0, day = 0;
  os::LocalDate(time, year, month, day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

os::Seconds clock_now = 0;
os::Seconds TestClock() { return clock_now; }

class Rules : public ThreadWindow {
 protected:
  void TearDown() override {
    os::SetClock(nullptr);
    ThreadWindow::TearDown();
  }
  std::string RulesPath() const { return os::JoinPath(threads_, "Rules.txt"); }
  void WriteRules(const std::string& bytes) const { WriteFileBytes(RulesPath(), bytes); }
  std::string ReadRules() const { return ReadFileBytes(RulesPath()); }
};

// A select rule for sci.space and a skip rule for every newsgroup over the second day of the
// real packet: the new threads that match start selected or skipped, the threads the memory
// knows stay as they were, and the save writes the selection and dates the rules; a day later a
// rule not matched for its days goes.
TEST_F(Rules, ShapeTheNewThreadsOfTheRealPacketAndTheSaveDatesAndDropsThem) {
  REQUIRE_REAL_DATA();
  const int line = 14;
  const std::string packet = SecondDayPacket(line);
  if (packet.empty()) GTEST_SKIP() << "the second day's summary is missing";
  const std::string ten_days_ago = DayText(std::time(nullptr) - 10 * 86400);
  WriteRules(
      "# action\tnewsgroup\tcase\tdays\tlast match\ttext\r\n"
      "select\tsci.space\tany\t1\t-\tshuttle\r\n"
      "\r\n"
      "skip\t*\tany\t0\t-\tmoon\r\n"
      "skip\t*\tany\t5\t" +
      ten_days_ago + "\tno thread says this\r\n");
  const TestRule rules[] = {{"sci.space", "shuttle", true}, {nullptr, "moon", false}};
  BoxRecorder boxes;
  std::map<std::string, std::multiset<std::string>> wanted;
  {
    RunningProgram program(packet);
    QrSummaryGroupDoc* document = program.ActiveDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->groupSummaries->GetAt(line)->name, "sci.space");

    // Each thread as the rules and the memory should have left it.
    std::size_t selected = 0, skipped = 0, known_matching = 0;
    for (const QrGroupSummary* group : *document->groupSummaries) {
      for (std::size_t i = 0; i < group->threads->GetSize(); ++i) {
        const QrThread& thread = *group->threads->GetAt(i);
        const int known = group->database->Lookup(thread.subject);
        const TestRule* first = nullptr;
        for (const TestRule& rule : rules)
          if ((rule.newsgroup == nullptr || group->name == rule.newsgroup) &&
              Folded(thread.subject, rule.text) && first == nullptr)
            first = &rule;
        SCOPED_TRACE(group->name + ": " + std::string(thread.subject));
        if (known != 0) {
          EXPECT_EQ(thread.status, known) << "the memory decides for a known thread";
          EXPECT_EQ(thread.selected, known == QrThread::PreviouslyRead);
          known_matching += first != nullptr;
        } else if (first == nullptr) {
          EXPECT_EQ(thread.status, QrThread::New);
          EXPECT_FALSE(thread.selected);
        } else {
          EXPECT_EQ(thread.status, first->select ? QrThread::New : QrThread::Skipped);
          EXPECT_EQ(thread.selected, first->select);
          (first->select ? selected : skipped) += 1;
        }
      }
    }
    EXPECT_GT(selected, 0u);
    EXPECT_GT(skipped, 0u);
    EXPECT_GT(known_matching, 0u) << "some known threads match a rule and are left alone";
    EXPECT_EQ(program.frame().statusBar.text(), "Rules selected " + std::to_string(selected) +
                                                    " and skipped " + std::to_string(skipped) +
                                                    " of the new threads");
    for (const QrGroupSummary* group : *document->groupSummaries) EXPECT_FALSE(group->viewed);

    // The panes show it: the selected new threads at the top, the skipped ones at the bottom.
    QrThreadDoc* thread_doc = OpenNewsgroup(*document, line);
    ASSERT_NE(thread_doc, nullptr);
    QrGroupSummary& space = *document->groupSummaries->GetAt(line);
    for (int row = 0; row < 3; ++row) {
      for (const PaneItem& item : PaneItems(*thread_doc, row)) {
        EXPECT_EQ(item.thread->status, row) << item.text;
        EXPECT_EQ(item.selected, item.thread->selected) << item.text;
        if (item.selected)
          for (QrArticleNumber number : item.thread->articles)
            wanted[space.name].insert(std::to_string(number));
      }
    }
    ::SendMessageA(FrameOf(*thread_doc), WM_CLOSE, 0, 0);
    PumpUntilIdle();

    ASSERT_TRUE(os::RemoveFile(document->summaryFile));
    Command(program.frame().hwnd(), win::kIdFileSave);
    EXPECT_TRUE(
        WaitUntil([&] { return ListWithArchiver(packet) == std::vector<std::string>{"summary"}; }));
    program.Close();
  }
  // Only the viewed newsgroup is reduced: a newsgroup never opened is asked for whole.
  const auto saved = ArticlesOf(work_.File("summary"));
  for (const auto& [name, articles] : ArticlesOf(RealSecondDayPath()))
    EXPECT_EQ(saved.at(name), name == "sci.space" ? wanted[name] : articles) << name;
  EXPECT_EQ(ReadRules(),
            "# action\tnewsgroup\tcase\tdays\tlast match\ttext\r\n"
            "select\tsci.space\tany\t1\t" +
                Today() +
                "\tshuttle\r\n"
                "\r\n"
                "skip\t*\tany\t0\t" +
                Today() + "\tmoon\r\n");

  // Two days later, a summary that matches neither rule: the one kept a day after its last
  // match goes, the one kept for ever stays.
  clock_now = std::time(nullptr) + 2 * 86400;
  os::SetClock(&TestClock);
  {
    RunningProgram program(SmallSummary());
    QrSummaryGroupDoc* document = program.ActiveDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(program.frame().statusBar.text(),
              "Rules selected 0 and skipped 0 of the new threads");
    Command(program.frame().hwnd(), win::kIdFileSave);
    program.Close();
  }
  EXPECT_EQ(ReadRules(),
            "# action\tnewsgroup\tcase\tdays\tlast match\ttext\r\n"
            "\r\n"
            "skip\t*\tany\t0\t" +
                Today() + "\tmoon\r\n");
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
}

// A bad line is reported once as the summary opens, with its number; the good rules still work
// and the bad line stays in the file.
TEST_F(Rules, ABadLineIsReportedOnceWhenTheSummaryOpensAndKept) {
  const std::string rules =
      "select\t*\tany\t0\t-\thello\n"
      "selct\t*\tany\t0\t-\tother\n";
  WriteRules(rules);
  BoxRecorder boxes;
  RunningProgram program(SmallSummary());
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text,
            "Some lines of the rules file " + RulesPath() +
                " cannot be read. They are kept as they stand and are not applied:\n\n"
                "Line 2: the action is neither select nor skip.");
  EXPECT_TRUE(document->groupSummaries->GetAt(0)->threads->GetAt(0)->selected) << "Hello";
  EXPECT_EQ(program.frame().statusBar.text(), "Rules selected 1 and skipped 0 of the new threads");
  program.Close();
  EXPECT_EQ(ReadRules(), rules) << "nothing was saved: the file is as it was";
}

// The rules dialog lists the rules of the file; Add, Edit, Move and Remove change the list, and
// OK writes it with the comments and the bad line where they were; Cancel writes nothing.
TEST_F(Rules, TheDialogChangesTheRulesAndOkWritesThemKeepingCommentsAndBadLines) {
  BoxRecorder boxes;
  HelpRecorder help;
  const std::string original =
      "# mine\n"
      "select\tsci.space\tany\t0\t2026-01-05\tshuttle\n"
      "this line is wrong\n"
      "skip\t*\tcase\t30\t-\tFor Sale\n";
  WriteRules(original);
  RunningProgram program;
  // Cancel after changes leaves the file alone.
  WhenWindowShows("Rules", [&](HWND dialog) {
    SelectRow(dialog, 0);
    Click(dialog, kIdRulesRemove);
    EXPECT_EQ(ListRows(dialog).size(), 1u);
    Click(dialog, IDCANCEL);
  });
  Command(program.frame().hwnd(), kIdOptionsRules);
  EXPECT_TRUE(WindowStepRan());
  EXPECT_EQ(ReadRules(), original);

  const std::string today = Today();
  WhenWindowShows("Rules", [&](HWND dialog) {
    EXPECT_EQ(ListRows(dialog),
              (std::vector<std::string>{"Select | sci.space | shuttle | 2026-01-05",
                                        "Skip | All newsgroups | For Sale | Not yet"}));
    EXPECT_TRUE(IsEnabled(dialog, kIdRulesEdit)) << "the first rule is selected";
    EXPECT_FALSE(IsEnabled(dialog, kIdRulesMoveUp));
    EXPECT_TRUE(IsEnabled(dialog, kIdRulesMoveDown));
    Click(dialog, 57669);

    // Add after the selected rule: the dialog of one rule refuses an empty text first.
    WhenWindowShows("Rule", [&](HWND rule) {
      EXPECT_EQ(::IsDlgButtonChecked(rule, kIdRuleAllNewsgroups), BST_CHECKED);
      EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(rule, kIdRuleNewsgroup)));
      EXPECT_EQ(TextOf(::GetDlgItem(rule, kIdRuleDays)), "0");
      EXPECT_EQ(TextOf(::GetDlgItem(rule, kIdRuleLastMatch)), today);
      Click(rule, IDOK);
      ASSERT_EQ(boxes.boxes().size(), 1u);
      EXPECT_EQ(boxes.boxes()[0].text,
                "Please enter the text that the subject of a thread is to contain.");
      EXPECT_EQ(::GetFocus(), ::GetDlgItem(rule, kIdRuleText));
      TypeInto(::GetDlgItem(rule, kIdRuleText), " wanted ");
      Press(rule, kIdRuleAllNewsgroups);
      EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(rule, kIdRuleNewsgroup)));
      Click(rule, IDOK);
      ASSERT_EQ(boxes.boxes().size(), 2u) << "no newsgroup named";
      EXPECT_EQ(boxes.boxes()[1].help_id, static_cast<unsigned>(MSG_RULE_NEEDS_NEWSGROUP));
      TypeInto(::GetDlgItem(rule, kIdRuleNewsgroup), "comp.misc");
      ::CheckRadioButton(rule, kIdRuleSelect, kIdRuleSkip, kIdRuleSkip);
      ::SendDlgItemMessageA(rule, kIdRuleMatchCase, BM_SETCHECK, BST_CHECKED, 0);
      TypeInto(::GetDlgItem(rule, kIdRuleDays), "36501");
      Click(rule, IDOK);
      ASSERT_EQ(boxes.boxes().size(), 3u);
      EXPECT_EQ(boxes.boxes()[2].text, "Please enter an integer between 0 and 36500.");
      TypeInto(::GetDlgItem(rule, kIdRuleDays), "14");
      Click(rule, IDOK);
    });
    Click(dialog, kIdRulesAdd);
    EXPECT_TRUE(WindowStepRan());
    EXPECT_EQ(ListRows(dialog),
              (std::vector<std::string>{"Select | sci.space | shuttle | 2026-01-05",
                                        "Skip | comp.misc |  wanted  | " + today,
                                        "Skip | All newsgroups | For Sale | Not yet"}));

    // The new rule moves up, the old first rule is edited to every newsgroup.
    ::SetFocus(::GetDlgItem(dialog, kIdRulesMoveUp));
    Click(dialog, kIdRulesMoveUp);
    EXPECT_FALSE(IsEnabled(dialog, kIdRulesMoveUp)) << "the new rule is now first";
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog, kIdRulesList));
    SelectRow(dialog, 1);
    WhenWindowShows("Rule", [&](HWND rule) {
      EXPECT_EQ(TextOf(::GetDlgItem(rule, kIdRuleNewsgroup)), "sci.space");
      EXPECT_EQ(TextOf(::GetDlgItem(rule, kIdRuleLastMatch)), "2026-01-05");
      Press(rule, kIdRuleAllNewsgroups);
      EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(rule, kIdRuleNewsgroup)));
      Click(rule, IDOK);
    });
    Click(dialog, kIdRulesEdit);
    EXPECT_TRUE(WindowStepRan());
    // The last rule goes.
    SelectRow(dialog, 2);
    EXPECT_FALSE(IsEnabled(dialog, kIdRulesMoveDown));
    Click(dialog, kIdRulesRemove);
    EXPECT_EQ(ListRows(dialog),
              (std::vector<std::string>{"Skip | comp.misc |  wanted  | " + today,
                                        "Select | All newsgroups | shuttle | " + today}));
    Click(dialog, IDOK);
  });
  Command(program.frame().hwnd(), kIdOptionsRules);
  EXPECT_TRUE(WindowStepRan());
  // The two rules traded lines; the comment and the bad line stayed where they were.
  EXPECT_EQ(ReadRules(),
            "# mine\r\n"
            "skip\tcomp.misc\tcase\t14\t" +
                today +
                "\t wanted \r\n"
                "select\t*\tany\t0\t" +
                today +
                "\tshuttle\r\n"
                "this line is wrong\r\n");
  // Help answers for the list, which had the focus.
  EXPECT_EQ(help.contexts(),
            (std::vector<ULONG_PTR>{win::kHelpBaseControl + ULONG_PTR{kIdRulesList}}));
  program.Close();
}

// Remember in Select matching threads makes a rule of the text and case for the window's
// newsgroup: a skip rule after Deselect; the user may make it for every newsgroup. It goes before
// the older rules, and the next summary applies it.
TEST_F(Rules, RememberMakesARuleOfTheMatchingTextForTheNextSummary) {
  BoxRecorder boxes({win::kAnswerNo});
  WriteRules("# mine\nselect\t*\tany\t0\t-\tother\n");
  {
    RunningProgram program(SmallSummary());
    QrSummaryGroupDoc* document = program.ActiveDocument();
    ASSERT_NE(document, nullptr);
    QrThreadDoc* thread_doc = OpenNewsgroup(*document, 0);
    ASSERT_NE(thread_doc, nullptr);
    FocusOn(PaneList(*thread_doc, 0));
    WhenWindowShows("Select Matching Threads", [&](HWND dialog) {
      EXPECT_FALSE(IsEnabled(dialog, kIdMatchRemember)) << "nothing typed yet";
      TypeInto(::GetDlgItem(dialog, kIdMatchText), "HEL");
      EXPECT_TRUE(IsEnabled(dialog, kIdMatchRemember));
      Click(dialog, kIdMatchSelect);
      Click(dialog, kIdMatchDeselect);
      WhenWindowShows("Rule", [&](HWND rule) {
        EXPECT_EQ(TextOf(::GetDlgItem(rule, kIdRuleText)), "HEL");
        EXPECT_EQ(TextOf(::GetDlgItem(rule, kIdRuleNewsgroup)), "comp.misc");
        EXPECT_EQ(::IsDlgButtonChecked(rule, kIdRuleAllNewsgroups), BST_UNCHECKED);
        EXPECT_EQ(::IsDlgButtonChecked(rule, kIdRuleMatchCase), BST_UNCHECKED);
        EXPECT_EQ(::IsDlgButtonChecked(rule, kIdRuleSkip), BST_CHECKED) << "Deselect came last";
        Press(rule, kIdRuleAllNewsgroups);
        TypeInto(::GetDlgItem(rule, kIdRuleDays), "30");
        Click(rule, IDOK);
      });
      Click(dialog, kIdMatchRemember);
      EXPECT_TRUE(WindowStepRan());
      EXPECT_EQ(TextOf(::GetDlgItem(dialog, kIdMatchResult)),
                "Remembered as a rule for the summaries to come");
      Click(dialog, IDCANCEL);
    });
    PressKey('F', kCtrlHeld);
    EXPECT_TRUE(WindowStepRan());
    // The picks were committed as the window closed; the summary is not saved.
    ::SendMessageA(FrameOf(*thread_doc), WM_CLOSE, 0, 0);
    PumpUntilIdle();
    program.Close();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text.rfind("Save changes to ", 0), 0u) << boxes.boxes()[0].text;
  }
  EXPECT_EQ(ReadRules(),
            "# mine\r\nskip\t*\tany\t30\t" + Today() + "\tHEL\r\nselect\t*\tany\t0\t-\tother\r\n");
  // Nothing was saved; the next open of the summary skips the thread.
  RunningProgram program(SmallSummary());
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr);
  const QrThread& hello = *document->groupSummaries->GetAt(0)->threads->GetAt(0);
  EXPECT_EQ(std::string(hello.subject), "Hello");
  EXPECT_EQ(hello.status, QrThread::Skipped);
  EXPECT_EQ(boxes.boxes().size(), 1u);
  program.Close();
}

// A word of any script made a rule from Select matching: Rules.txt holds it in UTF-8, the rules
// dialog shows it, and the next summary matches it in a subject of encoded words.
TEST_F(Rules, ARuleInAnyScriptIsKeptInUtf8AndMatchesTheDecodedSubject) {
  BoxRecorder boxes({win::kAnswerNo});
  const std::string summary = work_.File("russian.txt");
  WriteFileBytes(summary,
                 "\r\n*** fido7.ru.misc\r\n1:=?UTF-8?B?0J/RgNC40LLQtdGC?= mir\r\n"
                 "2:Hello\r\n\r\n");
  const std::u16string word = u"\u043F\u0420\u0418\u0432\u0415\u0442";  // "Privet", mixed case
  {
    RunningProgram program(summary);
    QrSummaryGroupDoc* document = program.ActiveDocument();
    ASSERT_NE(document, nullptr);
    QrThreadDoc* thread_doc = OpenNewsgroup(*document, 0);
    ASSERT_NE(thread_doc, nullptr);
    FocusOn(PaneList(*thread_doc, 0));
    WhenWindowShows("Select Matching Threads", [&](HWND dialog) {
      TypeWide(::GetDlgItem(dialog, kIdMatchText), u"\u041F\u0440\u0438");
      ::SendDlgItemMessageW(dialog, kIdMatchCase, BM_SETCHECK, BST_CHECKED, 0);
      WhenWindowShows("Rule", [&](HWND rule) {
        EXPECT_EQ(win::WideWindowText(::GetDlgItem(rule, kIdRuleText)), u"\u041F\u0440\u0438");
        EXPECT_EQ(::IsDlgButtonChecked(rule, kIdRuleMatchCase), BST_CHECKED);
        EXPECT_EQ(::IsDlgButtonChecked(rule, kIdRuleSelect), BST_CHECKED) << "neither pressed";
        Click(rule, IDOK);
      });
      Click(dialog, kIdMatchRemember);
      EXPECT_TRUE(WindowStepRan());
      Click(dialog, IDCANCEL);
    });
    PressKey('F', kCtrlHeld);
    EXPECT_TRUE(WindowStepRan());
    ::SendMessageA(FrameOf(*thread_doc), WM_CLOSE, 0, 0);
    PumpUntilIdle();

    // A second rule, typed in the rules dialog in another case, for every newsgroup.
    WhenWindowShows("Rules", [&](HWND dialog) {
      WhenWindowShows("Rule", [&](HWND rule) {
        TypeWide(::GetDlgItem(rule, kIdRuleText), word);
        ::CheckRadioButton(rule, kIdRuleSelect, kIdRuleSkip, kIdRuleSkip);
        Click(rule, IDOK);
      });
      Click(dialog, kIdRulesAdd);
      EXPECT_TRUE(WindowStepRan());
      EXPECT_EQ(ListRows(dialog),
                (std::vector<std::string>{
                    "Select | fido7.ru.misc | \xD0\x9F\xD1\x80\xD0\xB8 | " + Today(),
                    "Skip | All newsgroups | "
                    "\xD0\xBF\xD0\xA0\xD0\x98\xD0\xB2\xD0\x95\xD1\x82 | " +
                        Today()}));
      Click(dialog, IDOK);
    });
    Command(program.frame().hwnd(), kIdOptionsRules);
    EXPECT_TRUE(WindowStepRan());
    program.Close();
  }
  EXPECT_EQ(ReadRules(),
            "# action\tnewsgroup\tcase\tdays\tlast match\ttext\r\n"
            "select\tfido7.ru.misc\tcase\t0\t" +
                Today() +
                "\t\xD0\x9F\xD1\x80\xD0\xB8\r\n"
                "skip\t*\tany\t0\t" +
                Today() + "\t\xD0\xBF\xD0\xA0\xD0\x98\xD0\xB2\xD0\x95\xD1\x82\r\n");
  // Only A to Z fold: the skip rule's Cyrillic capitals do not match, the select rule does.
  RunningProgram program(summary);
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr);
  const QrThreadList& threads = *document->groupSummaries->GetAt(0)->threads;
  ASSERT_EQ(threads.GetSize(), 2u);
  EXPECT_EQ(std::string(threads.GetAt(0)->subject), "=?UTF-8?B?0J/RgNC40LLQtdGC?= mir");
  EXPECT_TRUE(threads.GetAt(0)->selected);
  EXPECT_EQ(threads.GetAt(0)->status, QrThread::New);
  EXPECT_EQ(program.frame().statusBar.text(), "Rules selected 1 and skipped 0 of the new threads");
  EXPECT_EQ(boxes.boxes().size(), 1u) << "the question to save the picks";
  program.Close();
}

// The rules dialog over the main window, and the dialog of one rule over it, for
// scripts/screenshot.
TEST_F(Rules, DISABLED_PictureOfTheRulesDialog) {
  WriteRules(
      "# action\tnewsgroup\tcase\tdays\tlast match\ttext\r\n"
      "select\tsci.space\tany\t0\t2026-12-01\tshuttle\r\n"
      "skip\t*\tany\t30\t2026-12-14\tfor sale\r\n"
      "select\tcomp.windows.x\tcase\t0\t-\tXlib\r\n"
      "skip\tfido7.ru.misc\tany\t0\t-\t\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB4\xD0\xB0\xD0\xBC\r\n"
      "select\tde.rec.mampf\tany\t7\t2026-12-10\tK\xC3\xA4sesp\xC3\xA4tzle\r\n");
  RunningProgram program;
  ::MoveWindow(program.frame().hwnd(), 20, 20, 900, 700, TRUE);
  WhenWindowShows("Rules", [&](HWND dialog) {
    ::SetWindowPos(dialog, nullptr, 60, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SelectRow(dialog, 1);
    WhenWindowShows("Rule", [&](HWND rule) {
      ::SetWindowPos(rule, nullptr, 420, 410, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      ShowForThePicture();
      Click(rule, IDCANCEL);
    });
    Click(dialog, kIdRulesEdit);
    Click(dialog, IDCANCEL);
  });
  Command(program.frame().hwnd(), kIdOptionsRules);
  EXPECT_TRUE(WindowStepRan());
  program.Close();
}

}  // namespace
}  // namespace test
