// The thread window in the program: opening it from the newsgroup list, its three panes on the
// real summary, the selection that a save writes and remembers, and the window's lifetime.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

#include "app/SPLITTER.h"
#include "app/THRDSET.h"
#include "tests/gui/thread_fixture.h"

namespace test {
namespace {

// The whole job on the real summary: a first day where everything is new, a selection saved,
// then the next day's summary sorted by what was saved.
TEST_F(ThreadWindow, RealPacketFirstDaySavesTheSelectionAndTheSecondDaySortsByIt) {
  REQUIRE_REAL_DATA();
  const std::string second_day = RealSecondDayPath();
  if (second_day.empty()) GTEST_SKIP() << "the second day's summary is missing";
  BoxRecorder boxes;
  const std::string packet = RealPacket();
  // These three are declared outside the block because the second day's checks need them after the
  // first program and its documents are gone.
  std::string group_name;
  std::set<std::string> read, skipped;
  {
    RunningProgram program(packet);
    QrSummaryGroupDoc* document = program.ActiveDocument();
    ASSERT_NE(document, nullptr);
    // List lines count from zero, so this is the third newsgroup of the summary.
    const int line = 2;
    QrGroupSummary* group = document->groupSummaries->GetAt(line);
    group_name = group->name;
    QrThreadDoc* thread_doc = OpenNewsgroup(*document, line);
    ASSERT_NE(thread_doc, nullptr);
    ASSERT_EQ(thread_doc->views().size(), 3u);
    EXPECT_EQ(thread_doc->title(), group_name);
    EXPECT_EQ(TextOf(FrameOf(*thread_doc)), group_name);
    EXPECT_EQ(thread_doc->groupSummary, group);
    EXPECT_EQ(thread_doc->summaryDocument, document);
    EXPECT_TRUE(group->threadWindowOpen);
    const char* titles[] = {"New Threads", "Previously Read Threads", "Skipped Threads"};
    for (int row = 0; row < 3; ++row) {
      HWND pane = thread_doc->views()[row]->AsWindow()->hwnd();
      EXPECT_EQ(TextOf(::GetDlgItem(pane, kIdThreadTitle)), titles[row]);
      // Only the top pane shows its column header; in the two lower panes the control exists but
      // is hidden.
      EXPECT_EQ(::IsWindowVisible(::GetDlgItem(pane, kIdThreadHeader)) != 0, row == 0);
    }
    EXPECT_EQ(TextOf(::GetDlgItem(thread_doc->views()[0]->AsWindow()->hwnd(), kIdThreadHeader)),
              "Msgs\tSubject");

    // A first day: every thread is new, in subject order, none preselected.
    const std::vector<PaneItem> items = PaneItems(*thread_doc, 0);
    ASSERT_EQ(items.size(), static_cast<std::size_t>(group->threadCount));
    EXPECT_TRUE(PaneItems(*thread_doc, 1).empty());
    EXPECT_TRUE(PaneItems(*thread_doc, 2).empty());
    for (std::size_t i = 0; i < items.size(); ++i) {
      // Compares pointers: a pane line refers to the newsgroup's own thread object, so line i of
      // the pane must be thread i of the newsgroup.
      EXPECT_EQ(items[i].thread, group->threads->GetAt(i));
      EXPECT_EQ(items[i].text, group->threads->GetAt(i)->LineText());
      EXPECT_FALSE(items[i].selected);
    }

    // Every third thread is wanted.
    HWND top = PaneList(*thread_doc, 0);
    // Collects the article numbers of the selected threads. A set lets the comparison with the
    // saved file ignore the order in which articles are written.
    std::set<QrArticleNumber> wanted;
    for (std::size_t i = 0; i < items.size(); i += 3) {
      ::SendMessageA(top, LB_SETSEL, TRUE, static_cast<LPARAM>(i));
      for (QrArticleNumber number : items[i].thread->articles) wanted.insert(number);
    }
    for (std::size_t i = 0; i < items.size(); ++i)
      (i % 3 == 0 ? read : skipped).insert(items[i].thread->subject);

    // With the document's summary file gone before the command, the save has to write it anew and
    // cannot pass on a leftover.
    ASSERT_TRUE(os::RemoveFile(document->summaryFile));
    Command(program.frame().hwnd(), win::kIdFileSave);
    EXPECT_TRUE(::IsWindow(FrameOf(*thread_doc))) << "the thread window stays open";
    EXPECT_TRUE(group->viewed);
    EXPECT_EQ(GroupLine(*document, line).substr(0, 1), "*");

    const auto saved = ArticlesOf(work_.File("summary"));
    const auto original = ArticlesOf(real_);
    // Every newsgroup must still be there after the save, including those that lose articles. The
    // `at` calls below throw if one is missing, which fails the test too.
    ASSERT_EQ(saved.size(), original.size());
    for (const auto& [name, articles] : original) {
      if (name != group_name) {
        EXPECT_EQ(saved.at(name), articles) << name;
        continue;
      }
      // The file's numbers are text, so they are converted before being compared with the numbers
      // taken from the thread objects.
      std::set<QrArticleNumber> written;
      for (const std::string& number : saved.at(name)) written.insert(std::stoull(number));
      EXPECT_EQ(written, wanted) << "only the selected threads' articles";
    }

    const std::map<std::string, std::string> marks = MarksOf(group_name);
    // Marks are kept by subject, so this equality also needs the newsgroup to have no two threads
    // of one subject.
    EXPECT_EQ(marks.size(), items.size());
    // A mark is the day's date followed by R for a thread that was selected at the save, or S for
    // one that was not.
    for (const std::string& subject : read) EXPECT_EQ(marks.at(subject), Today() + " R");
    for (const std::string& subject : skipped) EXPECT_EQ(marks.at(subject), Today() + " S");
    // The packed archive is polled for instead of being read once, and it must end up with the
    // summary as its only member.
    EXPECT_TRUE(
        WaitUntil([&] { return ListWithArchiver(packet) == std::vector<std::string>{"summary"}; }));
    program.Close();
    EXPECT_TRUE(document == nullptr || program.Documents().empty());
  }
  // The index goes to its file as the program ends.
  QrThreadDatabaseIndex::Instance().Save();
  // The line break before the name and the tab after it make the search match a whole field, so a
  // newsgroup whose name is only the tail of a longer one is not taken as found. All newsgroups of
  // the summary must be listed, not just the one that was opened.
  const std::string index_text = ReadFileBytes(os::JoinPath(threads_, "Index.TDB"));
  for (const auto& [name, articles] : ArticlesOf(real_))
    EXPECT_NE(index_text.find("\n" + name + "\t"), std::string::npos) << name;

  // The next day: the continuing threads are remembered.
  RealPacket(second_day);
  // A second program on the same packet path. It has new thread objects, so whatever it knows of
  // the first day comes from the stored marks and not from the earlier selection in memory.
  RunningProgram program(packet);
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr);
  // The newsgroup is looked up by name, since its line in the second summary need not be the one
  // it had in the first.
  const int line = IndexOf(*document, group_name);
  ASSERT_GE(line, 0);
  QrThreadDoc* thread_doc = OpenNewsgroup(*document, line);
  ASSERT_NE(thread_doc, nullptr);
  const std::vector<PaneItem> fresh = PaneItems(*thread_doc, 0);
  const std::vector<PaneItem> again = PaneItems(*thread_doc, 1);
  const std::vector<PaneItem> passed = PaneItems(*thread_doc, 2);
  // Both panes must have lines, otherwise the loops over them below would pass without checking
  // anything.
  EXPECT_FALSE(again.empty());
  EXPECT_FALSE(passed.empty());
  // Together the panes hold exactly the newsgroup's threads: none dropped, none listed twice.
  EXPECT_EQ(fresh.size() + again.size() + passed.size(),
            static_cast<std::size_t>(document->groupSummaries->GetAt(line)->threadCount));
  for (const PaneItem& item : fresh) {
    // A thread is new only if its subject was neither read nor skipped the day before, so both
    // counts must be zero.
    EXPECT_EQ(read.count(item.thread->subject) + skipped.count(item.thread->subject), 0u);
    EXPECT_FALSE(item.selected);
  }
  for (const PaneItem& item : again) {
    EXPECT_EQ(read.count(item.thread->subject), 1u) << item.text;
    EXPECT_TRUE(item.selected) << "a thread read before is wanted again";
  }
  for (const PaneItem& item : passed) {
    EXPECT_EQ(skipped.count(item.thread->subject), 1u) << item.text;
    EXPECT_FALSE(item.selected);
  }
  // Preselected lines are selected in runs, and the caret and the anchor are left where
  // selecting them one by one would leave them: on the last one.
  HWND read_pane = PaneList(*thread_doc, 1);
  const auto last_read = static_cast<LRESULT>(again.size()) - 1;
  EXPECT_EQ(::SendMessageA(read_pane, LB_GETCARETINDEX, 0, 0), last_read);
  EXPECT_EQ(::SendMessageA(read_pane, LB_GETANCHORINDEX, 0, 0), last_read);
  // Preselecting must not scroll the list either; it still starts at its first line.
  EXPECT_EQ(::SendMessageA(read_pane, LB_GETTOPINDEX, 0, 0), 0);

