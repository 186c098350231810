// The program at the display's scaling, run by scripts/at-dpi at 96, 120, 144 and 192 dots per
// inch from no stored settings and with the real packet: each run writes down its sizes and what
// fits, and each run at a larger setting finds its sizes grown by the ratio from those of the
// run at 96 dpi and at least as much fitting. Stored window places are scaled between settings.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/NIMBREL.h"
#include "app/SUMMVW.h"
#include "app/THRDVW.h"
#include "platform/os/dirs.h"
#include "platform/os/settings.h"
#include "platform/ui/dpi.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/thread_fixture.h"

namespace test {
namespace {

SIZE SizeOf(const RECT& rect) { return {rect.right - rect.left, rect.bottom - rect.top}; }

int ClientWidth(HWND hwnd) {
  RECT client = {};
  ::GetClientRect(hwnd, &client);
  return client.right;
}

// How wide `text` is drawn with `window`'s font and the default tab stops that a list or a
// static without tab stops of its own has (every eight average characters).
int TabbedWidth(HWND window, const std::string& text) {
  HDC dc = ::GetDC(window);
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageA(window, WM_GETFONT, 0, 0));
  HGDIOBJ previous = ::SelectObject(dc, font);
  const DWORD extent =
      ::GetTabbedTextExtentA(dc, text.c_str(), static_cast<int>(text.size()), 0, nullptr);
  ::SelectObject(dc, previous);
  ::ReleaseDC(window, dc);
  return LOWORD(extent);
}

// The lines of a list that are seen whole: as wide as its client (a list draws its text one
// pixel in from the left edge).
std::set<std::string> WholeLines(HWND list) {
  std::set<std::string> whole;
  const int room = ClientWidth(list) - 1;
  const LRESULT count = ::SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[512] = {};
    ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    if (TabbedWidth(list, text) <= room) whole.insert(text);
  }
  return whole;
}

// How many whole lines a list shows at once.
int VisibleLines(HWND list) {
  RECT client = {};
  ::GetClientRect(list, &client);
  const LRESULT height = ::SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
  return height > 0 ? static_cast<int>(client.bottom / height) : 0;
}

// What one run measured; the runs at larger settings compare theirs with the run at 96 dpi.
struct Figures {
  std::map<std::string, SIZE> sizes;  // by name: "frame", "button", "list", "pane"
  std::map<std::string, int> counts;  // lines seen at once: "list lines", "pane lines"
  std::set<std::string> whole_lines;  // of the newsgroup list
};

// Where the run at `dpi` writes its figures, to be compared and looked at.
std::string FiguresPath(int dpi) {
  const char* dir = std::getenv("NIMBREL_SCALING_DIR");
  const std::string name = "at-" + std::to_string(dpi) + "-dpi.txt";
  return dir != nullptr ? os::JoinPath(WindowsPath(dir), name) : std::string();
}

void WriteFigures(const Figures& figures, int dpi) {
  const std::string path = FiguresPath(dpi);
  if (path.empty()) return;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const auto& [name, size] : figures.sizes)
    out << "size\t" << name << '\t' << size.cx << '\t' << size.cy << '\n';
  for (const auto& [name, count] : figures.counts)
    out << "count\t" << name << '\t' << count << '\n';
  for (const std::string& line : figures.whole_lines) out << "whole\t" << line << '\n';
  EXPECT_TRUE(out.good()) << path;
}

bool ReadFigures(Figures& figures, int dpi) {
  const std::string path = FiguresPath(dpi);
  std::ifstream in(path, std::ios::binary);
  if (path.empty() || !in) return false;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind, name;
    std::getline(fields, kind, '\t');
    if (kind == "whole") {
      figures.whole_lines.insert(line.substr(kind.size() + 1));
      continue;
    }
    std::getline(fields, name, '\t');
    if (kind == "size") fields >> figures.sizes[name].cx >> figures.sizes[name].cy;
    if (kind == "count") fields >> figures.counts[name];
  }
  return !figures.sizes.empty();
}

