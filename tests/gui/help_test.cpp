// Context help: F1 on the focused control, the Help button, given contexts, help mode, and the
// page rules.
#include <windows.h>

#include <gtest/gtest.h>

#include "framework/QRPAGE.h"
#include "platform/ui/help.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/test_dialogs.h"
#include "tests/support/box_recorder.h"

namespace test {
namespace {

// Dialog topics are 0x20000 plus the template's id; the tests below use 0x50000 plus the id for a
// control's topic.
const ULONG_PTR kFormTopic = 0x20000 + IDD_FORM;

class HelpTest : public GuiTest {
 protected:
  // Runs `body` while the form dialog is shown modally, then cancels it.
  void WithForm(const std::function<void(HWND)>& body) {
    FormDialog form;
    // The step has to be queued before DoModal, which does not return until the dialog ends; the
    // modal loop runs it when idle. Capturing by reference works because the form and the body
    // outlive that call.
    app.Then([&] {
      body(form.hwnd());
      Click(form.hwnd(), IDCANCEL);
    });
    // The click at the end of the step is what ends the dialog, so another result means that it
    // did not run as planned.
    ASSERT_EQ(form.DoModal(), IDCANCEL) << "the form could not be shown";
  }
};

TEST_F(HelpTest, HelpRequestWithoutContextTakesItFromTheFocus) {
  struct Case {
    int focused;
    ULONG_PTR topic;
  };
  // A field has a topic of its own, while the OK, Cancel and Help buttons answer with the form's.
  const Case cases[] = {
      {IDC_NAME, 0x50000 + IDC_NAME}, {IDC_ENABLED, 0x50000 + IDC_ENABLED}, {IDOK, kFormTopic},
      {IDCANCEL, kFormTopic},         {IDC_HELP_BUTTON, kFormTopic},
  };
  WithForm([&](HWND dialog) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.focused);
      // The count is taken anew for each case, so one request too many or too few is pinned to the
      // control that caused it.
      const std::size_t before = help.calls().size();
      // The WM_HELP that follows carries no HELPINFO, so the focus is the only thing the dialog
      // can take a topic from.
      FocusOn(::GetDlgItem(dialog, c.focused));
      ::SendMessageA(dialog, WM_HELP, 0, 0);
      ASSERT_EQ(help.calls().size(), before + 1);
      EXPECT_EQ(help.calls().back().data, c.topic);
      EXPECT_EQ(help.calls().back().command, win::kHelpContext);
    }
  });
}

// Here the requests arrive as a user makes them, by a posted key and a button click, where the
// test before sends WM_HELP itself.
TEST_F(HelpTest, KeysAndButtonsReachTheFocusedDialog) {
  WithForm([&](HWND dialog) {
    HWND name = ::GetDlgItem(dialog, IDC_NAME);
    FocusOn(name);
    ::PostMessageA(name, WM_KEYDOWN, VK_F1, 1);
    // The posted F1 must be handled before the focus moves on, or it would be answered for the
    // Help button and not for the name field.
    PumpUntilIdle();
    FocusOn(::GetDlgItem(dialog, IDC_HELP_BUTTON));
    Click(dialog, IDC_HELP_BUTTON);
  });
  ASSERT_EQ(help.contexts(), (std::vector<ULONG_PTR>{0x50000 + IDC_NAME, kFormTopic}));
  // This application has no help table: every request opens the index beside the program.
  const std::string& file = help.calls()[0].file;
  EXPECT_EQ(file, app.help_directory() + "index.html") << file;
  // The ending "\help\index.html" is exactly 16 characters long, 5 for the directory and 11 for
  // the file.
  EXPECT_EQ(file.substr(file.size() - 16), "\\help\\index.html") << file;
}

TEST_F(HelpTest, GivenContextPassesUnchangedAndIsTraced) {
  WithForm([&](HWND dialog) {
    // With the focus on the count field, a request that wrongly asked the focus would show 0x503ea
    // in place of the given 0x20070.
    FocusOn(::GetDlgItem(dialog, IDC_COUNT));
    // Empties the log, so that the lines taken next belong to this one request.
    TakeLoggedLines();
    EXPECT_EQ(::SendMessageA(dialog, win::kMsgCommandHelp, 0, 0x20070), TRUE);
    const std::string given = TakeLoggedLines();
    EXPECT_NE(given.find("operation OnCommandHelp begun\n"), std::string::npos) << given;
    EXPECT_NE(given.find(" lParam=0x20070\n"), std::string::npos) << given;
    // No control id in the trace shows that the focus was not consulted for a given context.
    EXPECT_EQ(given.find("ID="), std::string::npos) << given;

    EXPECT_EQ(::SendMessageA(dialog, win::kMsgCommandHelp, 0, 0), TRUE);
    const std::string chosen = TakeLoggedLines();
    // The control's id 1002 is 0x3ea, and 0x50000 + 0x3ea gives the 0x503ea of the last line.
    for (const char* line : {" lParam=0x0\n", " control=0x", " ID=1002\n", " lParam=0x503ea\n"})
      EXPECT_NE(chosen.find(line), std::string::npos) << line << " in " << chosen;
  });
  EXPECT_EQ(help.contexts(), (std::vector<ULONG_PTR>{0x20070, 0x50000 + IDC_COUNT}));
}

