// The program in its windows: start-up, the summary document with the real summary and the
// real archiver, the list of newsgroups, saving, closing, geometry and the bars.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <thread>

#include "app/SUMMVW.h"
#include "app/THRDDB.h"
#include "framework/PACKET.h"
#include "platform/os/dirs.h"
#include "platform/os/process.h"
#include "platform/os/settings.h"
#include "platform/ui/dpi.h"
#include "platform/ui/recentfiles.h"
#include "tests/core/packet_support.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/nimbrel_support.h"
#include "tests/gui/program_fixture.h"

namespace test {
namespace {

// With no command line, no stored settings and no scripted answer, the program has nothing to
// open: it asks once with the Open dialog, which the empty script cancels, and goes on with its
// frame alone.
TEST_F(Program, FirstStartPlacesTheWindowAndAsksWithTheOpenDialog) {
  BoxRecorder boxes;
  RunningProgram program;
  ASSERT_TRUE(program.started());
  // The text after << is built only when the check fails, and then there is a first box to read.
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
  const RECT rect = WindowRect(program.frame().hwnd());
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right - rect.left, win::Scaled(350)) << "350 by 400 at 96 dpi";
  EXPECT_EQ(rect.bottom - rect.top, win::Scaled(400));
  ASSERT_EQ(dialogs_.requests().size(), 1u);
  EXPECT_TRUE(dialogs_.requests()[0].open);
  EXPECT_EQ(dialogs_.requests()[0].title, "Open");
  // The filter holds zeros, so its length has to be given: 15 characters and a zero, 3 characters
  // and a zero, and the literal's own ending zero make 21. Without the length, the string would
  // stop after "All Files (*.*)".
  EXPECT_EQ(dialogs_.requests()[0].filter, std::string("All Files (*.*)\0*.*\0", 21));
  EXPECT_FALSE(program.app().startingUp);

