// Window objects: binding, the handlers, the default procedure, command routing, and the
// guard that keeps exceptions inside the window procedure.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "tests/gui/gui_fixture.h"
#include "tests/gui/test_dialogs.h"

namespace test {
namespace {

using WindowTest = GuiTest;

// Records the events it sees, in order.
class EventWindow : public win::Window {
 public:
  int OnCreate(CREATESTRUCTA*) override {
    // Looks itself up by handle to show that the object is already bound to its window when the
    // creation message arrives.
    events.push_back(FromHandle(hwnd()) == this ? "create, bound" : "create, unbound");
    // Answering WM_CREATE with -1 makes Windows destroy the window and the creation call fail.
    return fail_creation ? -1 : 0;
  }
  bool OnSize(UINT, int width, int height) override {
    // Throws before recording, so a size event that fails leaves no entry in the list.
    if (throw_on_size) throw std::runtime_error("size");
    events.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
    return false;
  }
  bool OnShowWindow(bool shown, UINT) override {
    events.push_back(shown ? "shown" : "hidden");
    return false;
  }
  bool OnClose() override {
    events.push_back("close");
    // True counts as handled, which keeps the default procedure from destroying the window.
    return refuse_close;
  }
  void OnDestroy() override { events.push_back("destroy"); }
  bool OnCommand(UINT id, UINT, HWND) override {
    // Records the command even when it is not handled here, so the list shows each stop on its
    // route. Only `handled_id` ends the route.
    events.push_back(name + " command " + std::to_string(id));
    return id == handled_id;
  }
  void PostNcDestroy() override { events.push_back("gone"); }

