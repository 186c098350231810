// How long a newsgroup of 50,000 threads takes to open its thread window, how filling its
// three panes compares with filling three plain list boxes with the same lines, and how long
// selecting the threads that match a text takes: the figures print as name=value lines
// (scripts/bench runs this under Wine).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/SUMMVW.h"
#include "app/THRDDB.h"
#include "app/THRDDOC.h"
#include "app/THRDVW.h"
#include "platform/os/settings.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/nimbrel_support.h"
#include "tests/bench/timing.h"

namespace test {
namespace {

using bench::Median;
using bench::MillisecondsSince;

constexpr int kThreads = 50000;

// One newsgroup of `kThreads` threads, each with two articles, one of them a reply.
std::string LargeSummary(const ScratchDir& work) {
  std::string text = "\r\n*** bench.many\r\n";
  int number = 1;
  for (int i = 0; i < kThreads; ++i) {
    char subject[96];
    std::snprintf(subject, sizeof subject, "Topic %05d on offline readers and their lists", i);
    text += std::to_string(number++) + ":" + subject + "\r\n";
    text += std::to_string(number++) + ":Re: " + subject + "\r\n";
  }
  text += "\r\n";
  const std::string path = work.File("large.txt");
  WriteFileBytes(path, text);
  return path;
}

constexpr int kPanes = 3;
using PaneLines = std::array<std::vector<std::string>, kPanes>;

PaneLines LinesOf(QrThreadDoc& thread_doc) {
  PaneLines lines;
  for (int pane = 0; pane < kPanes; ++pane) {
    HWND list = PaneList(thread_doc, pane);
    const LRESULT count = ::SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT item = 0; item < count; ++item) {
      std::string text(static_cast<std::size_t>(::SendMessageA(list, LB_GETTEXTLEN, item, 0)),
                       '\0');
      ::SendMessageA(list, LB_GETTEXT, item, reinterpret_cast<LPARAM>(text.data()));
      lines[pane].push_back(text);
    }
  }
  return lines;
}

// Three plain list boxes with the panes' styles and sizes, in a window of their own.
class PlainLists {
 public:
  explicit PlainLists(QrThreadDoc& thread_doc) {
    RECT frame = {};
    ::GetWindowRect(thread_doc.views()[0]->GetParentFrame()->hwnd(), &frame);
    window_ = ::CreateWindowExA(0, "STATIC", "plain lists", WS_POPUP | WS_VISIBLE, frame.left,
                                frame.top, frame.right - frame.left, frame.bottom - frame.top,
                                nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    for (int pane = 0; pane < kPanes; ++pane) {
      HWND pane_list = PaneList(thread_doc, pane);
      RECT place = {};
      ::GetWindowRect(pane_list, &place);
      ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&place), 2);
      const DWORD style = static_cast<DWORD>(::GetWindowLongA(pane_list, GWL_STYLE));
      lists_[pane] = ::CreateWindowExA(0, "LISTBOX", "", style, place.left, place.top,
                                       place.right - place.left, place.bottom - place.top, window_,
                                       nullptr, ::GetModuleHandleA(nullptr), nullptr);
    }
  }
  ~PlainLists() { ::DestroyWindow(window_); }

  void Fill(const PaneLines& lines) {
    for (int pane = 0; pane < kPanes; ++pane) {
      HWND list = lists_[pane];
      ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
      ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
      for (const std::string& line : lines[pane])
        ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
      ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
      ::InvalidateRect(list, nullptr, TRUE);
    }
  }

 private:
  HWND window_ = nullptr;
  std::array<HWND, kPanes> lists_ = {};
};