  EXPECT_EQ(TextOf(program.frame().hwnd()), "Nimbrel");
  EXPECT_EQ(program.frame().statusBar.text(), "For Help press F1");
  EXPECT_EQ(::SendMessageA(program.frame().toolBar.hwnd(), TB_BUTTONCOUNT, 0, 0), 6);
  char text[64] = {};
  ::GetMenuStringA(::GetMenu(program.frame().hwnd()), 57601, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&Open...\tCtrl+O");
  EXPECT_TRUE(program.frame().IsCommandEnabled(32775)) << "Submit Feedback";
  EXPECT_TRUE(program.frame().IsCommandEnabled(32776)) << "Preferences";
  EXPECT_FALSE(program.frame().IsCommandEnabled(57603)) << "nothing to save";

  // Prompts: a menu item's in the status bar, a button's tooltip after the line break.
  ::SendMessageA(program.frame().hwnd(), WM_MENUSELECT, MAKEWPARAM(57601, MF_STRING), 0);
  EXPECT_EQ(program.frame().statusBar.text(), "Open an existing document");
  ::SendMessageA(program.frame().hwnd(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  // Flags of 0xFFFF without a menu handle are how Windows reports that the menu has closed, so the
  // idle text has to be back.
  EXPECT_EQ(program.frame().statusBar.text(), "For Help press F1");
  NMTTDISPINFOA tip = {};
  // Built by hand in place of a real tooltip: idFrom carries the button's command, and the frame
  // answers by filling in lpszText.
  tip.hdr.hwndFrom = program.frame().toolBar.hwnd();
  tip.hdr.idFrom = 57664;
  tip.hdr.code = TTN_GETDISPINFOA;
  ::SendMessageA(program.frame().hwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
  EXPECT_STREQ(tip.lpszText, "About");
}

TEST_F(Program, ANewDocumentShowsAnEmptyListAndSavesNothing) {
  BoxRecorder boxes;
  // Cancels the Open dialog of the start, so that the only document is the one the New command
  // makes.
  dialogs_.Answer("");
  RunningProgram program;
  Command(program.frame().hwnd(), win::kIdFileNew);
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->title(), "Summry1");
  EXPECT_TRUE(program.ListLines().empty());
  // Called directly, without the Save As dialog. Saving a document with no newsgroups counts as a
  // success and yet must not create a file.
  EXPECT_TRUE(document->OnSaveDocument(work_.File("nothing.txt")));
  EXPECT_FALSE(os::FileExists(work_.File("nothing.txt")));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Program, CommandLinePacketOpensAndShowsTheTwentyNewsgroups) {
  REQUIRE_REAL_DATA();
  BoxRecorder boxes;
  const std::string packet = RealPacket();
  os::SetSettingsKey(kTestCompany, "Nimbrel");
  // A second summary is named in the settings as a decoy: if the program tried it as well, two
  // documents would be open below.
  os::WriteSettingString("Packets", "Summary File", SmallSummary());
  const auto start = std::chrono::steady_clock::now();
  RunningProgram program(packet);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The time is printed and not checked, since it depends on the machine.
  std::printf("opening the real packet took %.2f s\n", seconds);
  ASSERT_TRUE(program.started());
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_TRUE(dialogs_.requests().empty()) << "something opened, so no Open dialog";
  ASSERT_EQ(program.Documents().size(), 1u) << "the setting is not tried";
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr);
  EXPECT_TRUE(document->fromPacket);
  EXPECT_EQ(document->title(), "Newsgroups in summary.zip");
  EXPECT_EQ(TextOf(program.frame().hwnd()), "Nimbrel - Newsgroups in summary.zip");
  // The packet is unpacked beside itself, under the name of its member.
  EXPECT_EQ(currentSummaryFile, work_.File("SUMMARY"));

  // The expected counts are read from the real summary's text, not through the document, so the
  // two can disagree.
  const std::vector<GroupCounts> expected = ReadCounts(real_);
  const std::vector<std::string> lines = program.ListLines();
  ASSERT_EQ(expected.size(), 20u);
  ASSERT_EQ(lines.size(), 20u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A line is a blank, the threads, a tab, the messages, a tab and the name: " 2\t3\tcomp.misc"
    // stands for 2 threads and 3 messages.
    EXPECT_EQ(lines[i], " " + std::to_string(expected[i].threads) + "\t" +
                            std::to_string(expected[i].messages) + "\t" + expected[i].name);
  }
}

// Three opens fail here: the command line's file, the one from the settings and the one chosen in
// the Open dialog. The first two were not asked for at that moment and stay silent; the third has
// to be reported.
TEST_F(Program, MissingFilesAreSilentAtStartUpAndReportedLater) {
  BoxRecorder boxes;
  const std::string missing = work_.File("gone.zip");
  os::SetSettingsKey(kTestCompany, "Nimbrel");
  os::WriteSettingString("Packets", "Summary File", work_.File("also-gone.zip"));
  dialogs_.Answer(missing);
  RunningProgram program(missing);
  ASSERT_TRUE(program.started());
  ASSERT_EQ(boxes.boxes().size(), 1u) << "only the open from the Open dialog reports";
  // A prefix test: the name of the packet has to follow at once, while the rest of the message is
  // left open.
  EXPECT_EQ(boxes.boxes()[0].text.rfind("Could not open packet " + missing + ".", 0), 0u)
      << boxes.boxes()[0].text;
  EXPECT_EQ(boxes.boxes()[0].help_id, 57356u);
  EXPECT_TRUE(program.Documents().empty()) << "a failed open leaves no document";
}

// A save killed between setting the packet aside and finishing the new one: the next start
// puts the earlier packet back, says so, and opens it.
TEST_F(Program, AStartAfterASaveCutShortPutsTheEarlierPacketBack) {
  const std::string packet = RealPacket(SmallSummary());
  const std::string whole = ReadFileBytes(packet);
  // The two states a cut-short save can leave: no packet at all, or half of one. In both, the file
  // ending in .~1 holds the earlier packet.
  for (const bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "packet missing" : "packet cut short");
    // Written anew for each round, because putting the packet back uses this file up.
    WriteFileBytes(packet + ".~1", whole);
    if (missing)
      os::RemoveFile(packet);
    else
      WriteFileBytes(packet, whole.substr(0, whole.size() / 2));
    // A recorder for each round, so that the count of one box below starts from none.
    BoxRecorder boxes;
    RunningProgram program(packet);
    QrSummaryGroupDoc* document = program.ActiveDocument();
    ASSERT_NE(document, nullptr);
    // Both newsgroups of the small summary are there, so the earlier packet was read and not the
    // half one.
    EXPECT_EQ(document->groupSummaries->GetCount(), 2u);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].help_id, 57436u);
    EXPECT_EQ(ReadFileBytes(packet), whole);
    EXPECT_FALSE(os::FileExists(packet + ".~1"));
    program.Close();
  }
}