  // Select threads acts on the pane that has the focus only; so does Deselect threads.
  FocusOn(PaneList(*thread_doc, 0));
  Command(program.frame().hwnd(), kIdSelectThreads);
  for (const PaneItem& item : PaneItems(*thread_doc, 0)) EXPECT_TRUE(item.selected);
  // These lines were all selected before the command, so here it is the untouched third pane that
  // shows Select threads kept to one pane. Deselect threads below shows the same for the first
  // pane.
  for (const PaneItem& item : PaneItems(*thread_doc, 1)) EXPECT_TRUE(item.selected);
  for (const PaneItem& item : PaneItems(*thread_doc, 2)) EXPECT_FALSE(item.selected);
  FocusOn(PaneList(*thread_doc, 1));
  Command(program.frame().hwnd(), kIdDeselectThreads);
  for (const PaneItem& item : PaneItems(*thread_doc, 0)) EXPECT_TRUE(item.selected);
  for (const PaneItem& item : PaneItems(*thread_doc, 1)) EXPECT_FALSE(item.selected);
  // `again` was read before the commands, but its pointers lead to the live threads. The list box
  // line is already deselected while the thread's own flag still holds the old value, because only
  // closing the window or saving copies the one to the other.
  EXPECT_TRUE(again.front().thread->selected) << "the threads change only at a commit";
  // The message indexes box 0 only when the check fails, and then there is a box; on success the
  // streamed part is not evaluated.
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
  // The boxes are checked before this call, since the picks changed above can bring up the
  // question about saving.
  program.Close();
}

TEST_F(ThreadWindow, ClosingAnUntouchedWindowStillMarksItsThreadsAtTheSave) {
  BoxRecorder boxes;
  RunningProgram program(SmallSummary());
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr);
  QrGroupSummary* group = document->groupSummaries->GetAt(0);
  // Nothing is selected from here on. Closing the window still collects that empty selection and
  // marks the newsgroup viewed, which alone makes the summary modified; the save then records both
  // threads as skipped.
  QrThreadDoc* thread_doc = OpenNewsgroup(*document, 0);
  ASSERT_NE(thread_doc, nullptr);
  ASSERT_EQ(PaneItems(*thread_doc, 0).size(), 2u);
  ::SendMessageA(FrameOf(*thread_doc), WM_CLOSE, 0, 0);
  PumpUntilIdle();
  EXPECT_TRUE(document->threadDocuments.empty());
  EXPECT_FALSE(group->threadWindowOpen);
  EXPECT_TRUE(group->viewed);
  EXPECT_TRUE(document->IsModified());
  // The star stands for a viewed newsgroup, followed by its two threads and three articles.
  EXPECT_EQ(GroupLine(*document, 0), "*2\t3\tcomp.misc");

