// The help pages: every context that the program's menus, toolbar, dialogs, frames and message
// boxes can ask for has a page of its own, and the shell really hands a page to the browser.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "app/NIMBREL.h"
#include "platform/os/dirs.h"
#include "platform/ui/help.h"
#include "platform/ui/recentfiles.h"
#include "tests/core/packet_support.h"
#include "tests/gui/dialog_ids.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/program_fixture.h"
#include "tests/support/scratch_dir.h"

namespace test {
namespace {

using Contexts = std::set<unsigned long>;

// Walks the menu tree depth first. An item that opens a popup adds only the commands below it,
// none of its own. The set drops repeats, so several menus and the toolbar can be poured into the
// same one.
void AddMenuCommands(HMENU menu, Contexts& contexts) {
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    if (HMENU popup = ::GetSubMenu(menu, i)) {
      AddMenuCommands(popup, contexts);
      continue;
    }
    const UINT id = ::GetMenuItemID(menu, i);
    // GetMenuItemID answers 0 for a separator and -1 for an item without a command id. Adding
    // either to the base would make a context that no menu choice can ask for.
    if (id != 0 && id != static_cast<UINT>(-1)) contexts.insert(win::kHelpBaseCommand + id);
  }
}

// Reads the buttons from the live toolbar, so the test follows what the program really put there
// and needs no second list of commands.
void AddToolbarCommands(HWND toolbar, Contexts& contexts) {
  const LRESULT count = ::SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    TBBUTTON button = {};
    ::SendMessageA(toolbar, TB_GETBUTTON, static_cast<WPARAM>(i),
                   reinterpret_cast<LPARAM>(&button));
    if (button.idCommand != 0) contexts.insert(win::kHelpBaseCommand + button.idCommand);
  }
}

BOOL CALLBACK CollectDialog(HMODULE, LPCSTR, LPSTR name, LONG_PTR list) {
  // For a numbered resource, the enumeration passes the number itself in the name pointer. The
  // cast is harmless for a string name, because the value is used only once IS_INTRESOURCE has
  // told the two apart.
  const auto id = static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name));
  // The program's templates; the tests' own (IDD_FORM, IDD_NOTE) ask for no page.
  if (IS_INTRESOURCE(name) && id != IDD_FORM && id != IDD_NOTE)
    reinterpret_cast<std::vector<unsigned>*>(list)->push_back(id);
  // TRUE asks for the next template; FALSE would end the enumeration here and leave later dialogs
  // unchecked.
  return TRUE;
}

// FALSE leaves each message to the dialog manager, so a template is created with its controls
// while none of the program's own dialog code runs.
INT_PTR CALLBACK QuietDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A dialog's own topic and those of the controls that can take the focus (F1 asks for them):
// the dialog's buttons and the dialog itself answer with the dialog's topic.
void AddDialogContexts(unsigned id, HWND parent, Contexts& contexts) {
  // Added before the dialog is created, so its topic is looked up even when the creation below
  // fails.
  contexts.insert(win::kHelpBaseDialog + id);
  HWND dialog = ::CreateDialogParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), parent,
                                     QuietDialog, 0);
  // A failed ASSERT leaves only this helper, which is why it returns void; the caller's loop goes
  // on with the next dialog.
  ASSERT_NE(dialog, nullptr) << "dialog " << id;
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    // An unnumbered control has id -1, which the mask turns into 0xFFFF, the value tested below;
    // an id such as 1002 passes unchanged.
    const unsigned control = static_cast<unsigned>(::GetDlgCtrlID(child)) & 0xFFFF;
    const bool focusable = (::GetWindowLongA(child, GWL_STYLE) & WS_TABSTOP) != 0;
    if (!focusable || control == 0xFFFF || control == IDOK || control == IDCANCEL ||
        control == win::kIdHelp || control == id)
      continue;
    contexts.insert(win::kHelpBaseControl + control);
  }
  ::DestroyWindow(dialog);
}