TEST_F(Program, ArticleNumbersTooLargeAreReportedOnceAndLeftOut) {
  BoxRecorder boxes;
  const std::string path = work_.File("large.txt");
  // The second number has 21 digits and the third has more, while the largest 64-bit number has
  // 20. Articles 1 and 4 remain, which is the messageCount of 2 below; the box gives the number of
  // lines left out and quotes the first.
  WriteFileBytes(path,
                 "\r\n*** g\r\n1:One\r\n123456789012345678901:Two\r\n"
                 "99999999999999999999999999:Three\r\n4:Four\r\n");
  RunningProgram program(path);
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->groupSummaries->GetAt(0)->messageCount, 2);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{
                               "The summary " + path +
                               " has article numbers too large to keep. Lines left out: 2; the "
                               "first of them: 123456789012345678901:Two"});
  program.Close();
}

TEST_F(Program, OpeningAnOpenPathActivatesItsWindow) {
  BoxRecorder boxes;
  RunningProgram program(SmallSummary("a.txt"));
  win::Document* first = program.ActiveDocument();
  ASSERT_NE(first, nullptr);
  // These lines also show what the small summary holds: comp.misc with 2 threads and 3 messages,
  // alt.test with one of each.
  EXPECT_EQ(program.ListLines(), (std::vector<std::string>{" 2\t3\tcomp.misc", " 1\t1\talt.test"}));
  win::Document* second = program.app().OpenDocumentFile(SmallSummary("b.txt"));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(program.ActiveDocument(), second);
  // The same file under a relative name is the same document.
  EXPECT_EQ(program.app().OpenDocumentFile("a.txt"), first);
  PumpUntilIdle();
  EXPECT_EQ(program.ActiveDocument(), first);
  // Still two, because the third open found the path among the open documents and only activated
  // its window.
  EXPECT_EQ(program.Documents().size(), 2u);
  // A summary window brings its own menu, with the Window menu listing both windows.
  HMENU menu = ::GetMenu(program.frame().hwnd());
  // GetMenuState answers -1 for a command that the menu does not have, so anything else proves the
  // item is there. The first child id plus 1 is the entry of the second window.
  EXPECT_NE(::GetMenuState(menu, win::kIdWindowCascade, MF_BYCOMMAND), static_cast<UINT>(-1));
  EXPECT_NE(::GetMenuState(menu, win::kIdFirstMdiChild + 1, MF_BYCOMMAND), static_cast<UINT>(-1));
  EXPECT_TRUE(boxes.boxes().empty());
}