  Command(program.frame().hwnd(), win::kIdFileSave);
  // The heading of comp.misc stays although none of its articles is left. The second newsgroup was
  // never opened, so its article 7 is written unchanged.
  EXPECT_EQ(ReadFileBytes(work_.File("small.txt")),
            "\r\n*** comp.misc\r\n\r\n*** alt.test\r\n7:Test\r\n")
      << "the skipped threads leave the saved summary; a newsgroup nobody looked at keeps all";
  const std::map<std::string, std::string> marks = MarksOf("comp.misc");
  EXPECT_EQ(marks, (std::map<std::string, std::string>{{"Hello", Today() + " S"},
                                                       {"Other", Today() + " S"}}));
  // Only viewed newsgroups get marks, so a save leaves no trace of one that was never opened.
  EXPECT_TRUE(MarksOf("alt.test").empty());
  EXPECT_TRUE(boxes.boxes().empty());
}

// A pick made in a thread window is a change before any commit: every way of closing the
// summary asks about it, and Yes saves it.
TEST_F(ThreadWindow, ClosingWithAChangedPickAsksAndYesSavesIt) {
  // One way of closing the summary. `name` labels failures in the trace, and `close` gets both the
  // program and the document, as some ways start from the frame and others from the summary's
  // window.
  struct Way {
    const char* name;
    std::function<void(RunningProgram&, QrSummaryGroupDoc&)> close;
  };
  const Way ways[] = {
      {"Exit", [](RunningProgram& program, QrSummaryGroupDoc&) { program.Close(); }},
      {"the summary window's close box",
       [](RunningProgram&, QrSummaryGroupDoc& document) {
         ::SendMessageA(document.views().front()->GetParentFrame()->hwnd(), WM_CLOSE, 0, 0);
         PumpUntilIdle();
       }},
      {"Close", [](RunningProgram& program, QrSummaryGroupDoc& document) {
         ::SendMessageA(
             program.frame().mdi_client(), WM_MDIACTIVATE,
             reinterpret_cast<WPARAM>(document.views().front()->GetParentFrame()->hwnd()), 0);
         // File Close works on the active window, which is the thread window just opened. The
         // summary's window is therefore activated first, or the command would close the wrong
         // one.
         Command(program.frame().hwnd(), win::kIdFileClose);
       }}};
  // Numbers the memory directories: threads1 for Exit, threads2 for the close box and threads3 for
  // Close.
  int run = 0;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // Each way starts from an empty memory, so that its pick is a new thread again.
    const std::string threads = work_.File("threads" + std::to_string(++run));
    ASSERT_TRUE(os::CreateDir(threads));
    os::WriteSettingString("Threads", "Thread Directory", threads);
    // The index is a single object for the whole process, so pointing the setting at an empty
    // directory is not enough: it could still hold what the previous way recorded. Both steps come
    // before the program starts.
    QrThreadDatabaseIndex::Instance().Reset();
    BoxRecorder boxes({win::kAnswerYes});
    RunningProgram program(SmallSummary());
    QrSummaryGroupDoc* document = program.ActiveDocument();
    ASSERT_NE(document, nullptr);
    QrThreadDoc* thread_doc = OpenNewsgroup(*document, 0);
    ASSERT_NE(thread_doc, nullptr);
    ::SendMessageA(PaneList(*thread_doc, 0), LB_SETSEL, TRUE, 0);
    // Selecting a line changes only the list box. The document learns of it when closing collects
    // the selection, which is why each way has to collect before it decides whether to ask.
    EXPECT_FALSE(document->IsModified()) << "nothing collected yet";
    way.close(program, *document);
    // Comparing the whole list also rules out a second question, for instance one from the thread
    // window and one from the summary.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Save changes to small.txt?"});
    EXPECT_TRUE(program.Documents().empty());
    EXPECT_EQ(ReadFileBytes(work_.File("small.txt")),
              "\r\n*** comp.misc\r\n1:Hello\r\n2:Hello\r\n\r\n*** alt.test\r\n7:Test\r\n")
        << "the pick was saved";
    // The last two ways close just the summary, so the program itself is ended here before the
    // next round starts another.
    program.Close();
  }
}