// The message table's texts that a box shows: all but the names, prompts, titles, the texts
// of the status bar and of the rules dialog's list, and the lines of the rules file's report.
bool ShownInABox(unsigned id) {
  // Listed one by one because a range cannot separate them: 57411 is in the list, 57412 is not. A
  // new message outside the prompt ranges counts as a box text, and needs a page, until its id is
  // added here.
  static const std::set<unsigned> kNotBoxes = {57344, 57345, 57346, 57355, 57409, 57410, 57411,
                                               57470, 57471, 57472, 57481, 57482, 57483, 57484,
                                               57485, 57486, 57487, 57488, 57490, 57493, 57494,
                                               57495, 57496, 57497, 57498, 57499, 57500, 57501};
  // Prompts are told by range: 57603 lies between 57600 and 61184 and is dropped, while 57419 lies
  // below that range and goes on to the list.
  const bool command_prompt = id < 57344 || (id >= 57600 && id < 61184);
  return !command_prompt && kNotBoxes.count(id) == 0;
}

// The message table is included as code: each QR_MESSAGE line in it expands to one conditional
// insert, and only its id is used. The macro has to be defined before the include and is undefined
// after it, so that the table can be included elsewhere with another meaning.
Contexts MessageContexts() {
  Contexts contexts;
#define QR_MESSAGE(id, name, text) \
  if (ShownInABox(id)) contexts.insert(win::kHelpBasePrompt + (id));
#include "resources/MESSAGES.def"
#undef QR_MESSAGE
  return contexts;
}

// Searches the table directly, because win::HelpPageFor answers an unknown context with the index,
// which would hide a gap. Null means that no line has the context.
const char* TablePage(unsigned long context) {
  for (const win::HelpPage& line : QrHelpPages())
    if (line.context == context) return line.page;
  return nullptr;
}

// The help directory is a build path, so it has to go through WindowsPath before os::FileExists
// can find the page.
std::string SourcePage(const std::string& page) {
  return WindowsPath(std::string(NIMBREL_HELP_DIR) + "/" + page);
}

// Gathers contexts from the message table, menus, frames, toolbar and dialogs, then checks in both
// directions: each context needs a line and a file, and each line of the table needs its file.
TEST_F(Program, EveryContextTheProgramCanAskForHasAPageOfItsOwn) {
  BoxRecorder boxes;
  RunningProgram program(SmallSummary());
  ASSERT_TRUE(program.started());
  Contexts contexts = MessageContexts();
  // The menus are loaded from the resources because the frame shows only one at a time: a summary
  // window brings its own.
  for (UINT menu : {2u, 3u, 4u}) {
    HMENU loaded = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(menu));
    AddMenuCommands(loaded, contexts);
    ::DestroyMenu(loaded);
    contexts.insert(win::kHelpBaseDialog + menu);  // the frame of that resource id
  }
  // The recent-file items are filled in while the program runs, so their four ids in a row are
  // added by number.
  for (UINT recent = win::kIdFileMruFirst; recent < win::kIdFileMruFirst + 4; ++recent)
    contexts.insert(win::kHelpBaseCommand + recent);
  AddToolbarCommands(program.frame().toolBar.hwnd(), contexts);
  contexts.insert(0x20070);  // the Preferences sheet's Help button

  std::vector<unsigned> dialogs;
  ::EnumResourceNamesA(nullptr, RT_DIALOG, CollectDialog, reinterpret_cast<LONG_PTR>(&dialogs));
  // Without this, an enumeration that found nothing would let the loop below pass with no dialog
  // checked.
  EXPECT_GE(dialogs.size(), 4u);
  for (unsigned id : dialogs) AddDialogContexts(id, program.frame().hwnd(), contexts);

  // Gaps are gathered into one text so that a single run names them all, with a missing line told
  // apart from a missing file.
  std::string missing;
  for (unsigned long context : contexts) {
    const char* page = TablePage(context);
    char hex[16];
    wsprintfA(hex, "0x%lX", context);
    if (page == nullptr)
      missing += std::string(" ") + hex + " (no line)";
    else if (!os::FileExists(SourcePage(page)))
      missing += std::string(" ") + hex + " (" + page + " is not in help/)";
  }
  EXPECT_EQ(missing, "") << "contexts without a page";
  for (const win::HelpPage& line : QrHelpPages())
    EXPECT_TRUE(os::FileExists(SourcePage(line.page))) << line.page;
  // An empty set has no missing pages either, so a lower bound catches collectors that found
  // nothing.
  EXPECT_GT(contexts.size(), 80u) << "the contexts were all found";
}