class Scaling : public ThreadWindow {
 protected:
  void SetUp() override {
    ThreadWindow::SetUp();
    dpi_ = win::SystemDpi();
    if (const char* expected = std::getenv("NIMBREL_EXPECTED_DPI")) {
      ASSERT_EQ(dpi_, std::atoi(expected)) << "the display setting did not take";
    }
  }

  static HWND SummaryList(RunningProgram& program) {
    win::View* view = program.frame().GetActiveView();
    return view != nullptr ? ::GetDlgItem(view->AsWindow()->hwnd(), kIdGroupList) : nullptr;
  }

  // The sizes of the first start with the real packet, and what fits in them.
  Figures Measure() {
    Figures figures;
    RunningProgram program(RealPacket());
    figures.sizes["frame"] = SizeOf(WindowRect(program.frame().hwnd()));
    RECT button = {};
    ::SendMessageA(program.frame().toolBar.hwnd(), TB_GETITEMRECT, 0,
                   reinterpret_cast<LPARAM>(&button));
    figures.sizes["button"] = SizeOf(button);
    HWND list = SummaryList(program);
    figures.sizes["list"] = SizeOf(WindowRect(list));
    figures.counts["list lines"] = VisibleLines(list);
    figures.whole_lines = WholeLines(list);
    // The first newsgroup's thread window: all its threads are new, in the top pane.
    QrThreadDoc* thread_doc = OpenNewsgroup(*program.ActiveDocument(), 0);
    EXPECT_NE(thread_doc, nullptr);
    if (thread_doc != nullptr) {
      HWND pane = PaneList(*thread_doc, 0);
      figures.sizes["pane"] = SizeOf(WindowRect(pane));
      figures.counts["pane lines"] = VisibleLines(pane);
      // The subjects' own font: 8 points at the setting, as the dialogs' font.
      LOGFONTW font = {};
      ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(pane, WM_GETFONT, 0, 0)), sizeof font,
                   &font);
      EXPECT_EQ(font.lfHeight, -win::PointsToPixels(8, dpi_));
    }
    program.Close();
    return figures;
  }

  int dpi_ = 96;
};

// Grown by the ratio of the settings: never by less than a few pixels below it, and by no more
// than a seventh over it (the borders, captions, menu bar and fonts that the system draws do
// not grow by the ratio exactly, and what they leave goes to the lists).
void ExpectScaled(const std::string& what, LONG at_96, LONG now, int dpi) {
  const int scaled = win::ScaleToDpi(at_96, dpi);
  EXPECT_GE(now, scaled - 4) << what << " at " << dpi << " dpi (" << at_96 << " at 96)";
  EXPECT_LE(now, scaled + scaled / 7) << what << " at " << dpi << " dpi (" << at_96 << " at 96)";
}

TEST_F(Scaling, TheFirstStartsSizesGrowWithTheSettingAndWhatFitsAt96StillFits) {
  REQUIRE_REAL_DATA();
  // A newsgroup looked at is a change: the close asks about it, and No leaves the packet.
  BoxRecorder boxes({win::kAnswerNo});
  // No figures of an earlier run may stand in for this one's.
  if (const std::string path = FiguresPath(dpi_); !path.empty()) os::RemoveFile(path);
  const Figures now = Measure();
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Save changes to summary.zip?"});
  // The first start's main window: 350 by 400 at 96 dpi, by the ratio at every other.
  const SIZE frame = now.sizes.at("frame");
  EXPECT_EQ(frame.cx, win::ScaleToDpi(350, dpi_));
  EXPECT_EQ(frame.cy, win::ScaleToDpi(400, dpi_));
  WriteFigures(now, dpi_);
  if (dpi_ == 96) return;
  Figures at_96;
  if (!ReadFigures(at_96, 96)) GTEST_SKIP() << "no figures of a run at 96 dpi to compare with";
  for (const auto& [name, size] : at_96.sizes) {
    ASSERT_TRUE(now.sizes.count(name)) << name;
    ExpectScaled(name + " width", size.cx, now.sizes.at(name).cx, dpi_);
    ExpectScaled(name + " height", size.cy, now.sizes.at(name).cy, dpi_);
  }
  for (const auto& [name, count] : at_96.counts)
    EXPECT_GE(now.counts.at(name), count) << name << " at " << dpi_ << " dpi";
  for (const std::string& line : at_96.whole_lines)
    EXPECT_TRUE(now.whole_lines.count(line)) << "cut off at " << dpi_ << " dpi: " << line;
}