// Follows one document through a Save into its own packet and a Save As into another, checking the
// written text, the packed member and the title.
TEST_F(Program, SaveWritesEveryArticleRepacksAndSaveAsRetitles) {
  REQUIRE_REAL_DATA();
  BoxRecorder boxes;
  const std::string packet = RealPacket();
  RunningProgram program(packet);
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr);
  // Kept for a comparison after the save, which must not create or drop thread databases for
  // newsgroups that were never opened.
  const std::vector<std::string> threads_before = DirectoryListing(settings_.thread_dir());
  // The unpacked file goes, so that what is found below is what the save wrote.
  ASSERT_TRUE(os::RemoveFile(document->summaryFile));

  Command(program.frame().hwnd(), win::kIdFileSave);
  // The written summary is named after the packet, cut at the dot: summary.zip gives summary.
  const std::string output = work_.File("summary");
  ASSERT_TRUE(os::FileExists(output));
  EXPECT_EQ(ArticlesOf(output), ArticlesOf(real_)) << "every article of every newsgroup";
  EXPECT_EQ(ReadCounts(output).size(), 20u);
  EXPECT_EQ(DirectoryListing(settings_.thread_dir()), threads_before)
      << "newsgroups nobody looked at leave their databases alone";
  // The packet may be finished only after the command has returned, so its contents are polled and
  // not read once.
  EXPECT_TRUE(WaitUntil([&] {
    return ListWithArchiver(packet) == std::vector<std::string>{"summary"};
  })) << "the summary is packed back (the packet held SUMMARY before)";
  EXPECT_FALSE(document->IsModified());

  ASSERT_TRUE(os::CreateDir(work_.File("out")));
  // By the same naming rule, out\x.zip gives the summary file out\x and a single member x.
  const std::string other = work_.File("out\\x.zip");
  dialogs_.Answer(other);
  Command(program.frame().hwnd(), win::kIdFileSaveAs);
  // One request in all: neither the start with a packet nor the plain Save asked for a file.
  ASSERT_EQ(dialogs_.requests().size(), 1u);
  EXPECT_EQ(dialogs_.requests()[0].title, "Save As");
  EXPECT_FALSE(dialogs_.requests()[0].open);
  EXPECT_TRUE(os::FileExists(work_.File("out\\x")));
  EXPECT_TRUE(WaitUntil([&] { return ListWithArchiver(other) == std::vector<std::string>{"x"}; }));
  EXPECT_EQ(document->title(), "Newsgroups in x.zip");
  EXPECT_EQ(document->path_name(), other);
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Program, CloseOfAChangedSummaryAsksAndCancelKeepsIt) {
  // The answers are used in order: Cancel for closing the summary window, Cancel for closing the
  // main window, and No for the last close.
  BoxRecorder boxes({win::kAnswerCancel, win::kAnswerCancel, win::kAnswerNo});
  const std::string path = SmallSummary();
  // Kept to show at the end that answering No wrote nothing to the file.
  const std::string bytes = ReadFileBytes(path);
  RunningProgram program(path);
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr);
  // Nothing is really changed; the flag alone is what makes the closing ask.
  document->SetModifiedFlag();
  HWND child = document->views().front()->GetParentFrame()->hwnd();
  ::SendMessageA(child, WM_CLOSE, 0, 0);
  PumpUntilIdle();
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Save changes to small.txt?");
  // The type packs the buttons and the icon into one number, so each is masked out before it is
  // compared.
  EXPECT_EQ(boxes.boxes()[0].type & win::kBoxButtonMask, win::kBoxYesNoCancel);
  EXPECT_EQ(boxes.boxes()[0].type & win::kBoxIconMask, win::kBoxIconQuestion);
  EXPECT_EQ(program.Documents().size(), 1u) << "Cancel keeps the window";

  program.Close();  // the main window asks too: Cancel keeps the program running
  ASSERT_EQ(boxes.boxes().size(), 2u);
  // The refused close has to leave the main window in place, because the next Close sends its
  // request to it.
  EXPECT_NE(program.app().main_window(), nullptr);
  EXPECT_EQ(program.Documents().size(), 1u);
  program.Close();  // No closes without saving
  ASSERT_EQ(boxes.boxes().size(), 3u);
  EXPECT_EQ(program.app().main_window(), nullptr);
  EXPECT_TRUE(program.Documents().empty());
  EXPECT_EQ(ReadFileBytes(path), bytes);
}