  std::string name = "window";
  UINT handled_id = 0;
  bool fail_creation = false;
  bool refuse_close = false;
  bool throw_on_size = false;
  // Shared by all windows of this class, so that the events of several windows form one sequence
  // and can still be read after a window is gone. A test that compares the list has to clear it
  // first.
  static std::vector<std::string> events;
};
std::vector<std::string> EventWindow::events;

TEST_F(WindowTest, HandlersSeeTheirEventsAndCloseFallsBackToTheDefault) {
  EventWindow::events.clear();
  EventWindow window;
  ASSERT_TRUE(window.Create("Events", WS_OVERLAPPEDWINDOW, {10, 10, 310, 210}, nullptr));
  ::ShowWindow(window.hwnd(), SW_SHOW);
  ::MoveWindow(window.hwnd(), 10, 10, 400, 300, TRUE);
  RECT client;
  ::GetClientRect(window.hwnd(), &client);
  // The size message carries the client area, which is smaller than the 400 by 300 of the whole
  // window, so the expected text is built from the measured client rectangle.
  const std::string size =
      "size " + std::to_string(client.right) + "x" + std::to_string(client.bottom);

  window.refuse_close = true;
  ::SendMessageA(window.hwnd(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(::IsWindow(window.hwnd())) << "a handled close keeps the window";
  window.refuse_close = false;
  // Copied first, because the object's own handle is null once the window has been destroyed.
  HWND hwnd = window.hwnd();
  ::SendMessageA(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(hwnd)) << "the default procedure destroys the window";
  EXPECT_EQ(window.hwnd(), nullptr);
  EXPECT_EQ(win::Window::FromHandle(hwnd), nullptr);

  const std::vector<std::string>& events = EventWindow::events;
  EXPECT_EQ(events.front(), "create, bound");
  EXPECT_NE(std::find(events.begin(), events.end(), "shown"), events.end());
  // Searched for anywhere in the list, since showing and moving the window can bring further size
  // events.
  EXPECT_NE(std::find(events.begin(), events.end(), size), events.end()) << size;
  // The last four entries cover both close requests: the refused one leaves only its "close", the
  // accepted one is followed by destruction and the final call.
  const std::vector<std::string> last(events.end() - 4, events.end());
  EXPECT_EQ(last, (std::vector<std::string>{"close", "close", "destroy", "gone"}));
}

TEST_F(WindowTest, CreationRefusedByOnCreateFails) {
  EventWindow window;
  window.fail_creation = true;
  EXPECT_FALSE(window.Create("Refused", WS_OVERLAPPEDWINDOW, {0, 0, 100, 100}, nullptr));
  // The failed creation must also undo the binding, so that no stale handle stays in the object.
  EXPECT_EQ(window.hwnd(), nullptr);
}

TEST_F(WindowTest, AnExceptionStopsAtTheWindowProcedure) {
  EventWindow window;
  ASSERT_TRUE(window.Create("Throws", WS_OVERLAPPEDWINDOW, {0, 0, 100, 100}, nullptr));
  // Set only after the creation, so that the resize below is what throws and the count grows by
  // exactly one.
  window.throw_on_size = true;
  ::MoveWindow(window.hwnd(), 0, 0, 200, 150, TRUE);
  EXPECT_EQ(win::App::escaped_exceptions(), escaped_before_ + 1);
  EXPECT_TRUE(::IsWindow(window.hwnd()));
  // Moves the fixture's starting count past the exception provoked on purpose, so that it is not
  // taken for an unexpected one.
  escaped_before_ = win::App::escaped_exceptions();
}

// The frame's command handlers: menu commands reach first the focused view, then the frame,
// then the application.
class CommandApp : public TestApp {
 public:
  bool OnCommand(UINT id, UINT code) override {
    EventWindow::events.push_back("app command " + std::to_string(id));
    // Records first and then leaves the decision to the base class, so the application's normal
    // handling stays in place.
    return TestApp::OnCommand(id, code);
  }
};

TEST(CommandRouting, MenuCommandGoesFromTheFocusUpToTheApplication) {
  CommandApp app;
  EventWindow frame;
  frame.name = "frame";
  ASSERT_TRUE(frame.Create("Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 400, 300}, nullptr));
  EventWindow view;
  view.name = "view";
  ASSERT_TRUE(view.Create("", WS_CHILD | WS_VISIBLE, {0, 0, 200, 100}, frame.hwnd()));
  FocusOn(view.hwnd());
  // The route starts at the focused window. Without the focus on the view the expected order would
  // be meaningless, so the test stops here.
  ASSERT_EQ(::GetFocus(), view.hwnd());

  EventWindow::events.clear();
  ::SendMessageA(frame.hwnd(), WM_COMMAND, MAKEWPARAM(32776, 0), 0);
  EXPECT_EQ(
      EventWindow::events,
      (std::vector<std::string>{"view command 32776", "frame command 32776", "app command 32776"}));
  EventWindow::events.clear();
  // The view now handles this command, so neither the frame nor the application may see it.
  view.handled_id = 32776;
  ::SendMessageA(frame.hwnd(), WM_COMMAND, MAKEWPARAM(32776, 0), 0);
  EXPECT_EQ(EventWindow::events, (std::vector<std::string>{"view command 32776"}));

  // A control's notification is the business of the window it was sent to alone.
  EventWindow::events.clear();
  // For a child window the menu parameter is its control id, here 1001. Its handle goes along in
  // the message, and that tells a notification from a menu command, where it is zero.
  HWND button = ::CreateWindowExA(0, "BUTTON", "b", WS_CHILD, 0, 0, 10, 10, view.hwnd(),
                                  reinterpret_cast<HMENU>(1001), nullptr, nullptr);
  ::SendMessageA(view.hwnd(), WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
  // The view does not handle 1001, yet the frame and the application are not asked: unlike a menu
  // command, a notification is not passed on.
  EXPECT_EQ(EventWindow::events, (std::vector<std::string>{"view command 1001"}));
}

TEST(CommandRouting, ApplicationHandlesTheHelpCommands) {
  TestApp app;
  HelpRecorder help;
  EventWindow frame;
  ASSERT_TRUE(frame.Create("Frame", WS_OVERLAPPEDWINDOW, {0, 0, 400, 300}, nullptr));
  // Help calls need an owner window; the check on the first recorded call expects this frame.
  app.set_main_window(&frame);
  for (UINT id : {win::kIdHelpIndex, win::kIdDefaultHelp, win::kIdHelpUsing})
    ::SendMessageA(frame.hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
  ASSERT_EQ(help.calls().size(), 3u);
  EXPECT_EQ(help.calls()[0].command, win::kHelpIndex);
  // The default help command opens the same index as the index command; only the third one asks
  // for help on using help.
  EXPECT_EQ(help.calls()[1].command, win::kHelpIndex);
  EXPECT_EQ(help.calls()[2].command, win::kHelpOnHelp);
  EXPECT_EQ(help.calls()[0].window, frame.hwnd());
  // F1 with no window that answers: the prompt's topic when one is shown.
  app.help_prompt_context = 0x30000 + 57366;
  ::SetFocus(frame.hwnd());
  app.OnHelp();
  // The prompt's context is passed on unchanged, and the three earlier calls do not appear here
  // because they carried no context.
  EXPECT_EQ(help.contexts(), (std::vector<ULONG_PTR>{0x30000 + 57366}));
}

}  // namespace
}  // namespace test