TEST(ThreadWindowBench, OpensANewsgroupOfFiftyThousandThreads) {
  BoxRecorder boxes;
  ProgramSettings settings;
  ScratchDir work;
  os::WriteSettingString("Threads", "Thread Directory", work.path());
  QrThreadDatabaseIndex::Instance().Reset();
  RunningProgram program(LargeSummary(work));
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr) << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text);

  auto start = std::chrono::steady_clock::now();
  OpenNewsgroup(*document, 0);
  const double open_ms = MillisecondsSince(start);
  ASSERT_EQ(document->threadDocuments.size(), 1u);
  QrThreadDoc* thread_doc = document->threadDocuments.front();
  ASSERT_EQ(::SendMessageA(PaneList(*thread_doc, 0), LB_GETCOUNT, 0, 0), kThreads);

  // Refills of the three panes, as a window's update does them, each followed by filling
  // three plain list boxes with the same lines; the ratio is the median of the runs' ratios.
  const PaneLines lines = LinesOf(*thread_doc);
  PlainLists plain(*thread_doc);
  std::vector<double> fill_ms, plain_ms, ratios;
  for (int run = 0; run < 5; ++run) {
    start = std::chrono::steady_clock::now();
    thread_doc->UpdateAllViews(nullptr);
    PumpUntilIdle();
    fill_ms.push_back(MillisecondsSince(start));
    start = std::chrono::steady_clock::now();
    plain.Fill(lines);
    PumpUntilIdle();
    plain_ms.push_back(MillisecondsSince(start));
    ratios.push_back(fill_ms.back() / plain_ms.back());
  }
  EXPECT_EQ(LinesOf(*thread_doc), lines) << "every refill lists the same lines";

  std::printf("thread_window_open_50000_ms=%.0f\n", open_ms);
  std::printf("thread_window_fill_50000_ms=%.0f\n", Median(fill_ms));
  std::printf("plain_list_fill_50000_ms=%.0f\n", Median(plain_ms));
  std::printf("pane_fill_ratio_50k=%.2f\n", Median(ratios));
  std::printf("thread_window_open_goal_ms=1000\n");

  start = std::chrono::steady_clock::now();
  ::SendMessageA(thread_doc->views()[0]->GetParentFrame()->hwnd(), WM_CLOSE, 0, 0);
  PumpUntilIdle();
  std::printf("thread_window_close_50000_ms=%.0f\n", MillisecondsSince(start));
  EXPECT_TRUE(document->threadDocuments.empty());
  EXPECT_TRUE(boxes.boxes().empty());
  program.Close();
  QrThreadDatabaseIndex::Instance().Reset();
}

// Select matching threads over a pane of 50,000 lines: a text that every line has, in any case
// and in its own, and one that a fifth of them have.
TEST(ThreadWindowBench, SelectsTheMatchingThreadsOfFiftyThousand) {
  BoxRecorder boxes;
  ProgramSettings settings;
  ScratchDir work;
  os::WriteSettingString("Threads", "Thread Directory", work.path());
  QrThreadDatabaseIndex::Instance().Reset();
  RunningProgram program(LargeSummary(work));
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr);
  OpenNewsgroup(*document, 0);
  ASSERT_EQ(document->threadDocuments.size(), 1u);
  auto* pane = dynamic_cast<QrThreadView*>(document->threadDocuments.front()->views()[0]);
  ASSERT_NE(pane, nullptr);

  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(pane->SelectMatching(u"offline READERS", false, true), kThreads);
  std::printf("select_matching_all_50000_ms=%.0f\n", MillisecondsSince(start));
  HWND top = ::GetDlgItem(pane->hwnd(), kIdThreadList);
  EXPECT_EQ(::SendMessageA(top, LB_GETSELCOUNT, 0, 0), kThreads);
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(pane->SelectMatching(u"Topic", true, false), kThreads);
  std::printf("deselect_matching_all_50000_ms=%.0f\n", MillisecondsSince(start));
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(pane->SelectMatching(u"topic 4", false, true), 10000);
  std::printf("select_matching_fifth_50000_ms=%.0f\n", MillisecondsSince(start));
  EXPECT_EQ(::SendMessageA(top, LB_GETSELCOUNT, 0, 0), 10000);
  EXPECT_TRUE(boxes.boxes().empty());
  program.Close();
  QrThreadDatabaseIndex::Instance().Reset();
}

}  // namespace
}  // namespace test