TEST_F(Program, GeometryShowStateAndHiddenToolbarLastIntoTheNextRun) {
  BoxRecorder boxes;
  const std::string path = SmallSummary();
  {
    // The first run lives in a block of its own, so that it has closed and stored its settings
    // before the second one starts.
    RunningProgram program(path);
    ::MoveWindow(program.frame().hwnd(), 100, 50, 640, 480, TRUE);
    win::Window* child = program.ActiveDocument()->views().front()->GetParentFrame();
    ::SendMessageA(program.frame().mdi_client(), WM_MDIMAXIMIZE,
                   reinterpret_cast<WPARAM>(child->hwnd()), 0);
    ::SendMessageA(child->hwnd(), WM_CLOSE, 0, 0);
    PumpUntilIdle();
    // The show state is stored when a summary window closes, which is why the window is maximized
    // and then closed before this check.
    EXPECT_EQ(program.app().GetProfileInt("Geometry", "ShowState", 0), SW_SHOWMAXIMIZED);
    // The command toggles the bar, which is visible in a first run, so one use of it hides the
    // bar.
    Command(program.frame().hwnd(), win::kIdViewToolbar);
    EXPECT_FALSE(program.frame().toolBar.visible());
  }
  RunningProgram again(path);
  const RECT rect = WindowRect(again.frame().hwnd());
  EXPECT_EQ(rect.left, 100);
  EXPECT_EQ(rect.top, 50);
  // Not passed through win::Scaled, unlike the size of a first start: these are the pixels that
  // MoveWindow was given.
  EXPECT_EQ(rect.right - rect.left, 640);
  EXPECT_EQ(rect.bottom - rect.top, 480);
  EXPECT_FALSE(again.frame().toolBar.visible()) << "a hidden toolbar stays hidden";
  EXPECT_TRUE(again.frame().statusBar.visible());
  win::Window* child = again.ActiveDocument()->views().front()->GetParentFrame();
  EXPECT_TRUE(::IsZoomed(child->hwnd())) << "the last summary window closed was maximized";
  // The recent-file list came through the restart, and the File menu shows it.
  ASSERT_NE(again.app().recent_files(), nullptr);
  ASSERT_FALSE(again.app().recent_files()->paths().empty());
  EXPECT_EQ(again.app().recent_files()->paths().front(), path);
  HMENU menu = ::GetMenu(again.frame().hwnd());
  HMENU file_menu = nullptr;
  // The File menu is found by its Open command and not by its position, because a maximized child
  // window puts its own system menu first in the bar.
  for (int i = 0; i < ::GetMenuItemCount(menu) && file_menu == nullptr; ++i) {
    HMENU popup = ::GetSubMenu(menu, i);
    if (::GetMenuState(popup, win::kIdFileOpen, MF_BYCOMMAND) != static_cast<UINT>(-1))
      file_menu = popup;
  }
  ::SendMessageA(again.frame().hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file_menu), 0);
  // The message above is the one a frame gets when a popup is about to open; sending it lets the
  // program fill in the recent files without showing the menu.
  char text[MAX_PATH + 8] = {};
  ::GetMenuStringA(file_menu, win::kIdFileMruFirst, text, sizeof text, MF_BYCOMMAND);
  // The first entry is numbered 1 with & before the digit, so that the key 1 chooses it, and shows
  // the full path.
  EXPECT_EQ(std::string(text), "&1 " + path);
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Program, DraggingTheToolbarToAnEdgeDocksItThereForTheNextRunToo) {
  BoxRecorder boxes;
  {
    // Each of the two runs starts with nothing to open, so each needs its own Cancel for the Open
    // dialog.
    dialogs_.Answer("");
    RunningProgram program;
    HWND toolbar = program.frame().toolBar.hwnd();
    RECT top = WindowRect(toolbar);
    EXPECT_LT(top.bottom - top.top, win::Scaled(40)) << "one row of buttons along the top";
    // Pressed on its empty start, released by the frame's left edge.
    ::SendMessageA(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    RECT client;
    ::GetClientRect(program.frame().hwnd(), &client);
    // Two pixels from the left edge and halfway down the frame. Mouse messages carry coordinates
    // of the window that gets them, so the point is converted to the toolbar's before the release
    // is sent.
    POINT release = {2, client.bottom / 2};
    ::MapWindowPoints(program.frame().hwnd(), toolbar, &release, 1);
    ::SendMessageA(toolbar, WM_LBUTTONUP, 0, MAKELPARAM(release.x, release.y));
    EXPECT_EQ(program.frame().toolBar.side(), win::DockSide::kLeft);
  }
  dialogs_.Answer("");
  RunningProgram again;
  // The second program was given nothing but the stored settings, so the side can only have come
  // from there.
  EXPECT_EQ(again.frame().toolBar.side(), win::DockSide::kLeft);
  const RECT left = WindowRect(again.frame().toolBar.hwnd());
  EXPECT_LT(left.right - left.left, win::Scaled(40)) << "a column of buttons along the left";
  // Narrower than 40 and longer than 100 scaled pixels: the buttons really run downwards, and not
  // just the stored side has changed.
  EXPECT_GT(left.bottom - left.top, win::Scaled(100));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Program, EachAboutCommandOpensOneMoreAboutBox) {
  BoxRecorder boxes;
  dialogs_.Answer("");
  RunningProgram program;
  // Finds the boxes by their title among the top-level windows, each search going on behind the
  // last hit. The thread check leaves out windows with the same title that belong to another
  // process.
  auto about_boxes = [] {
    std::vector<HWND> found;
    for (HWND at = ::FindWindowExA(nullptr, nullptr, nullptr, "About Nimbrel"); at != nullptr;
         at = ::FindWindowExA(nullptr, at, nullptr, "About Nimbrel"))
      if (::GetWindowThreadProcessId(at, nullptr) == ::GetCurrentThreadId()) found.push_back(at);
    return found;
  };
  // The command returns with its box still open, so it can be given twice in a row; a modal box
  // would hold up the second call.
  Command(program.frame().hwnd(), 57664);
  Command(program.frame().hwnd(), 57664);
  std::vector<HWND> shown = about_boxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(TextOf(::GetDlgItem(shown[0], -1)), TextOf(::GetDlgItem(shown[0], -1)));
  Click(shown[0], IDOK);
  PumpUntilIdle();
  // The list is searched again, while the handles in shown are kept: closing the first box must
  // leave shown[1] valid for the next click.
  EXPECT_EQ(about_boxes().size(), 1u) << "each box closes on its own";
  Click(shown[1], IDOK);
  PumpUntilIdle();
  EXPECT_TRUE(about_boxes().empty());
}

TEST_F(Program, FailedSaveLeavesTheSummaryWhole) {
  BoxRecorder boxes;
  const std::string path = SmallSummary();
  const std::string bytes = ReadFileBytes(path);
  RunningProgram program(path);
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr);
  // Marks the document as changed, so that the check after the failed save can show that the mark
  // survives.
  document->SetModifiedFlag();
  // A directory where the new summary would be written stands for a disk that takes nothing.
  ASSERT_TRUE(os::CreateDir(path + ".tmp"));
  Command(program.frame().hwnd(), win::kIdFileSave);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57419u);
  EXPECT_EQ(boxes.boxes()[0].text.rfind("Could not create summary file " + path + ".", 0), 0u);
  // The new summary goes to the .tmp name first, so a failure there leaves the old file byte for
  // byte as it was.
  EXPECT_EQ(ReadFileBytes(path), bytes);
  // The changes are not on the disk yet, so the document has to stay marked; otherwise closing it
  // would drop them without a question.
  EXPECT_TRUE(document->IsModified());
  os::RemoveDir(path + ".tmp");
  // Cleared by hand, so that closing the program at the end of the test asks nothing.
  document->SetModifiedFlag(false);
}