// After a save, closing the thread window collects the same selection again: no change, so
// closing the summary asks nothing.
TEST_F(ThreadWindow, ClosingAfterASaveWithNothingChangedAsksNothing) {
  BoxRecorder boxes;
  RunningProgram program(SmallSummary());
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr);
  QrThreadDoc* thread_doc = OpenNewsgroup(*document, 0);
  ASSERT_NE(thread_doc, nullptr);
  ::SendMessageA(PaneList(*thread_doc, 0), LB_SETSEL, TRUE, 1);
  Command(program.frame().hwnd(), win::kIdFileSave);
  // The save commits the selection and then clears the modified state; this is the baseline for
  // the check after the window has closed.
  EXPECT_FALSE(document->IsModified());
  ::SendMessageA(FrameOf(*thread_doc), WM_CLOSE, 0, 0);
  PumpUntilIdle();
  EXPECT_TRUE(document->threadDocuments.empty());
  EXPECT_FALSE(document->IsModified()) << "the same selection collected again is no change";
  program.Close();
  EXPECT_EQ(program.app().main_window(), nullptr);
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
}

TEST_F(ThreadWindow, ADoubleClickOnAnOpenNewsgroupActivatesItsWindowAndAfterCloseOpensANewOne) {
  BoxRecorder boxes;
  RunningProgram program(SmallSummary());
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr);
  HWND summary_frame = document->views().front()->GetParentFrame()->hwnd();
  QrThreadDoc* first = OpenNewsgroup(*document, 0);
  ASSERT_NE(first, nullptr);
  HWND first_frame = FrameOf(*first);
  EXPECT_EQ(program.frame().GetActiveChild()->hwnd(), first_frame);
  EXPECT_EQ(TextOf(program.frame().hwnd()), "Nimbrel - comp.misc");

  // No line selected: nothing opens, and the broken rule is reported.
  OpenNewsgroup(*document, -1);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  // Looks only for the text of the broken condition, so the rest of the message may change freely.
  EXPECT_NE(boxes.boxes()[0].text.find("selected_item != (-1)"), std::string::npos)
      << boxes.boxes()[0].text;
  EXPECT_EQ(document->threadDocuments.size(), 1u);

  ::SendMessageA(program.frame().mdi_client(), WM_MDIACTIVATE,
                 reinterpret_cast<WPARAM>(summary_frame), 0);
  // The summary's window was made active just before, so the call has to find the existing thread
  // window and also bring it forward again.
  EXPECT_EQ(OpenNewsgroup(*document, 0), first);
  EXPECT_EQ(document->threadDocuments.size(), 1u);
  EXPECT_EQ(program.frame().GetActiveChild()->hwnd(), first_frame) << "brought to the front";

  // Save from the thread window collects its selection first and keeps it open.
  ::SendMessageA(PaneList(*first, 0), LB_SETSEL, TRUE, 0);
  Command(program.frame().hwnd(), win::kIdFileSave);
  EXPECT_TRUE(::IsWindow(first_frame));
  // The save has copied the list box selection into the thread object, where a window opened later
  // finds it.
  EXPECT_TRUE(document->groupSummaries->GetAt(0)->threads->GetAt(0)->selected);
  EXPECT_FALSE(document->IsModified());

  ::SendMessageA(first_frame, WM_CLOSE, 0, 0);
  PumpUntilIdle();
  EXPECT_FALSE(::IsWindow(first_frame));
  QrThreadDoc* second = OpenNewsgroup(*document, 0);
  ASSERT_NE(second, nullptr);
  // The window handles are compared rather than the documents, as the closed document may be gone
  // and `first` must not be used any more.
  EXPECT_NE(FrameOf(*second), first_frame);
  EXPECT_EQ(document->threadDocuments.size(), 1u);
  // Within the running program the line is still in the pane for new threads, although the save
  // has recorded it; threads move to the other panes when the summary is opened again.
  EXPECT_TRUE(PaneItems(*second, 0)[0].selected) << "the saved selection is shown again";
  // Still only the box from the call without a line: saving, closing and reopening raised none.
  EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST_F(ThreadWindow, TwoNewsgroupsOfOneNameGetTwoWindows) {
  // Answering No lets the summary close without being written.
  BoxRecorder boxes({win::kAnswerNo});
  const std::string path = work_.File("twice.txt");
  WriteFileBytes(path, "\r\n*** same\r\n1:One\r\n\r\n*** same\r\n2:Two\r\n3:Three\r\n\r\n");
  RunningProgram program(path);
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr);
  QrThreadDoc* first = OpenNewsgroup(*document, 0);
  QrThreadDoc* second = OpenNewsgroup(*document, 1);
  ASSERT_NE(first, nullptr);
  // Windows are told apart by the newsgroup's line and not by its name, so a lookup by name would
  // wrongly return the first window here.
  ASSERT_NE(second, first);
  EXPECT_EQ(document->threadDocuments.size(), 2u);
  // One thread against two shows that each window lists its own newsgroup and that the two are not
  // merged under the common name.
  EXPECT_EQ(PaneItems(*first, 0).size(), 1u);
  EXPECT_EQ(PaneItems(*second, 0).size(), 2u);
  EXPECT_NE(FrameOf(*first), FrameOf(*second));
  // Closing the summary closes its thread windows first. The two newsgroups became viewed,
  // which a save would remember: that is asked about.
  ::SendMessageA(program.frame().mdi_client(), WM_MDIACTIVATE,
                 reinterpret_cast<WPARAM>(document->views().front()->GetParentFrame()->hwnd()), 0);
  Command(program.frame().hwnd(), win::kIdFileClose);
  EXPECT_TRUE(program.Documents().empty());
  // Two thread windows closed and two newsgroups changed, yet the question comes once, for the
  // summary as a whole.
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Save changes to twice.txt?"});
}
// A close request that comes while a save shows a box (the taskbar's Close, "End task") would
// close the document under the save. It waits until the save has returned, and then closes.
class CloseDuringASave : public ThreadWindow {
 protected:
  // Opens the small summary and a thread window on its first newsgroup, and makes the save of
  // that newsgroup's database report 57421 halfway through writing the summary.
  void Start() {
    // Held by pointer so that TearDown can end the program at a chosen moment, before the blocking
    // directory is removed.
    program_ = std::make_unique<RunningProgram>(SmallSummary());
    document_ = program_->ActiveDocument();
    ASSERT_NE(document_, nullptr);
    thread_doc_ = OpenNewsgroup(*document_, 0);
    ASSERT_NE(thread_doc_, nullptr);
    const std::vector<std::string> files = DatabaseFiles("comp.misc");
    // The blocked name is built from the first file, so there must be exactly one for it to belong
    // to this newsgroup.
    ASSERT_EQ(files.size(), 1u);
    // A directory takes the name of the temporary file that the save of the database wants to
    // write. No file can be opened under that name, so the save fails at this step and shows its
    // box.
    blocked_ = files[0] + ".tmp";
    ASSERT_TRUE(os::CreateDir(blocked_));
  }
  // Sends `window` its close request from inside the first box 57421.
  void CloseInsideTheBox(BoxRecorder& boxes, std::function<HWND()> window) {
    // `window` is a function and not a handle, so the target is looked up only when the box
    // appears.
    boxes.OnEachBox([this, window](const RecordedBox& box) {
      // Acts on the first box 57421 only. The flag is set before the message is sent, so a box
      // raised by the close request itself cannot send another.
      if (box.help_id != 57421 || closed_inside_) return;
      closed_inside_ = true;
      ::SendMessageA(window(), WM_CLOSE, 0, 0);
      // SendMessage returns only after the request has been handled, and the save is still waiting
      // for its box. These counts therefore show whether anything was closed too early.
      documents_during_box_ = program_->Documents().size();
      thread_windows_during_box_ = document_->threadDocuments.size();
    });
  }
  void TearDown() override {
    // The order matters: the program goes first, while the directory is still in its way, then the
    // directory, then the base fixture. This also runs after a failed Start, when the pointer may
    // still be empty.
    program_.reset();
    os::RemoveDir(blocked_);
    ThreadWindow::TearDown();
  }