TEST(HelpPageRule, AContextPicksItsPageAndEverythingElseTheIndex) {
  // A table of its own keeps the rule apart from the program's pages. The kHelpOnHelp case passes
  // data 0 and still gets using-help.html, so that page comes from the line for 0x10000 + 57667.
  const win::HelpPage table[] = {{0x10000 + 57667, "using-help.html"}, {0x20064, "about.html"}};
  struct Case {
    UINT command;
    ULONG_PTR data;
    std::string page;
  };
  const Case cases[] = {
      {win::kHelpContext, 0x20064, "about.html"}, {win::kHelpContext, 0x20099, "index.html"},
      {win::kHelpContext, 0, "index.html"},       {win::kHelpIndex, 0, "index.html"},
      {win::kHelpOnHelp, 0, "using-help.html"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(win::HelpPageFor(table, std::size(table), c.command, c.data), c.page) << c.data;
}

// The browser of the test: the shell's "open" for .html runs the test command, which writes
// down what it was given. The association of the test prefix is put back afterwards.
class RegisteredPageHandler {
 public:
  // The old association is read first, since the next line overwrites it. The shell then goes from
  // .html to the program id and from there to its open command.
  explicit RegisteredPageHandler(const std::string& record) {
    had_association_ = ReadDefault(".html", association_);
    SetDefault(".html", kProgId);
    // The shell puts the page's path in place of %1; the quotes keep a path with blanks one
    // argument.
    SetDefault(std::string(kProgId) + "\\shell\\open\\command",
               "\"" + TestCommandPath() + "\" record \"" + record + "\" \"%1\"");
  }
  // Runs after the test has seen the record file, so the association stays in place until the
  // browser command has been started.
  ~RegisteredPageHandler() {
    ::RegDeleteTreeA(HKEY_CLASSES_ROOT, kProgId);
    if (had_association_)
      SetDefault(".html", association_);
    else
      ::RegDeleteTreeA(HKEY_CLASSES_ROOT, ".html");
  }

 private:
  static constexpr const char* kProgId = "NimbrelHelpTestPage";
  static bool ReadDefault(const std::string& key, std::string& value) {
    char text[512] = {};
    LONG size = sizeof text;
    if (::RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), text, &size) != ERROR_SUCCESS)
      return false;
    value = text;
    return true;
  }
  static void SetDefault(const std::string& key, const std::string& value) {
    HKEY handle = nullptr;
    // The ASSERT returns before a null handle could be used. Below, size() + 1 stores the ending
    // zero that belongs to a REG_SZ value.
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                &handle, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExA(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>(value.size() + 1));
    ::RegCloseKey(handle);
  }

  bool had_association_ = false;
  std::string association_;
};

// Polls for at most 200 times 50 ms, about 10 seconds. The file is looked for once more at the
// end, so a timeout gives false.
bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 200 && !os::FileExists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // written in one piece
  return os::FileExists(path);
}

TEST(HelpShell, APageRequestReachesTheBrowserWithThePagesPathAndNothingWaitsForIt) {
  ScratchDir work;
  const std::string record = work.File("opened.txt");
  // Declared after the scratch directory and before the application, so it is destroyed between
  // them: the association outlives the application and the record file's directory outlives both.
  RegisteredPageHandler handler(record);
  TestApp app;
  app.set_help_pages(QrHelpPages().data(), QrHelpPages().size());
  const std::string page = app.help_directory() + "save.html";
  ASSERT_TRUE(os::FileExists(page)) << "the pages are copied beside the tests too";

  const auto before = std::chrono::steady_clock::now();
  app.WinHelp(win::kHelpBaseCommand + 57603, win::kHelpContext);
  // Taken before the wait for the record file, so it measures the request alone and not the
  // browser command.
  const auto took = std::chrono::steady_clock::now() - before;
  EXPECT_LT(took, std::chrono::seconds(5)) << "the request returns once the browser is started";

  ASSERT_TRUE(WaitForFile(record)) << "the registered handler never ran";
  const std::vector<std::string> lines = ReadLines(record);
  // The second line is what replaced %1. It is compared without regard to case, as Windows paths
  // are.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(::lstrcmpiA(lines[1].c_str(), page.c_str()), 0) << lines[1] << " for " << page;
}

}  // namespace
}  // namespace test