// A packet the archiver cannot unpack whole, or a summary that only an earlier run left: the
// open fails with a word and reads nothing (no newsgroup gets a number in the thread index).
TEST_F(Program, PacketThatDoesNotUnpackOpensNothing) {
  REQUIRE_REAL_DATA();
  // Not the default "summary.zip", which the start would open already.
  const std::string whole = ReadFileBytes(RealPacket());
  os::RemoveFile(work_.File("summary.zip"));
  const std::string packet = work_.File("cut.zip");
  // A ZIP file keeps its directory at the end, so the first half alone cannot be unpacked whole.
  WriteFileBytes(packet, whole.substr(0, whole.size() / 2));
  BoxRecorder boxes;
  // This answer is for the Open dialog of the start; the packet's name is queued later, for the
  // Open command.
  dialogs_.Answer("");
  RunningProgram program;
  // Emptied after the start, so that a name found below can only come from the failed open.
  QrThreadDatabaseIndex::Instance().Reset();
  dialogs_.Answer(packet);
  Command(program.frame().hwnd(), win::kIdFileOpen);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57430u);
  EXPECT_NE(boxes.boxes()[0].text.find(" failed with exit status 2."), std::string::npos)
      << boxes.boxes()[0].text;
  EXPECT_TRUE(program.Documents().empty());
  EXPECT_TRUE(QrThreadDatabaseIndex::Instance().names.empty());

  // The first member is SUMMARY, but this unpack command makes nothing: the SUMMARY of an
  // earlier run beside the packet is not taken for it.
  WriteFileBytes(packet, whole);
  // A complete summary under the very name that the packet's member would get, so taking it by
  // mistake would look like a success.
  const std::string stale = work_.File("SUMMARY");
  WriteFileBytes(stale, ReadFileBytes(SmallSummary()));
  // The record command runs and ends but unpacks nothing, so the open gets past the command and
  // fails on the file that it should have made.
  os::WriteSettingString("Packets", "Unpack Command",
                         TestCommandPath() + " record " + work_.File("record.txt"));
  dialogs_.Answer(packet);
  Command(program.frame().hwnd(), win::kIdFileOpen);
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[1].help_id, 57415u);
  EXPECT_EQ(boxes.boxes()[1].text.rfind("Could not open file " + stale + ".", 0), 0u);
  // The old file was removed before it could be read, so the open found nothing under that name.
  EXPECT_FALSE(os::FileExists(stale));
  EXPECT_TRUE(program.Documents().empty());
  EXPECT_TRUE(QrThreadDatabaseIndex::Instance().names.empty());
}