  // The expected summary after each of these saves: nothing is selected in comp.misc, so only its
  // heading stays, and alt.test keeps its article.
  const std::string saved_ = "\r\n*** comp.misc\r\n\r\n*** alt.test\r\n7:Test\r\n";
  std::unique_ptr<RunningProgram> program_;
  QrSummaryGroupDoc* document_ = nullptr;
  QrThreadDoc* thread_doc_ = nullptr;
  std::string blocked_;
  // Stays false if the box never came. The tests assert it before reading the two counts, which
  // would otherwise be zero for the wrong reason.
  bool closed_inside_ = false;
  std::size_t documents_during_box_ = 0;
  std::size_t thread_windows_during_box_ = 0;
};

TEST_F(CloseDuringASave, OfTheMainWindowClosesTheProgramAfterTheSave) {
  BoxRecorder boxes;
  // A failed ASSERT inside Start leaves only Start, so the caller has to stop by itself before
  // using null pointers.
  ASSERT_NO_FATAL_FAILURE(Start());
  CloseInsideTheBox(boxes, [this] { return program_->frame().hwnd(); });
  // The whole sequence happens inside this call: save, box, refused close, rest of the save, and
  // then the postponed close.
  Command(program_->frame().hwnd(), win::kIdFileSave);
  ASSERT_TRUE(closed_inside_);
  EXPECT_EQ(documents_during_box_, 1u) << "nothing closed under the save";
  EXPECT_EQ(thread_windows_during_box_, 1u);
  EXPECT_EQ(ReadFileBytes(work_.File("small.txt")), saved_) << "the save went to its end";
  EXPECT_EQ(program_->app().main_window(), nullptr) << "and then the program closed";
  ASSERT_EQ(boxes.boxes().size(), 1u) << "saved, so nothing to ask";
  EXPECT_EQ(boxes.boxes()[0].help_id, 57421u);
}