// When the HELPINFO names a window that the dialog owns, neither the focus nor the form's topic
// counts: the answer is the context kept in the application.
TEST_F(HelpTest, F1InABoxThatTheDialogOwnsAsksForTheBoxsPrompt) {
  WithForm([&](HWND dialog) {
    // The box: a window of its own, owned by the dialog, whose prompt the application keeps.
    HWND box = ::CreateWindowExA(0, "STATIC", "box", WS_POPUP, 0, 0, 10, 10, dialog, nullptr,
                                 nullptr, nullptr);
    app.help_prompt_context = 0x30000 + 57367;
    HELPINFO info = {};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.hItemHandle = box;
    ::SendMessageA(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    // Cleared before the box goes, so that no later request takes the prompt of a box that is no
    // longer there.
    app.help_prompt_context = 0;
    ::DestroyWindow(box);
  });
  EXPECT_EQ(help.contexts(), (std::vector<ULONG_PTR>{0x30000 + 57367}));
}

// Covers both ways in which no topic can be worked out: no window has the focus, or the focused
// one has id 0. Each request must return FALSE, raise one assertion box and ask for no help.
TEST_F(HelpTest, RequestWithNoFocusOrAControlWithoutIdIsABrokenRuleAndShowsNoHelp) {
  BoxRecorder boxes;
  WithForm([&](HWND dialog) {
    ::SetFocus(nullptr);
    EXPECT_EQ(::SendMessageA(dialog, win::kMsgCommandHelp, 0, 0), FALSE);
    // A child window created with a null menu handle has the control id 0.
    HWND unnumbered = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 10, dialog,
                                        nullptr, nullptr, nullptr);
    FocusOn(unnumbered);
    EXPECT_EQ(::SendMessageA(dialog, win::kMsgCommandHelp, 0, 0), FALSE);
  });
  ASSERT_EQ(boxes.boxes().size(), 2u);
  const char* expressions[] = {"control != 0", "ID != 0"};
  for (int i = 0; i < 2; ++i) {
    // rfind from position 0 matches only at the start, so this is a prefix test. It stops before
    // the line number, which changes with every edit of that file.
    const std::string start = std::string("Assertion \"") + expressions[i] +
                              "\" failed in file \"framework/QRDIALOG.cpp\" at line ";
    EXPECT_EQ(boxes.boxes()[i].text.rfind(start, 0), 0u) << boxes.boxes()[i].text;
  }
  EXPECT_TRUE(help.calls().empty());
}

// The click lands on the name field, yet the topic expected is the form's: in help mode the dialog
// answers for the point.
TEST_F(HelpTest, HelpModeClickAsksTheDialogForItsTopic) {
  WithForm([&](HWND dialog) {
    HWND name = ::GetDlgItem(dialog, IDC_NAME);
    FocusOn(name);
    ::PostMessageA(dialog, WM_COMMAND, win::kIdContextHelp, 0);
    PumpUntilIdle();
    // An ASSERT, because outside help mode the click and the Escape below would reach the dialog
    // as ordinary input.
    ASSERT_TRUE(app.in_help_mode());
    EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HELP)));
    // A click over the name field, in the dialog's client coordinates.
    RECT field;
    ::GetWindowRect(name, &field);
    // Five pixels inside the field's corner, in screen coordinates until the next call converts
    // them.
    POINT point = {field.left + 5, field.top + 5};
    ::ScreenToClient(dialog, &point);
    ::PostMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    PumpUntilIdle();
    EXPECT_FALSE(app.in_help_mode());
    EXPECT_TRUE(::IsWindow(dialog));

    // Shift+F1 enters help mode again; Escape leaves it without help.
    BYTE keys[256];
    ::GetKeyboardState(keys);
    // The high bit of a key's state means that it is held down. The posted F1 carries no Shift of
    // its own, so the thread's key table has to say it.
    keys[VK_SHIFT] |= 0x80;
    ::SetKeyboardState(keys);
    ::PostMessageA(name, WM_KEYDOWN, VK_F1, 1);
    PumpUntilIdle();
    // Clears only the high bit, and only after F1 has been handled; otherwise the Escape would
    // come with Shift held.
    keys[VK_SHIFT] &= 0x7F;
    ::SetKeyboardState(keys);
    EXPECT_TRUE(app.in_help_mode());
    ::PostMessageA(name, WM_KEYDOWN, VK_ESCAPE, 1);
    PumpUntilIdle();
    EXPECT_FALSE(app.in_help_mode());
    EXPECT_TRUE(::IsWindow(dialog)) << "the Escape that ends help mode does not cancel";
  });
  // One entry for two rounds of help mode: the click asked for help, the Escape did not.
  EXPECT_EQ(help.contexts(), (std::vector<ULONG_PTR>{kFormTopic}));
  const std::string lines = TakeLoggedLines();
  EXPECT_NE(lines.find("operation OnHelpHitTest begun"), std::string::npos) << lines;
}

