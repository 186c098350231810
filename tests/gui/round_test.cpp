// The daily round from the keyboard: Next newsgroup through every newsgroup of the real packet,
// Select matching threads, Enter on the newsgroup list, Space and the arrows in a pane, and
// packets dropped from the file manager.
#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "app/SELMDLG.h"
#include "platform/ui/help.h"
#include "tests/gui/thread_fixture.h"

namespace test {
namespace {

// Every file of a directory by name, with its bytes.
std::map<std::string, std::string> FilesIn(const std::string& dir) {
  std::map<std::string, std::string> files;
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA((dir + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      files[found.cFileName] = ReadFileBytes(os::JoinPath(dir, found.cFileName));
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  return files;
}

// The selected lines of a pane list, by index.
std::set<int> SelectedLines(HWND listbox) {
  std::set<int> lines;
  const LRESULT count = ::SendMessageA(listbox, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    if (::SendMessageA(listbox, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
      lines.insert(static_cast<int>(i));
  return lines;
}

// The test's own reading of the rule: the text after the count's tab, A to Z folded unless
// the case must match.
bool Contains(std::string line, std::string text, bool match_case) {
  line = line.substr(line.find('\t') + 1);
  if (!match_case) {
    for (std::string* s : {&line, &text})
      for (char& c : *s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return line.find(text) != std::string::npos;
}

// A drop of `paths` as the shell hands it over: a DROPFILES header, then the ANSI paths, each
// ending with a NUL, and one more NUL.
HGLOBAL DropOf(const std::vector<std::string>& paths) {
  std::string names;
  for (const std::string& path : paths) names += path + '\0';
  names += '\0';
  HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + names.size());
  auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->pt = {40, 40};
  drop->fNC = FALSE;
  drop->fWide = FALSE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size());
  ::GlobalUnlock(memory);
  return memory;
}

class Round : public ThreadWindow {
 protected:
  // The thread document whose window is the active one, or nullptr.
  static QrThreadDoc* ActiveThreadDoc(RunningProgram& program) {
    win::MdiChildFrame* child = program.frame().GetActiveChild();
    win::View* view = child != nullptr ? child->GetActiveView() : nullptr;
    return view != nullptr ? dynamic_cast<QrThreadDoc*>(view->GetDocument()) : nullptr;
  }
  // Saves with Ctrl+S and waits until the packet holds the reduced summary alone. The unpacked
  // file goes first: a name differing only in case would be that same file.
  static void SaveAndWaitForThePacket(QrSummaryGroupDoc& document, const std::string& packet) {
    ASSERT_TRUE(os::RemoveFile(document.summaryFile));
    PressKey('S', kCtrlHeld);
    EXPECT_TRUE(
        WaitUntil([&] { return ListWithArchiver(packet) == std::vector<std::string>{"summary"}; }));
  }
};

// The round by keyboard alone on the real packet, one thread picked in each newsgroup, saves the
// same reduced summary and the same thread database as the same picks made with the mouse.
TEST_F(Round, NextNewsgroupThroughTheRealPacketSavesWhatTheMouseSaves) {
  REQUIRE_REAL_DATA();
  BoxRecorder boxes;
  const std::string packet = RealPacket();
  std::string by_keyboard;
  std::map<std::string, std::string> keyboard_database;
  {
    RunningProgram program(packet);
    QrSummaryGroupDoc* document = program.ActiveDocument();
    ASSERT_NE(document, nullptr);
    const std::size_t count = document->groupSummaries->GetCount();
    ASSERT_EQ(count, 20u);
    // The round starts on the newsgroup list, nothing selected yet.
    FocusOn(GroupList(*document));
    PressKey('N', kAltHeld);
    for (std::size_t line = 0; line < count; ++line) {
      SCOPED_TRACE(document->groupSummaries->GetAt(line)->name);
      QrThreadDoc* thread_doc = ActiveThreadDoc(program);
      ASSERT_NE(thread_doc, nullptr);
      EXPECT_EQ(thread_doc->groupSummary, document->groupSummaries->GetAt(line));
      EXPECT_EQ(::SendMessageA(GroupList(*document), LB_GETCURSEL, 0, 0),
                static_cast<LRESULT>(line))
          << "the newsgroup's line is selected in the list";
      HWND top = PaneList(*thread_doc, 0);
      ASSERT_EQ(::GetFocus(), top) << "the new threads' list takes the keys at once";
      // The arrows move the caret only; Space picks the thread under it.
      for (std::size_t step = 0; step < line % 3; ++step) PressKey(VK_DOWN);
      EXPECT_EQ(::SendMessageA(top, LB_GETCARETINDEX, 0, 0), static_cast<LRESULT>(line % 3));
      EXPECT_TRUE(SelectedLines(top).empty());
      PressKey(VK_SPACE);
      EXPECT_EQ(SelectedLines(top), std::set<int>{static_cast<int>(line % 3)});
      PressKey('N', kAltHeld);
      EXPECT_TRUE(document->groupSummaries->GetAt(line)->viewed);
    }
    // After the last newsgroup the list stays, and the status bar says why.
    EXPECT_TRUE(document->threadDocuments.empty());
    EXPECT_EQ(program.frame().GetActiveChild(), document->views().front()->GetParentFrame());
    EXPECT_EQ(program.frame().statusBar.text(), "Every newsgroup has been viewed");
    for (const std::string& list_line : program.ListLines()) EXPECT_EQ(list_line[0], '*');
    SaveAndWaitForThePacket(*document, packet);
    by_keyboard = ReadFileBytes(work_.File("summary"));
    program.Close();
  }
  QrThreadDatabaseIndex::Instance().Save();
  keyboard_database = FilesIn(threads_);

  // The same picks with the mouse: a double-click, a click on the thread, the close box.
  QrThreadDatabaseIndex::Instance().Reset();
  const std::string mouse_threads = work_.File("mouse-threads");
  ASSERT_TRUE(os::CreateDir(mouse_threads));
  os::WriteSettingString("Threads", "Thread Directory", mouse_threads);
  RealPacket();
  {
    RunningProgram program(packet);
    QrSummaryGroupDoc* document = program.ActiveDocument();
    ASSERT_NE(document, nullptr);
    for (std::size_t line = 0; line < document->groupSummaries->GetCount(); ++line) {
      QrThreadDoc* thread_doc = OpenNewsgroup(*document, static_cast<int>(line));
      ASSERT_NE(thread_doc, nullptr);
      ::SendMessageA(PaneList(*thread_doc, 0), LB_SETSEL, TRUE, static_cast<LPARAM>(line % 3));
      ::SendMessageA(FrameOf(*thread_doc), WM_CLOSE, 0, 0);
      PumpUntilIdle();
    }
    SaveAndWaitForThePacket(*document, packet);
    EXPECT_EQ(ReadFileBytes(work_.File("summary")), by_keyboard);
    program.Close();
  }
  QrThreadDatabaseIndex::Instance().Save();
  EXPECT_EQ(keyboard_database.size(), 21u) << "a file per newsgroup and the index";
  EXPECT_EQ(FilesIn(mouse_threads), keyboard_database);
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
}

// Select matching threads over a thread window of the real summary's second day, with threads
// in all three panes: first in the top pane, then in all panes; the save writes exactly what
// the dialog picked.
TEST_F(Round, SelectMatchingInTheTopPaneAndInAllPanesSavesExactlyTheMatchingThreads) {
  REQUIRE_REAL_DATA();
  BoxRecorder boxes;
  HelpRecorder help;
  const int line = 2;
  const std::string packet = SecondDayPacket(line);
  if (packet.empty()) GTEST_SKIP() << "the second day's summary is missing";
  RunningProgram program(packet);
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr);
  const std::string group_name = document->groupSummaries->GetAt(line)->name;
  QrThreadDoc* thread_doc = OpenNewsgroup(*document, line);
  ASSERT_NE(thread_doc, nullptr);
  for (int row = 0; row < 3; ++row) {
    ASSERT_FALSE(PaneItems(*thread_doc, row).empty()) << "row " << row;
    FocusOn(PaneList(*thread_doc, row));
    Command(program.frame().hwnd(), kIdDeselectThreads);
  }

  // What the dialog should leave selected, by the test's own reading of the rule.
  std::set<int> expected[3];
  const auto apply = [&](bool all_panes, const char* text, bool match_case, bool select) {
    for (int row = 0; row < 3; ++row) {
      if (!all_panes && row != 0) continue;
      const std::vector<PaneItem> items = PaneItems(*thread_doc, row);
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (!Contains(items[i].text, text, match_case)) continue;
        if (select)
          expected[row].insert(static_cast<int>(i));
        else
          expected[row].erase(static_cast<int>(i));
      }
    }
  };
  const auto matched = [&](bool all_panes, const char* text, bool match_case) {
    int count = 0;
    for (int row = 0; row < 3; ++row)
      if (all_panes || row == 0)
        for (const PaneItem& item : PaneItems(*thread_doc, row))
          count += Contains(item.text, text, match_case) ? 1 : 0;
    return std::to_string(count);
  };

  FocusOn(PaneList(*thread_doc, 0));
  WhenWindowShows("Select Matching Threads", [&](HWND dialog) {
    HWND text = ::GetDlgItem(dialog, kIdMatchText);
    EXPECT_EQ(::GetFocus(), text);
    TypeInto(text, "");
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, kIdMatchSelect))) << "nothing typed";
    ::SendDlgItemMessageA(dialog, kIdMatchCase, BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendDlgItemMessageA(dialog, kIdMatchAllPanes, BM_SETCHECK, BST_UNCHECKED, 0);

    // Replies in the current pane, typed in lower case; Enter is Select.
    TypeInto(text, "re: ");
    PressKey(VK_RETURN);
    apply(false, "re: ", false, true);
    EXPECT_EQ(TextOf(::GetDlgItem(dialog, kIdMatchResult)),
              "Threads selected: " + matched(false, "re: ", false));
    for (int row = 0; row < 3; ++row)
      EXPECT_EQ(SelectedLines(PaneList(*thread_doc, row)), expected[row]) << "row " << row;
    EXPECT_FALSE(expected[0].empty());
    HWND top = PaneList(*thread_doc, 0);
    EXPECT_EQ(::SendMessageA(top, LB_GETTOPINDEX, 0, 0), 0) << "the list stays where it was";
    EXPECT_EQ(::SendMessageA(top, LB_GETCARETINDEX, 0, 0), 0);

    // A word in its own case, in every pane.
    ::SendDlgItemMessageA(dialog, kIdMatchCase, BM_SETCHECK, BST_CHECKED, 0);
    ::SendDlgItemMessageA(dialog, kIdMatchAllPanes, BM_SETCHECK, BST_CHECKED, 0);
    TypeInto(text, "Windows");
    Click(dialog, kIdMatchSelect);
    apply(true, "Windows", true, true);
    // Then a word in any case leaves every pane.
    ::SendDlgItemMessageA(dialog, kIdMatchCase, BM_SETCHECK, BST_UNCHECKED, 0);
    TypeInto(text, "HELP");
    Click(dialog, kIdMatchDeselect);
    apply(true, "HELP", false, false);
    EXPECT_EQ(TextOf(::GetDlgItem(dialog, kIdMatchResult)),
              "Threads deselected: " + matched(true, "HELP", false));
    for (int row = 0; row < 3; ++row)
      EXPECT_EQ(SelectedLines(PaneList(*thread_doc, row)), expected[row]) << "row " << row;
    EXPECT_FALSE(expected[1].empty() && expected[2].empty()) << "the lower panes took part";

    // F1 asks for the focused control's topic.
    FocusOn(text);
    PressKey(VK_F1);
    EXPECT_EQ(help.contexts(),
              std::vector<ULONG_PTR>{win::kHelpBaseControl + ULONG_PTR{kIdMatchText}});
    PressKey(VK_ESCAPE);
  });
  PressKey('F', kCtrlHeld);
  ASSERT_TRUE(WindowStepRan()) << "Ctrl+F showed the dialog";
  EXPECT_EQ(document->threadDocuments.size(), 1u) << "Close leaves the thread window";

  // The save writes the picked threads' articles and marks them read, the others skipped.
  std::set<std::string> wanted;
  std::map<std::string, std::string> marks_wanted;
  for (int row = 0; row < 3; ++row) {
    const std::vector<PaneItem> items = PaneItems(*thread_doc, row);
    for (std::size_t i = 0; i < items.size(); ++i) {
      const bool picked = expected[row].count(static_cast<int>(i)) > 0;
      if (picked)
        for (QrArticleNumber number : items[i].thread->articles)
          wanted.insert(std::to_string(number));
      marks_wanted[items[i].thread->subject] = Today() + (picked ? " R" : " S");
    }
  }
  ASSERT_TRUE(os::RemoveFile(document->summaryFile));
  Command(program.frame().hwnd(), win::kIdFileSave);
  const auto saved = ArticlesOf(work_.File("summary"));
  const std::multiset<std::string>& written = saved.at(group_name);
  EXPECT_EQ(std::set<std::string>(written.begin(), written.end()), wanted);
  EXPECT_EQ(written.size(), wanted.size());
  for (const auto& [name, articles] : ArticlesOf(RealSecondDayPath())) {
    if (name == group_name) continue;
    EXPECT_EQ(saved.at(name), articles) << name;
  }
  const std::map<std::string, std::string> marks = MarksOf(group_name);
  for (const auto& [subject, mark] : marks_wanted) EXPECT_EQ(marks.at(subject), mark) << subject;
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
  program.Close();
}

TEST_F(Round, EnterOpensTheSelectedNewsgroupSpaceTogglesAndTheArrowsMoveInAPane) {
  BoxRecorder boxes;
  const std::string path = work_.File("three.txt");
  WriteFileBytes(path,
                 "\r\n*** comp.misc\r\n1:Hello\r\n2:Other\r\n3:Third\r\n\r\n"
                 "*** alt.test\r\n7:Test\r\n\r\n*** misc.third\r\n9:Last\r\n\r\n");
  RunningProgram program(path);
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr);
  HWND list = GroupList(*document);
  FocusOn(list);
  // Enter with no line selected opens nothing and reports nothing.
  PressKey(VK_RETURN);
  EXPECT_TRUE(document->threadDocuments.empty());
  EXPECT_TRUE(boxes.boxes().empty());
  // The keys select a line of the newsgroup list, Enter opens it.
  PressKey(VK_HOME);
  PressKey(VK_DOWN);
  ASSERT_EQ(::SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
  PressKey(VK_RETURN);
  ASSERT_EQ(document->threadDocuments.size(), 1u);
  QrThreadDoc* thread_doc = document->threadDocuments.front();
  EXPECT_EQ(thread_doc->groupSummary, document->groupSummaries->GetAt(1));
  // Enter on a newsgroup whose window is open brings that window back, as a double-click does.
  ::SendMessageA(program.frame().mdi_client(), WM_MDIACTIVATE,
                 reinterpret_cast<WPARAM>(document->views().front()->GetParentFrame()->hwnd()), 0);
  FocusOn(list);
  PressKey(VK_RETURN);
  EXPECT_EQ(document->threadDocuments.size(), 1u);
  EXPECT_EQ(ActiveThreadDoc(program), thread_doc);
  ::SendMessageA(FrameOf(*thread_doc), WM_CLOSE, 0, 0);
  PumpUntilIdle();

  ::SendMessageA(list, LB_SETCURSEL, 0, 0);
  FocusOn(list);
  PressKey(VK_RETURN);
  thread_doc = ActiveThreadDoc(program);
  ASSERT_NE(thread_doc, nullptr);
  HWND top = PaneList(*thread_doc, 0);
  ASSERT_EQ(::GetFocus(), top);
  ASSERT_EQ(PaneItems(*thread_doc, 0).size(), 3u);
  // The thread window's Edit menu offers the round's commands after its own two.
  HMENU edit = ::GetSubMenu(::GetMenu(program.frame().hwnd()), 1);
  std::vector<UINT> items;
  for (int i = 0; i < ::GetMenuItemCount(edit); ++i) items.push_back(::GetMenuItemID(edit, i));
  EXPECT_EQ(items, (std::vector<UINT>{kIdSelectThreads, kIdDeselectThreads, 0, kIdSelectMatching, 0,
                                      kIdNextNewsgroup}));
  program.frame().SetMessageText(kIdNextNewsgroup);
  EXPECT_EQ(program.frame().statusBar.text(),
            "Close this newsgroup and open the next one not yet viewed");
  // In the multiple-selection list the arrows move the caret and leave the selection alone;
  // Space toggles the thread under the caret.
  PressKey(VK_SPACE);
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  PressKey(VK_SPACE);
  EXPECT_EQ(SelectedLines(top), (std::set<int>{0, 2}));
  PressKey(VK_UP);
  EXPECT_EQ(::SendMessageA(top, LB_GETCARETINDEX, 0, 0), 1);
  PressKey(VK_DOWN);
  PressKey(VK_SPACE);
  EXPECT_EQ(SelectedLines(top), std::set<int>{0});
  PressKey(VK_HOME);
  PressKey(VK_SPACE);
  EXPECT_TRUE(SelectedLines(top).empty());
  PressKey(VK_END);
  PressKey(VK_SPACE);
  // Next newsgroup passes over alt.test, viewed already, to misc.third.
  PressKey('N', kAltHeld);
  EXPECT_TRUE(document->groupSummaries->GetAt(0)->viewed);
  EXPECT_TRUE(document->groupSummaries->GetAt(0)->threads->GetAt(2)->selected);
  EXPECT_FALSE(document->groupSummaries->GetAt(0)->threads->GetAt(0)->selected);
  ASSERT_NE(ActiveThreadDoc(program), nullptr);
  EXPECT_EQ(ActiveThreadDoc(program)->groupSummary, document->groupSummaries->GetAt(2));
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
}

// Two packets dropped from the file manager open two summaries; a file that cannot be opened is
// reported as File Open reports it, and the others still open.
TEST_F(Program, DroppingPacketsOnTheMainWindowOpensEachAsFileOpenWould) {
  REQUIRE_REAL_DATA();
  BoxRecorder boxes;
  RunningProgram program;
  ASSERT_TRUE(program.started());
  EXPECT_NE(::GetWindowLongA(program.frame().hwnd(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0)
      << "the main window takes dropped files";
  const std::string real = RealPacket();
  const std::string small_dir = work_.File("small");
  ASSERT_TRUE(os::CreateDir(small_dir));
  const std::string small_text = os::JoinPath(small_dir, "SUMMARY");
  WriteFileBytes(small_text, ReadFileBytes(SmallSummary()));
  const std::string small = os::JoinPath(small_dir, "small.zip");
  ASSERT_TRUE(PackWithArchiver(small, small_text));
  ASSERT_TRUE(os::RemoveFile(small_text));
  const std::string missing = work_.File("gone.zip");

  ::PostMessageA(program.frame().hwnd(), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(DropOf({real, missing, small})), 0);
  PumpUntilIdle();
  const std::vector<win::Document*> documents = program.Documents();
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_EQ(documents[0]->path_name(), real);
  EXPECT_EQ(documents[1]->path_name(), small);
  EXPECT_EQ(dynamic_cast<QrSummaryGroupDoc*>(documents[0])->groupSummaries->GetCount(), 20u);
  EXPECT_EQ(program.ListLines(), (std::vector<std::string>{" 2\t3\tcomp.misc", " 1\t1\talt.test"}))
      << "the last one dropped is the active window";
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text.rfind("Could not open packet " + missing + ".", 0), 0u)
      << boxes.boxes()[0].text;
  EXPECT_EQ(boxes.boxes()[0].help_id, 57356u);
}

// The select-matching dialog over a thread window of the real summary, for scripts/screenshot.
TEST_F(Round, DISABLED_PictureOfTheMatchingDialog) {
  REQUIRE_REAL_DATA();
  BoxRecorder boxes;
  const std::string packet = SecondDayPacket(2);
  if (packet.empty()) GTEST_SKIP() << "the second day's summary is missing";
  RunningProgram program(packet);
  QrThreadDoc* thread_doc = OpenForThePicture(program, 2);
  ASSERT_NE(thread_doc, nullptr);
  FocusOn(PaneList(*thread_doc, 0));
  WhenWindowShows("Select Matching Threads", [&](HWND dialog) {
    ::SetWindowPos(dialog, nullptr, 440, 350, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    TypeInto(::GetDlgItem(dialog, kIdMatchText), "windows");
    ::SendDlgItemMessageA(dialog, kIdMatchAllPanes, BM_SETCHECK, BST_CHECKED, 0);
    Click(dialog, kIdMatchSelect);
    FocusOn(::GetDlgItem(dialog, kIdMatchText));
    ShowForThePicture();
    Click(dialog, IDCANCEL);
  });
  PressKey('F', kCtrlHeld);
  EXPECT_TRUE(WindowStepRan());
  program.Close();
}

}  // namespace
}  // namespace test