TEST_F(CloseDuringASave, TheEndOfTheSessionIsRefusedUntilTheSaveHasReturned) {
  BoxRecorder boxes;
  ASSERT_NO_FATAL_FAILURE(Start());
  // Starts as TRUE, so the check for FALSE also fails if the box never appeared and no query was
  // sent.
  LRESULT during_box = TRUE;
  boxes.OnEachBox([&](const RecordedBox& box) {
    if (box.help_id == 57421)
      during_box = ::SendMessageA(program_->frame().hwnd(), WM_QUERYENDSESSION, 0, 0);
  });
  Command(program_->frame().hwnd(), win::kIdFileSave);
  EXPECT_EQ(during_box, FALSE);
  EXPECT_EQ(ReadFileBytes(work_.File("small.txt")), saved_);
  // Unlike a close request, the refused query is not made up for later: the summary stays open
  // after the save.
  EXPECT_EQ(program_->Documents().size(), 1u);
  EXPECT_EQ(::SendMessageA(program_->frame().hwnd(), WM_QUERYENDSESSION, 0, 0), TRUE)
      << "saved, nothing to ask, and no longer busy";
}

TEST_F(CloseDuringASave, OfTheSummaryWindowDuringSaveAsClosesItAfterTheSave) {
  BoxRecorder boxes;
  ASSERT_NO_FATAL_FAILURE(Start());
  HWND summary_window = document_->views().front()->GetParentFrame()->hwnd();
  CloseInsideTheBox(boxes, [summary_window] { return summary_window; });
  const std::string other = work_.File("other.txt");
  // Queues the file name that the Save As dialog will return, so this must come before the
  // command.
  dialogs_.Answer(other);
  ::SendMessageA(program_->frame().mdi_client(), WM_MDIACTIVATE,
                 reinterpret_cast<WPARAM>(summary_window), 0);
  Command(program_->frame().hwnd(), win::kIdFileSaveAs);
  ASSERT_TRUE(closed_inside_);
  EXPECT_EQ(documents_during_box_, 1u);
  EXPECT_EQ(ReadFileBytes(other), saved_);
  EXPECT_TRUE(program_->Documents().empty()) << "the summary window closed after the save";
  // Only the summary's window was asked to close, so the program keeps running without a document.
  EXPECT_NE(program_->app().main_window(), nullptr);
  EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST_F(CloseDuringASave, OfTheThreadWindowClosesItAfterItsSave) {
  BoxRecorder boxes;
  ASSERT_NO_FATAL_FAILURE(Start());
  HWND thread_window = FrameOf(*thread_doc_);
  CloseInsideTheBox(boxes, [thread_window] { return thread_window; });
  // The thread window is the active one, so its Save saves the summary.
  Command(program_->frame().hwnd(), win::kIdFileSave);
  ASSERT_TRUE(closed_inside_);
  EXPECT_EQ(thread_windows_during_box_, 1u);
  EXPECT_EQ(ReadFileBytes(work_.File("small.txt")), saved_);
  EXPECT_TRUE(document_->threadDocuments.empty()) << "the thread window closed after the save";
  // The postponed close applies to the window that received it; the summary stays open.
  EXPECT_EQ(program_->Documents().size(), 1u);
  EXPECT_EQ(boxes.boxes().size(), 1u);
  EXPECT_FALSE(document_->IsModified()) << "closing, the window collected the same selection";
}

// A thread window on the second day of the real summary, for scripts/screenshot: a first day
// saves every third thread of a newsgroup as read, so all three panes have threads.
TEST_F(ThreadWindow, DISABLED_PictureOfTheSecondDay) {
  // The DISABLED_ prefix keeps this test out of normal runs; Google Test runs it only when
  // disabled tests are asked for.
  REQUIRE_REAL_DATA();
  BoxRecorder boxes;
  const std::string packet = SecondDayPacket(2);
  if (packet.empty()) GTEST_SKIP() << "the second day's summary is missing";
  RunningProgram program(packet);
  QrThreadDoc* thread_doc = OpenForThePicture(program, 2);
  ASSERT_NE(thread_doc, nullptr);
  ::SendMessageA(PaneList(*thread_doc, 0), LB_SETSEL, TRUE, 1);
  FocusOn(PaneList(*thread_doc, 0));
  ShowForThePicture();
  program.Close();
}

}  // namespace
}  // namespace test