// A batch file as the unpack command runs in cmd.exe, which reads & | ( ) ^ % and blanks in
// its words: the packet's name reaches the batch file as text, whatever it holds. The batch
// file is named unquoted, with a blank in its path, as a user may type it.
TEST_F(Program, ABatchFileUnpacksPacketsWhoseNamesHoldWhatCmdReads) {
  BoxRecorder boxes;
  ASSERT_TRUE(os::CreateDir(work_.File("my tools")));
  const std::string batch = os::JoinPath(work_.File("my tools"), "unpack.bat");
  // The leading @ keeps the line from being echoed. %1 is written without quotes because cmd.exe
  // passes on those that came with the argument.
  WriteFileBytes(batch, "@" + os::QuoteCommandArgument(ArchiverPath()) + " x -y %1\r\n");
  os::WriteSettingString("Packets", "Unpack Command", batch);
  const std::string summary = ReadFileBytes(SmallSummary());
  // One packet's bytes serve under every name.
  WriteFileBytes(work_.File("SUMMARY"), summary);
  ASSERT_TRUE(PackWithArchiver(work_.File("packet.zip"), work_.File("SUMMARY")));
  const std::string packet_bytes = ReadFileBytes(work_.File("packet.zip"));
  // Each name would show a misreading in its own way: a bare & would start a second command and
  // make a directory, %USERNAME% would be replaced by its value, and ^ or a blank would change or
  // split the name.
  for (const char* name : {"x&mkdir;PWNED&.zip", "%USERNAME%.zip", "a^b^^c.zip", "(x) and (y).zip",
                           "100% (more) & less.zip"}) {
    SCOPED_TRACE(name);
    // A fresh directory for each name, so that the count of entries below covers this packet
    // alone.
    ScratchDir dir;
    const std::string packet = dir.File(name);
    WriteFileBytes(packet, packet_bytes);
    {
      // The block ends the program before the directory is listed, so nothing is still being
      // written there.
      RunningProgram program(packet);
      EXPECT_EQ(program.Documents().size(), 1u);
      EXPECT_EQ(program.ListLines().size(), 2u) << "the packet's own summary";
    }
    // The bytes must equal those that were packed, which shows that this packet was unpacked and
    // not just that some file appeared.
    EXPECT_EQ(ReadFileBytes(dir.File("SUMMARY")), summary);
    std::vector<std::string> names = DirectoryListing(dir.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names.size(), 4u) << "., .., the packet and its summary; nothing else was made";
  }
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
}

// Counts the paint messages it gets.
class PaintCounter : public win::Window {
 public:
  bool OnMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
    // The message is counted and still handed on: the base class has to paint, or the area would
    // stay invalid and Windows would send WM_PAINT again and again.
    if (msg == WM_PAINT) ++paints;
    return Window::OnMessage(msg, wparam, lparam, result);
  }
  int paints = 0;
};