// A page's stand-in: the tracked object that the page help rules run for.
class PageRecord : public CObject, public virtual QrTrackedObject {
  WIN_DECLARE_CLASS(PageRecord);

 public:
  // QrTrackedObject is a virtual base, so the most derived class has to construct it, here with
  // its own runtime class.
  PageRecord() : QrTrackedObject(WIN_RUNTIME_CLASS(PageRecord)) {}
};
WIN_DEFINE_CLASS(PageRecord, CObject)

TEST_F(HelpTest, PagesAnswerForTheSheetsTabControlToo) {
  PageRecord page;
  const unsigned kPage = 108;
  BoxRecorder boxes;
  WithForm([&](HWND dialog) {
    // A focusable control with id 301 plays the part of the sheet's tab control. On a page it
    // gives the page's topic, 0x20000 + 108; the plain dialog, asked next, gives 0x50000 + 301.
    HWND tab = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 20, 10,
                                 dialog, reinterpret_cast<HMENU>(301), nullptr, nullptr);
    FocusOn(tab);
    EXPECT_TRUE(QrPageCommandHelp(page, kPage, 0));
    EXPECT_EQ(::SendMessageA(dialog, win::kMsgCommandHelp, 0, 0), TRUE) << "a dialog has no tab";
    FocusOn(::GetDlgItem(dialog, IDC_NAME));
    EXPECT_TRUE(QrPageCommandHelp(page, kPage, 0));
    FocusOn(::GetDlgItem(dialog, IDOK));
    EXPECT_TRUE(QrPageCommandHelp(page, kPage, 0));
    // The focus is still on OK, which would give the page's topic, so 0x20070 in the list below
    // shows that a given context goes first.
    EXPECT_TRUE(QrPageCommandHelp(page, kPage, 0x20070));
    // The hit test returns the topic and asks for no help itself, which is why it adds no entry to
    // the contexts below.
    EXPECT_EQ(QrPageHelpHitTest(page, kPage), LRESULT{0x20000 + 108});
    ::SetFocus(nullptr);
    EXPECT_FALSE(QrPageCommandHelp(page, kPage, 0));
  });
  EXPECT_EQ(help.contexts(), (std::vector<ULONG_PTR>{0x20000 + 108, 0x50000 + 301,
                                                     0x50000 + IDC_NAME, 0x20000 + 108, 0x20070}));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_NE(boxes.boxes()[0].text.find("\"control != 0\" failed in file \"framework/QRPAGE.cpp\""),
            std::string::npos)
      << boxes.boxes()[0].text;
}

// The rule alone, without windows. Control 301 appears twice and differs only in on_page, which
// decides between the dialog's topic and the control's.
TEST(HelpContextRule, DialogTopicForItselfAndItsButtonsControlTopicOtherwise) {
  struct Case {
    unsigned control;
    bool on_page;
    unsigned long topic;
  };
  const Case cases[] = {
      {149, true, 0x50000 + 149},    {1, true, 0x20000 + 108},    {2, false, 0x20000 + 108},
      {57669, false, 0x20000 + 108}, {108, false, 0x20000 + 108}, {301, true, 0x20000 + 108},
      {301, false, 0x50000 + 301},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QrHelpContextForControl(c.control, 108, c.on_page), c.topic) << c.control;
}

}  // namespace
}  // namespace test
