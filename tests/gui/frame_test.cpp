// The main frame with the user's desktop around it: help mode's prompt and clicks, message
// boxes and the activation after them, the place a minimized window comes back to, the end
// of the Windows session, a quoted command line, and the frames' icons.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include "framework/SOUP.h"
#include "platform/msgbox.h"
#include "platform/os/settings.h"
#include "app/SUMMVW.h"
#include "platform/ui/mdichild.h"
#include "platform/ui/help.h"
#include "platform/ui/dpi.h"
#include "platform/ui/recentfiles.h"
#include "tests/core/packet_support.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/program_fixture.h"

namespace test {
namespace {

// Starts the program for every test, drives its main frame with window messages and checks the
// results: status bar prompts, recorded help calls and message boxes, window rectangles, stored
// settings and open documents. Most boxes and help requests go to recorders, so nothing waits for
// a user. The real-box test lets the system's own box appear instead; its routine, its timer
// callback and the test share their notes through the global box_watch, which must point at a live
// BoxWatch for as long as either callback can run.
const char kIdlePrompt[] = "For Help press F1";
const char kHelpModePrompt[] = "Select an object on which to get Help";

// Help files lie under a directory that differs between machines, so only the tail of a path is
// compared: "\help\save.html" is the last 15 characters. A text shorter than count comes back
// whole, because the unsigned subtraction would wrap and substr would throw instead of letting the
// comparison fail.
std::string EndOf(const std::string& text, std::size_t count) {
  return text.size() < count ? text : text.substr(text.size() - count);
}

TEST_F(Program, HelpModeSaysSoInTheStatusBarAndAToolbarClickAsksForItsCommand) {
  BoxRecorder boxes;
  HelpRecorder help;
  RunningProgram program;
  HWND frame = program.frame().hwnd();
  FocusOn(frame);
  Command(frame, win::kIdContextHelp);
  ASSERT_TRUE(program.app().in_help_mode());
  EXPECT_EQ(program.frame().statusBar.text(), kHelpModePrompt);
  ::PostMessageA(frame, WM_KEYDOWN, VK_ESCAPE, 1);
  // The Escape key was posted, not sent, so it is handled only when the queue is pumped.
  PumpUntilIdle();
  EXPECT_FALSE(program.app().in_help_mode());
  EXPECT_EQ(program.frame().statusBar.text(), kIdlePrompt);
  EXPECT_TRUE(help.calls().empty());

  // Help mode again; a click on the Save button (the third) and one on the window area.
  HWND toolbar = program.frame().toolBar.hwnd();
  RECT button = {};
  ::SendMessageA(toolbar, TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&button));
  // The button's rectangle is in the toolbar's coordinates, but the click is posted to the frame,
  // so the point has to be mapped to the frame's client area.
  POINT on_save = {(button.left + button.right) / 2, (button.top + button.bottom) / 2};
  ::MapWindowPoints(toolbar, frame, &on_save, 1);
  RECT client = {};
  ::GetWindowRect(program.frame().mdi_client(), &client);
  POINT on_client = Centre(client);
  ::ScreenToClient(frame, &on_client);
  // Both clicks go to the frame, so the position alone tells the program what was clicked. Help
  // mode ends with a click, which is why the command is given again in each round.
  for (POINT at : {on_save, on_client}) {
    Command(frame, win::kIdContextHelp);
    ::PostMessageA(frame, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PumpUntilIdle();
    EXPECT_FALSE(program.app().in_help_mode());
  }
  // An ASSERT, because the next lines index the first two calls and would read past the end if one
  // were absent. The Save command's topic is 65536 + 57603 = 123139.
  ASSERT_EQ(help.contexts(), (std::vector<ULONG_PTR>{0x10000 + 57603, 0x20000 + 2}));
  EXPECT_EQ(EndOf(help.calls()[0].file, 15), "\\help\\save.html") << help.calls()[0].file;
  EXPECT_EQ(EndOf(help.calls()[1].file, 22), "\\help\\main-window.html");
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Program, F1InABoxOrOnAMenuItemOfTheMainWindowAsksForItsPage) {
  BoxRecorder boxes;
  HelpRecorder help;
  RunningProgram program;
  HWND frame = program.frame().hwnd();
  // The box: a window of its own that the frame owns, whose prompt the application keeps.
  HWND box = ::CreateWindowExA(0, "STATIC", "box", WS_POPUP, 0, 0, 10, 10, frame, nullptr, nullptr,
                               nullptr);
  // The popup is never made visible: the request names it only by its handle, and the topic comes
  // from help_prompt_context, which is set just for this one message.
  HELPINFO info = {};
  info.cbSize = sizeof info;
  info.iContextType = HELPINFO_WINDOW;
  info.hItemHandle = box;
  program.app().help_prompt_context = 0x30000 + 57420;
  ::SendMessageA(frame, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  program.app().help_prompt_context = 0;
  ::DestroyWindow(box);

  info.iContextType = HELPINFO_MENUITEM;
  // The same structure serves again for a menu item, so the type, the id and the handle, now a
  // menu's, must all be replaced.
  info.iCtrlId = 57665;
  info.hItemHandle = ::GetMenu(frame);
  ::SendMessageA(frame, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  ASSERT_EQ(help.contexts(), (std::vector<ULONG_PTR>{0x30000 + 57420, 0x10000 + 57665}));
  EXPECT_EQ(EndOf(help.calls()[0].file, 35), "\\help\\messages-thread-database.html");
  EXPECT_EQ(EndOf(help.calls()[1].file, 15), "\\help\\exit.html");
}

// What a real box saw of its owner while it was shown; the timer answers it with OK.
struct BoxWatch {
  HWND frame = nullptr;
  HWND about = nullptr;
  // The flags begin as the opposite of what the test expects, and box_owner as null, so a callback
  // that never ran fails the test rather than passing it unnoticed.
  bool frame_enabled_when_asked = false;
  bool about_enabled_when_asked = true;
  HWND box_owner = nullptr;
  bool frame_enabled_meanwhile = true;
};
// A timer callback takes no context argument, so the notes are reached through this pointer. The
// callbacks use it without a null check.
BoxWatch* box_watch = nullptr;

// "#32770" is the system's class for dialogs. The About box is ruled out by its handle so that it
// cannot be taken for the message box. TRUE goes on with the enumeration and FALSE ends it at the
// first match.
BOOL CALLBACK FindBox(HWND hwnd, LPARAM found) {
  char name[16] = {};
  ::GetClassNameA(hwnd, name, sizeof name);
  if (std::string(name) != "#32770" || !::IsWindowVisible(hwnd) || hwnd == box_watch->about)
    return TRUE;
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;
}

// Runs inside the message box's own modal loop. A tick that comes before the box is visible does
// nothing and leaves the work to the next one. The OK is posted, so this callback returns before
// the box acts on it.
void CALLBACK AnswerTheBox(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
  if (box == nullptr) return;
  box_watch->box_owner = ::GetWindow(box, GW_OWNER);
  box_watch->frame_enabled_meanwhile = ::IsWindowEnabled(box_watch->frame) != FALSE;
  ::PostMessageA(box, WM_COMMAND, IDOK, 0);
}

// The system's own box, after noting what the program left enabled for it.
int RealBox(void*, const std::string& text, unsigned type, unsigned help_id) {
  // Both states are read before the box exists, because a system box disables its owner by itself
  // and would mask what the program had done.
  box_watch->frame_enabled_when_asked = ::IsWindowEnabled(box_watch->frame) != FALSE;
  box_watch->about_enabled_when_asked = ::IsWindowEnabled(box_watch->about) != FALSE;
  return win::DefaultMessageBox(nullptr, text, type, help_id);
}

TEST_F(Program, AfterARealBoxTheMainWindowIsEnabledAndActiveAgain) {
  RunningProgram program;
  BoxWatch watch;
  box_watch = &watch;
  watch.frame = program.frame().hwnd();
  Command(watch.frame, kIdAppAbout);
  // The About command returns with its box still open and active, which gives the test a second
  // top-level window that must be disabled and enabled again.
  watch.about = ::GetActiveWindow();
  ASSERT_NE(watch.about, watch.frame) << "an About box is open beside the main window";
  // The main window has to be the active one before the box opens, or the last activation check
  // would not show a return to it.
  FocusOn(watch.frame);
  ASSERT_EQ(::GetActiveWindow(), watch.frame);

  const win::MessageBoxHandler before = win::SetMessageBoxRoutine(RealBox, nullptr);
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, AnswerTheBox);
  // Blocks until AnswerTheBox has posted OK, so the timer must already be running.
  const int answer = win::ShowMessageBox("A box of the test.", win::kBoxOk, 0);
  ::KillTimer(nullptr, timer);
  win::SetMessageBoxRoutine(before.routine, before.context);
  // Cleared last, after the timer is stopped and the former routine is back, since both callbacks
  // read through it.
  box_watch = nullptr;
  PumpUntilIdle();

  EXPECT_EQ(answer, win::kAnswerOk);
  EXPECT_FALSE(watch.about_enabled_when_asked) << "the other windows wait for the box";
  EXPECT_TRUE(watch.frame_enabled_when_asked) << "the box's owner is left to the box";
  EXPECT_EQ(watch.box_owner, watch.frame) << "the box showed, owned by the main window";
  EXPECT_FALSE(watch.frame_enabled_meanwhile) << "the box is modal to the main window";
  EXPECT_TRUE(::IsWindowEnabled(watch.frame));
  EXPECT_TRUE(::IsWindowEnabled(watch.about));
  EXPECT_EQ(::GetActiveWindow(), watch.frame);
  ::PostMessageA(watch.about, WM_COMMAND, IDOK, 0);
  PumpUntilIdle();
}

TEST_F(Program, AWindowClosedMinimizedComesBackWhereItWasAndAPlaceOffScreenToTheDefaults) {
  BoxRecorder boxes;
  {
    RunningProgram program;
    ::MoveWindow(program.frame().hwnd(), 120, 60, 500, 420, TRUE);
    ::ShowWindow(program.frame().hwnd(), SW_MINIMIZE);
    PumpUntilIdle();
    // Without this check the test could pass on a window that was never minimized, and so miss the
    // case it is about.
    ASSERT_TRUE(::IsIconic(program.frame().hwnd()));
    program.Close();
  }
  RunningProgram again;
  // The first program ended with the block above, so the value can only have come through the
  // stored settings.
  EXPECT_EQ(again.app().GetProfileInt("Geometry", "X", 0), 120);
  const RECT rect = WindowRect(again.frame().hwnd());
  EXPECT_EQ(rect.left, 120);
  EXPECT_EQ(rect.top, 60);
  EXPECT_EQ(rect.right - rect.left, 500);
  EXPECT_EQ(rect.bottom - rect.top, 420);

  // A place that meets no monitor, as an older version stored for a minimized window.
  again.app().WriteProfileInt("Geometry", "X", -32000);
  // Windows parks minimized windows at -32000, -32000. Only the position is overwritten here, yet
  // the size is expected to fall back to its default as well.
  again.app().WriteProfileInt("Geometry", "Y", -32000);
  again.app().RestoreWindowGeometry();
  const RECT placed = WindowRect(again.frame().hwnd());
  EXPECT_EQ(placed.left, 0);
  EXPECT_EQ(placed.top, 0);
  EXPECT_EQ(placed.right, win::Scaled(350)) << "350 by 400 at 96 dpi";
  EXPECT_EQ(placed.bottom, win::Scaled(400));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Program, TheSessionsEndAsksTheSaveQuestionAndThenDoesWhatAClosingDoes) {
  const std::string reply = work_.File("reply.zip");
  os::WriteSettingString("Packets", "Reply File", reply);
  ScratchDir temp;
  TempDirOverride temp_override(temp.path());
  // The two answers serve the two save questions below, Cancel for the first query and No for the
  // second.
  BoxRecorder boxes({win::kAnswerCancel, win::kAnswerNo});
  const std::string path = SmallSummary();
  // Read before the program opens the file, to show at the end that answering No left it
  // unchanged.
  const std::string bytes = ReadFileBytes(path);
  RunningProgram program(path);
  HWND frame = program.frame().hwnd();
  program.ActiveDocument()->SetModifiedFlag();
  {
    QrSoupMessageMail message;  // a feedback mail waiting in the reply packet
    message.SetTo("bugs@example.org");
    message.AddLine("sent at the end of the session", true);
  }
  ::MoveWindow(frame, 90, 40, 600, 450, TRUE);

  EXPECT_EQ(::SendMessageA(frame, WM_QUERYENDSESSION, 0, 0), FALSE) << "Cancel refuses";
  ASSERT_EQ(boxes.texts(), std::vector<std::string>{"Save changes to small.txt?"});
  EXPECT_EQ(program.Documents().size(), 1u);
  ::SendMessageA(frame, WM_ENDSESSION, FALSE, 0);  // another program refused: nothing happens
  EXPECT_EQ(program.Documents().size(), 1u);
  EXPECT_NE(theOutgoingPacket, nullptr);

  // The refused attempt must leave the document modified, so the question comes a second time. The
  // box count is cumulative: one after Cancel, two here and three once the reply packet's notice
  // has shown.
  EXPECT_EQ(::SendMessageA(frame, WM_QUERYENDSESSION, 0, 0), TRUE);
  ASSERT_EQ(boxes.boxes().size(), 2u);
  ::SendMessageA(frame, WM_ENDSESSION, TRUE, 0);
  EXPECT_TRUE(program.Documents().empty());
  EXPECT_EQ(boxes.boxes().size(), 3u) << "no question again, only the reply packet's notice";
  EXPECT_EQ(boxes.boxes().back().help_id, 57424u);
  EXPECT_EQ(theOutgoingPacket, nullptr);
  // Polled rather than read once, so the zip may be finished some time after WM_ENDSESSION has
  // returned.
  EXPECT_TRUE(WaitUntil([&] { return !ZipMemberNames(ReadFileBytes(reply)).empty(); }))
      << "the reply packet was built";
  // These are the values given to MoveWindow above, so the geometry is stored at the session's end
  // as it is at a normal close.
  EXPECT_EQ(program.app().GetProfileInt("Geometry", "X", 0), 90);
  EXPECT_EQ(program.app().GetProfileInt("Geometry", "Width", 0), 600);
  EXPECT_EQ(program.app().GetProfileString("Recent File List", "File1", ""), path);
  EXPECT_EQ(ReadFileBytes(path), bytes) << "No saved nothing";
}

TEST_F(Program, AQuotedPathOnTheCommandLineOpensThatFile) {
  BoxRecorder boxes;
  // The space in the name is the case that makes quotes necessary on a command line.
  const std::string path = SmallSummary("my summary.txt");
  RunningProgram program("\"" + path + "\"");
  ASSERT_EQ(program.Documents().size(), 1u);
  EXPECT_EQ(program.Documents().front()->path_name(), path);
  EXPECT_TRUE(dialogs_.requests().empty()) << "no Open dialog";
  // Quotes come off only as a pair: a plain path passes unchanged, and a pair with nothing between
  // leaves an empty string.
  EXPECT_EQ(QrUnquotedPath("C:\\news\\summary.zip"), "C:\\news\\summary.zip");
  EXPECT_EQ(QrUnquotedPath("\"\""), "");
  EXPECT_EQ(QrUnquotedPath("\"C:\\a b\\s.zip"), "\"C:\\a b\\s.zip") << "one quote is a name";
}

TEST_F(Program, EachTemplatesFramesShowTheTemplatesOwnIcon) {
  BoxRecorder boxes;
  RunningProgram program(SmallSummary());
  HWND summary_frame = program.ActiveDocument()->views().front()->GetParentFrame()->hwnd();
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  // LoadIcon gives the same shared handle each time for one resource of a module, so comparing
  // handles with the class icon is enough.
  HICON list_icon = ::LoadIconA(instance, MAKEINTRESOURCEA(3));
  HICON thread_icon = ::LoadIconA(instance, MAKEINTRESOURCEA(4));
  ASSERT_NE(list_icon, nullptr);
  ASSERT_NE(thread_icon, nullptr);
  EXPECT_NE(list_icon, thread_icon);
  EXPECT_EQ(reinterpret_cast<HICON>(::GetClassLongPtrA(summary_frame, GCLP_HICON)), list_icon);
  // A double-click on the first newsgroup opens its thread window.
  OpenNewsgroup(*program.ActiveDocument(), 0);
  HWND thread_frame = program.frame().GetActiveChild()->hwnd();
  // Were the summary frame still the active child, the icon check below would look at the wrong
  // window.
  ASSERT_NE(thread_frame, summary_frame) << "no thread window opened";
  EXPECT_EQ(reinterpret_cast<HICON>(::GetClassLongPtrA(thread_frame, GCLP_HICON)), thread_icon);
  EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
}  // namespace test