// A command that does not end: the windows are painted while it is waited for, the question
// comes after the limit, and Cancel ends the command.
TEST_F(Program, WaitingForACommandKeepsTheWindowsPainted) {
  // The shortest whole limit, so that the question comes soon; the command itself would go on far
  // longer.
  os::WriteSettingInt("Packets", "Command Wait Limit", 1);
  PaintCounter window;
  ASSERT_TRUE(
      window.Create("Painted", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {10, 10, 310, 210}, nullptr));
  PumpUntilIdle();
  // The paints that came with showing the window are over by now and must not count.
  window.paints = 0;
  // The test does not create this file, so the command is not told to end and only the answer to
  // the question can stop it.
  const std::string stop = work_.File("stop");
  const std::string command = TestCommandPath() + " linger " + work_.File("started") + " " + stop +
                              " " + work_.File("done");
  QrPacket owner("owner.zip");
  QrMethodScope scope(owner, "Test");
  BoxRecorder boxes;
  // Stays at -1 when no box appears, so the check below fails in that case too.
  int paints_before_question = -1;
  boxes.OnEachBox([&](const RecordedBox&) { paints_before_question = window.paints; });
  // Covered up halfway through the wait, as another program's window going away would.
  std::thread invalidate([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::InvalidateRect(window.hwnd(), nullptr, TRUE);
  });
  QrCommandOutcome outcome;
  // Waits on the thread that owns the window, so the paint can be counted only if the wait handles
  // messages itself.
  EXPECT_TRUE(QrPacket::SpawnCommand(command, true, scope, &outcome));
  // The thread uses the window and must be joined before that is destroyed; a std::thread
  // destroyed unjoined would also end the process.
  invalidate.join();
  EXPECT_EQ(outcome.state, QrCommandOutcome::State::kStopped);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57432u);
  EXPECT_GE(paints_before_question, 1) << "painted while waiting, before the question";
  window.DestroyWindow();
}

// Newsgroups are read far faster than a window repaints: the name changes at most once an
// interval, and the newest one is shown when reading ends.
TEST(ProgressWindow, ShowsANewNameAtMostOnceAnInterval) {
  // An interval of an hour cannot pass during the test, so only the first name is shown at once,
  // and the two that follow have to wait.
  auto* slow = new QrSplashDlg(3600 * 1000);
  const HWND slow_name = ::GetDlgItem(slow->hwnd(), kIdSplashGroupName);
  EXPECT_EQ(TextOf(slow->hwnd()), "Threading newsgroups...");
  slow->GroupStarted("comp.first");
  slow->GroupStarted("comp.second");
  slow->GroupStarted("comp.third");
  EXPECT_EQ(TextOf(slow_name), "comp.first");
  // Shows the newest name without regard to the interval; comp.second is skipped and never
  // appears.
  slow->ShowLatestName();
  EXPECT_EQ(TextOf(slow_name), "comp.third");
  // The test does not delete the dialog that it made with new, and must not use the pointer after
  // this call.
  slow->CloseModeless();

  // With an interval of 0 no name is held back, so each one shows as soon as its group starts.
  auto* fast = new QrSplashDlg(0);
  const HWND fast_name = ::GetDlgItem(fast->hwnd(), kIdSplashGroupName);
  for (const char* name : {"alt.one", "alt.two"}) {
    fast->GroupStarted(name);
    EXPECT_EQ(TextOf(fast_name), name);
  }
  fast->CloseModeless();
  PumpUntilIdle();
}

// Dots in the directory do not count: C:\news.d\sum.mary.zip is cut to C:\news.d\sum. A packet
// without a dot gets .TXT added, or the output would have the packet's own name. A file that is
// not a packet keeps its name.
TEST(SummaryOutputName, IsCutAtTheFirstDotOfTheFileName) {
  const struct {
    const char* path;
    bool packet;
    const char* output;
  } cases[] = {
      {"C:\\news\\summary.zip", true, "C:\\news\\summary"},
      {"C:\\news.d\\sum.mary.zip", true, "C:\\news.d\\sum"},
      {"C:\\news.d\\summary", true, "C:\\news.d\\summary.TXT"},
      {"C:\\news\\summary.txt", false, "C:\\news\\summary.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(QrSummaryOutputName(c.path, c.packet), c.output) << c.path;
}

// The first start with the real packet, from no stored settings, for scripts/screenshot.
TEST_F(Program, DISABLED_PictureOfTheFirstStartWithTheRealPacket) {
  // The DISABLED_ prefix keeps this test out of normal runs; it runs only when disabled tests are
  // asked for.
  REQUIRE_REAL_DATA();
  BoxRecorder boxes;
  RunningProgram program(RealPacket());
  win::View* view = program.frame().GetActiveView();
  ASSERT_NE(view, nullptr);
  HWND list = ::GetDlgItem(view->AsWindow()->hwnd(), kIdGroupList);
  ::SendMessageA(list, LB_SETCURSEL, 2, 0);
  // The list gets the focus so that the line selected above is drawn as a user would see it.
  FocusOn(list);
  ShowForThePicture();
  program.Close();
}

}  // namespace
}  // namespace test