TEST_F(Scaling, TheToolbarsPicturesComeInTheSizeOfTheSetting) {
  BoxRecorder boxes;
  RunningProgram program;
  HIMAGELIST images = reinterpret_cast<HIMAGELIST>(
      ::SendMessageA(program.frame().toolBar.hwnd(), TB_GETIMAGELIST, 0, 0));
  ASSERT_NE(images, nullptr);
  int width = 0, height = 0;
  ASSERT_TRUE(::ImageList_GetIconSize(images, &width, &height));
  const int expected = dpi_ >= 192 ? 32 : dpi_ >= 144 ? 24 : 16;
  EXPECT_EQ(width, expected);
  EXPECT_EQ(height, expected);
  EXPECT_EQ(::ImageList_GetImageCount(images), 5);
}

// Every newsgroup name of the real packet shows whole in the progress window.
TEST_F(Scaling, TheProgressWindowShowsEveryNewsgroupNameWhole) {
  REQUIRE_REAL_DATA();
  BoxRecorder boxes;
  auto* splash = new QrSplashDlg(0);
  ASSERT_NE(splash->hwnd(), nullptr);
  HWND name_control = ::GetDlgItem(splash->hwnd(), kIdSplashGroupName);
  for (const GroupCounts& group : ReadCounts(real_))
    EXPECT_LE(TabbedWidth(name_control, group.name), ClientWidth(name_control)) << group.name;
  splash->CloseModeless();
  PumpUntilIdle();
}

struct StoredPlaceCase {
  const char* what;
  int stored_dpi;  // 0: stored before the dpi was stored beside the place (the first case only)
  RECT stored;     // left, top, right, bottom
};

// A place stored at one setting and read at this one: its size scaled by the ratio, its left and
// top kept while the window stays on the screen; the close stores this run's setting.
TEST_F(Scaling, AWindowPlaceStoredAtAnotherSettingIsScaledByTheRatio) {
  BoxRecorder boxes;
  const StoredPlaceCase cases[] = {
      {"a place of an older version, taken as 96 dpi", 0, {40, 30, 440, 330}},
      {"stored at 96 dpi", 96, {40, 30, 440, 330}},
      {"stored at 200 percent", 192, {40, 30, 840, 630}},
      {"stored at this setting", dpi_, {40, 30, 440, 330}},
  };
  RECT work = {};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  for (const StoredPlaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    os::WriteSettingInt("Geometry", "X", c.stored.left);
    os::WriteSettingInt("Geometry", "Y", c.stored.top);
    os::WriteSettingInt("Geometry", "Width", c.stored.right - c.stored.left);
    os::WriteSettingInt("Geometry", "Height", c.stored.bottom - c.stored.top);
    if (c.stored_dpi != 0) os::WriteSettingInt("Geometry", "Dpi", c.stored_dpi);
    RunningProgram program;
    const int from = c.stored_dpi != 0 ? c.stored_dpi : 96;
    const RECT rect = WindowRect(program.frame().hwnd());
    EXPECT_EQ(rect.left, c.stored.left);
    EXPECT_EQ(rect.top, c.stored.top);
    EXPECT_EQ(rect.right - rect.left,
              std::min<LONG>(win::ScaleBetweenDpi(c.stored.right - c.stored.left, from, dpi_),
                             work.right - work.left));
    EXPECT_EQ(rect.bottom - rect.top,
              std::min<LONG>(win::ScaleBetweenDpi(c.stored.bottom - c.stored.top, from, dpi_),
                             work.bottom - work.top));
    program.Close();
    EXPECT_EQ(program.app().GetProfileInt("Geometry", "Dpi", 0), dpi_);
    EXPECT_EQ(program.app().GetProfileInt("Geometry", "Width", 0), rect.right - rect.left);
  }
}

}  // namespace
}  // namespace test
