// F1 and Shift+F1 pressed as real keys in the program's windows: one help page per press.
// A real key goes through the system's input, which adds a help message of its own to the key.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/NIMBREL.h"
#include "framework/QRWINAPP.h"
#include "framework/SUBMDLG.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/thread_fixture.h"

namespace test {
namespace {

// Presses F1 and Shift+F1 through the system's input in one window after another and compares the
// help pages this opened with the expected ones. PagesOfF1On does the measuring: it notes how many
// help calls are recorded, focuses the window, presses the key and returns the names of the pages
// added since. Dialogs are found by caption through CaptionSearch, which holds the caption by
// reference, so the string must outlive the search.
struct CaptionSearch {
  const std::string& caption;
  HWND found;
};

BOOL CALLBACK TakeIfCaptioned(HWND hwnd, LPARAM search) {
  auto* wanted = reinterpret_cast<CaptionSearch*>(search);
  if (!::IsWindowVisible(hwnd) || TextOf(hwnd) != wanted->caption) return TRUE;
  wanted->found = hwnd;
  return FALSE;
}

// Looks only at visible windows of the calling thread and returns null when none has the caption.
HWND TopLevelCaptioned(const std::string& caption) {
  CaptionSearch search = {caption, nullptr};
  ::EnumThreadWindows(::GetCurrentThreadId(), TakeIfCaptioned, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

class HelpKeys : public ThreadWindow {
 protected:
  // The pages that F1 on `window` opened.
  std::vector<std::string> PagesOfF1On(HWND window, int modifiers = kNoModifier) {
    const std::size_t before = help_.calls().size();
    FocusOn(window);
    EXPECT_TRUE(PressRealKey(VK_F1, modifiers)) << "the key never arrived";
    std::vector<std::string> pages;
    // Every call counts, whatever its command, so a key answered twice shows up as two pages.
    for (std::size_t i = before; i < help_.calls().size(); ++i) {
      const std::string& file = help_.calls()[i].file;
      // Keeps what follows the last backslash; a name without one stays whole, because npos + 1 is
      // 0.
      pages.push_back(file.substr(file.find_last_of('\\') + 1));
    }
    return pages;
  }

  HelpRecorder help_;
};

using Pages = std::vector<std::string>;

TEST_F(HelpKeys, F1OpensOnePageInEachWindow) {
  BoxRecorder boxes;
  {
    RunningProgram empty;
    EXPECT_EQ(PagesOfF1On(empty.frame().hwnd()), Pages{"main-window.html"});
  }
  RunningProgram program(SmallSummary());
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(PagesOfF1On(GroupList(*document)), Pages{"newsgroup-list.html"});
  QrThreadDoc* thread_doc = OpenNewsgroup(*document, 0);
  ASSERT_NE(thread_doc, nullptr);
  EXPECT_EQ(PagesOfF1On(PaneList(*thread_doc, 0)), Pages{"thread-window.html"});

  Command(program.frame().hwnd(), kIdHelpSuggestion);
  HWND feedback = TopLevelCaptioned("Submit Feedback");
  ASSERT_NE(feedback, nullptr);
  EXPECT_EQ(PagesOfF1On(::GetDlgItem(feedback, kIdSubmitName)), Pages{"submit-feedback.html"});
  Click(feedback, IDCANCEL);

  Pages in_preferences;
  // The step is set up first because the Preferences command blocks in its modal sheet. The step
  // presses F1 there and then cancels the sheet, which lets the command return.
  WhenWindowShows("Preferences", [&](HWND sheet) {
    in_preferences = PagesOfF1On(::GetDlgItem(sheet, IDOK));
    Click(sheet, IDCANCEL);
  });
  Command(program.frame().hwnd(), kIdOptionsGeneral);
  ASSERT_TRUE(WindowStepRan());
  EXPECT_EQ(in_preferences, Pages{"preferences-packets.html"});
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(HelpKeys, ShiftF1WaitsForTheClickAndTheClickOpensOnePage) {
  RunningProgram program(SmallSummary());
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr);
  HWND list = GroupList(*document);
  // Shift+F1 must open nothing by itself; it only starts help mode.
  EXPECT_EQ(PagesOfF1On(list, kShiftHeld), Pages{});
  ASSERT_TRUE(program.app().in_help_mode());

  // The rectangle is in screen coordinates, while the click posted to the list needs the list's
  // client coordinates.
  const POINT middle = Centre(WindowRect(list));
  POINT client = middle;
  ::ScreenToClient(list, &client);
  ::PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
  PumpUntilIdle();
  EXPECT_FALSE(program.app().in_help_mode());
  // The recorder has been counting since before Shift+F1, so one call covers both the key and the
  // click.
  ASSERT_EQ(help_.calls().size(), 1u);
  const std::string& file = help_.calls()[0].file;
  EXPECT_EQ(file.substr(file.find_last_of('\\') + 1), "newsgroup-list.html");
}

}  // namespace
}  // namespace test
