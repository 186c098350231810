// Dialogs: modal and modeless lifetimes, centring, data exchange and its refusals.
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "tests/gui/gui_fixture.h"
#include "tests/gui/test_dialogs.h"
#include "tests/support/box_recorder.h"
#include "resources/messages.h"

namespace test {
namespace {

using DialogTest = GuiTest;

// These tests put real dialogs on screen and check their windows, message boxes and logged lines.
// DoModal blocks until the dialog ends, so a modal test first queues its checks and the closing
// action with app.Then, and the queued step runs while the dialog is up. Modeless dialogs exist as
// soon as they are constructed, so their tests work on the window directly and leave the heap
// objects to delete themselves. Where a refusal or failure is expected, a BoxRecorder must be in
// scope before the step that raises the box.
TEST_F(DialogTest, ModalDialogShowsAndReadsBackEveryKindOfValue) {
  FormDialog form;
  app.Then([&] {
    HWND dialog = form.hwnd();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TextOf(::GetDlgItem(dialog, IDC_NAME)), "Ada");
    EXPECT_EQ(TextOf(::GetDlgItem(dialog, IDC_COUNT)), "3");
    EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_ENABLED), BST_CHECKED);
    EXPECT_EQ(::SendDlgItemMessageA(dialog, IDC_KIND, CB_GETCURSEL, 0, 0), 2);
    TypeInto(::GetDlgItem(dialog, IDC_NAME), "Grace Hopper");
    TypeInto(::GetDlgItem(dialog, IDC_COUNT), " 10 ");
    ::SendDlgItemMessageA(dialog, IDC_ENABLED, BM_CLICK, 0, 0);
    ::SendDlgItemMessageA(dialog, IDC_KIND, CB_SETCURSEL, 0, 0);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(form.DoModal(), IDOK);
  // The window is gone and its handle cleared, but the form object outlives it, so the values read
  // back at OK can be checked below.
  EXPECT_EQ(form.hwnd(), nullptr);
  EXPECT_EQ(form.name, "Grace Hopper");
  EXPECT_EQ(form.count, 10);
  // The box started checked and got one click, so it reads back as 0.
  EXPECT_EQ(form.enabled, 0);
  EXPECT_EQ(form.kind, 0);
  const std::string lines = TakeLoggedLines(true);
  EXPECT_NE(lines.find("method OnInitDialog begun"), std::string::npos) << lines;
}

TEST_F(DialogTest, RefusedIntegerKeepsTheDialogOpenAndFocusesTheField) {
  struct Case {
    const char* typed;
    const char* message;
    unsigned prompt;
  };
  // 4294967297 is 2^32 + 1, which would wrap to 1 in 32 bits and pass the range check, so it has
  // to be refused as no integer at all. -2147483648 is the smallest 32-bit integer: it parses, and
  // only the range of 1 to 10 refuses it.
  const Case cases[] = {
      {"abc", "Please enter an integer.", MSG_ENTER_INTEGER},
      {"", "Please enter an integer.", MSG_ENTER_INTEGER},
      {"4294967297", "Please enter an integer.", MSG_ENTER_INTEGER},
      {"11", "Please enter an integer between 1 and 10.", MSG_ENTER_INTEGER_RANGE},
      {"-2147483648", "Please enter an integer between 1 and 10.", MSG_ENTER_INTEGER_RANGE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    BoxRecorder boxes;
    FormDialog form;
    app.Then([&] {
      HWND dialog = form.hwnd();
      TypeInto(::GetDlgItem(dialog, IDC_COUNT), c.typed);
      // Focus starts on another field, so finding it on the count field afterwards shows that the
      // refusal moved it there.
      FocusOn(::GetDlgItem(dialog, IDC_NAME));
      Click(dialog, IDOK);
      EXPECT_TRUE(::IsWindow(dialog)) << "the dialog stays open";
      EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog, IDC_COUNT));
      ASSERT_EQ(boxes.boxes().size(), 1u);
      EXPECT_EQ(boxes.boxes()[0].text, c.message);
      EXPECT_EQ(boxes.boxes()[0].type, win::kBoxOk | win::kBoxIconExclamation);
      EXPECT_EQ(boxes.boxes()[0].help_id, c.prompt);
      // The refused OK left the modal loop running; without this click DoModal would not return.
      Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(form.DoModal(), IDCANCEL);
  }
}

TEST_F(DialogTest, ModalDialogDisablesItsOwnerWhileItRuns) {
  win::Window& owner = MainWindow({100, 80, 700, 480});
  FormDialog form(&owner);
  app.Then([&] {
    EXPECT_FALSE(::IsWindowEnabled(owner.hwnd()));
    EXPECT_EQ(::GetWindow(form.hwnd(), GW_OWNER), owner.hwnd());
    const POINT centre = Centre(WindowRect(form.hwnd()));
    const POINT owner_centre = Centre(WindowRect(owner.hwnd()));
    // One pixel of tolerance leaves room for rounding when a size is odd.
    EXPECT_NEAR(centre.x, owner_centre.x, 1);
    EXPECT_NEAR(centre.y, owner_centre.y, 1);
    ::PostMessageA(form.hwnd(), WM_CLOSE, 0, 0);
  });
  // WM_CLOSE was posted, not sent, so it is handled after the queued step returns, and it ends the
  // run with the same result as Cancel.
  EXPECT_EQ(form.DoModal(), IDCANCEL);
  EXPECT_TRUE(::IsWindowEnabled(owner.hwnd()));
}

TEST_F(DialogTest, ModelessDialogIsCentredOnTheMainWindowAndOwnedByIt) {
  win::Window& owner = MainWindow({40, 30, 640, 430});
  // There is no matching delete: the note deletes itself once its window is destroyed, so the
  // pointer must not be used after the click that closes it.
  auto* note = new NoteDialog;
  ASSERT_NE(note->hwnd(), nullptr);
  EXPECT_EQ(::GetWindow(note->hwnd(), GW_OWNER), owner.hwnd());
  const POINT centre = Centre(WindowRect(note->hwnd()));
  const POINT owner_centre = Centre(WindowRect(owner.hwnd()));
  EXPECT_NEAR(centre.x, owner_centre.x, 1);
  EXPECT_NEAR(centre.y, owner_centre.y, 1);
  Click(note->hwnd(), IDCANCEL);

  // A modeless dialog names no parent: a window given for modal runs does not own it.
  win::Window other;
  ASSERT_TRUE(other.Create("Other", WS_OVERLAPPEDWINDOW, {0, 0, 200, 100}, nullptr));
  // The false makes this dialog modeless, so the window passed as second argument is not taken as
  // owner and the main window is expected instead.
  auto* dialog = new QrDialog(IDD_NOTE, &other, false);
  EXPECT_EQ(::GetWindow(dialog->hwnd(), GW_OWNER), owner.hwnd());
  Click(dialog->hwnd(), IDCANCEL);
}

TEST_F(DialogTest, DialogWithoutOwnerIsCentredOnTheScreen) {
  auto* note = new NoteDialog;
  HWND hwnd = note->hwnd();
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(::GetWindow(hwnd, GW_OWNER), nullptr);
  // The work area is the screen without the taskbar, so its centre can differ from that of the
  // full screen.
  RECT work = {};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const POINT centre = Centre(WindowRect(hwnd));
  EXPECT_NEAR(centre.x, Centre(work).x, 1);
  EXPECT_NEAR(centre.y, Centre(work).y, 1);
  Click(hwnd, IDCANCEL);
}

TEST_F(DialogTest, ModelessDialogDeletesItselfOnCancelAndOnOk) {
  for (int button : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(button);
    auto* note = new NoteDialog;
    HWND hwnd = note->hwnd();
    // The name is built before the click because the object is gone afterwards. The trailing space
    // keeps "#1 " from matching a line of "#12 ".
    const std::string name = "NoteDialog #" + std::to_string(note->trace_serial()) + " ";
    ASSERT_TRUE(::IsWindowVisible(hwnd));
    Click(hwnd, button);
    EXPECT_FALSE(::IsWindow(hwnd));
    const std::string lines = TakeLoggedLines(true);
    EXPECT_NE(lines.find(name + "method PostNcDestroy begun"), std::string::npos) << lines;
    EXPECT_NE(lines.find(name + "destroyed"), std::string::npos) << lines;
    if (button == IDCANCEL) {
      EXPECT_NE(lines.find(name + "operation OnCancel begun"), std::string::npos) << lines;
    }
  }
}

TEST_F(DialogTest, ModelessDialogTakesTabAndEnterThroughTheMessageLoop) {
  auto* note = new NoteDialog;
  HWND hwnd = note->hwnd();
  HWND edit = ::GetDlgItem(hwnd, IDC_NOTE_TEXT);
  FocusOn(edit);
  ASSERT_EQ(::GetFocus(), edit);
  ::PostMessageA(edit, WM_KEYDOWN, VK_TAB, 1);
  // The keys were posted so that they pass through the message loop, where dialog navigation picks
  // them up. Sent straight to the edit control, Tab would not move the focus.
  PumpUntilIdle();
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(hwnd, IDOK)) << "Tab moves to the next control";
  ::PostMessageA(::GetFocus(), WM_KEYDOWN, VK_RETURN, 1);
  PumpUntilIdle();
  EXPECT_FALSE(::IsWindow(hwnd)) << "Enter presses OK, which closes the note";
}

TEST_F(DialogTest, ModelessWindowThatCannotBeMadeIsReportedAndLeavesTheObject) {
  BoxRecorder boxes;
  // The object is on the stack, so a failed creation must not make it delete itself.
  QrDialog dialog(IDD_MISSING, nullptr, false);
  EXPECT_EQ(dialog.hwnd(), nullptr);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  // rfind with position 0 compares only the start of the text, because the reason after the blank
  // line comes from the system.
  EXPECT_EQ(boxes.boxes()[0].text.rfind("Could not create dialog of type QrDialog.\n\n", 0), 0u)
      << boxes.boxes()[0].text;
  EXPECT_GT(boxes.boxes()[0].text.size(),
            std::string("Could not create dialog of type QrDialog.\n\n").size())
      << "the system's reason follows";
  EXPECT_EQ(boxes.boxes()[0].help_id, 57366u);
}

TEST_F(DialogTest, WindowThatCannotBeDestroyedIsReportedWithTheActualClass) {
  // Only the thread that made a window may destroy it: a note made on another thread refuses.
  NoteDialog* note = nullptr;
  // Both events are manual-reset and start unsignalled. The first holds this thread until the note
  // pointer is set, the second keeps the other thread, and with it the window, alive until the
  // checks are done.
  HANDLE made = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread other([&] {
    note = new NoteDialog;
    ::SetEvent(made);
    ::WaitForSingleObject(done, INFINITE);
    // Back on the thread that made the window, the destruction that OnCancel could not do is
    // allowed.
    note->DestroyWindow();
  });
  ::WaitForSingleObject(made, INFINITE);
  {
    BoxRecorder boxes;
    note->OnCancel();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text.rfind("Failed to destroy window of type NoteDialog.\n\n", 0),
              0u)
        << boxes.boxes()[0].text;
    EXPECT_EQ(boxes.boxes()[0].help_id, 57367u);
    EXPECT_TRUE(::IsWindow(note->hwnd()));
  }
  ::SetEvent(done);
  other.join();
  ::CloseHandle(made);
  ::CloseHandle(done);
}

TEST_F(DialogTest, QuitEndsAModalDialogAndReachesTheMainLoop) {
  FormDialog form;
  app.Then([] { ::PostQuitMessage(7); });
  EXPECT_EQ(form.DoModal(), IDCANCEL);
  MSG msg;
  // The modal loop consumed the quit message to end itself, so it has to post it again for the
  // main loop. PM_REMOVE also takes it off this thread's queue, where it would end the next loop
  // that runs.
  ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
}

}  // namespace
}  // namespace test
