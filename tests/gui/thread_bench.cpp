// How long a newsgroup of 50,000 threads takes to open its thread window, and to select the
// threads that match a text: the figures print as name=value lines (scripts/bench runs this
// under Wine); the goal is under a second.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "app/SUMMVW.h"
#include "app/THRDDB.h"
#include "app/THRDDOC.h"
#include "app/THRDVW.h"
#include "platform/os/settings.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/nimbrel_support.h"

namespace test {
namespace {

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

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

TEST(ThreadWindowBench, OpensANewsgroupOfFiftyThousandThreads) {
  BoxRecorder boxes;
  ProgramSettings settings;
  ScratchDir work;
  os::WriteSettingString("Threads", "Thread Directory", work.path());
  QrThreadDatabaseIndex::Instance().Reset();
  RunningProgram program(LargeSummary(work));
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr) << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text);
  HWND list = ::GetDlgItem(document->views().front()->AsWindow()->hwnd(), kIdGroupList);
  ::SendMessageA(list, LB_SETCURSEL, 0, 0);

  auto start = std::chrono::steady_clock::now();
  ::SendMessageA(::GetParent(list), WM_COMMAND, MAKEWPARAM(kIdGroupList, LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(list));
  PumpUntilIdle();
  const double open_ms = MillisecondsSince(start);
  ASSERT_EQ(document->threadDocuments.size(), 1u);
  QrThreadDoc* thread_doc = document->threadDocuments.front();
  HWND top = ::GetDlgItem(thread_doc->views()[0]->AsWindow()->hwnd(), kIdThreadList);
  ASSERT_EQ(::SendMessageA(top, LB_GETCOUNT, 0, 0), kThreads);

  // One refill of the three panes, as a window's update does it.
  start = std::chrono::steady_clock::now();
  thread_doc->UpdateAllViews(nullptr);
  PumpUntilIdle();
  const double fill_ms = MillisecondsSince(start);

  std::printf("thread_window_open_50000_ms=%.0f\n", open_ms);
  std::printf("thread_window_fill_50000_ms=%.0f\n", fill_ms);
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
  HWND list = ::GetDlgItem(document->views().front()->AsWindow()->hwnd(), kIdGroupList);
  ::SendMessageA(list, LB_SETCURSEL, 0, 0);
  ::SendMessageA(::GetParent(list), WM_COMMAND, MAKEWPARAM(kIdGroupList, LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(list));
  PumpUntilIdle();
  ASSERT_EQ(document->threadDocuments.size(), 1u);
  auto* pane = dynamic_cast<QrThreadView*>(document->threadDocuments.front()->views()[0]);
  ASSERT_NE(pane, nullptr);

  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(pane->SelectMatching("offline READERS", false, true), kThreads);
  std::printf("select_matching_all_50000_ms=%.0f\n", MillisecondsSince(start));
  HWND top = ::GetDlgItem(pane->hwnd(), kIdThreadList);
  EXPECT_EQ(::SendMessageA(top, LB_GETSELCOUNT, 0, 0), kThreads);
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(pane->SelectMatching("Topic", true, false), kThreads);
  std::printf("deselect_matching_all_50000_ms=%.0f\n", MillisecondsSince(start));
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(pane->SelectMatching("topic 4", false, true), 10000);
  std::printf("select_matching_fifth_50000_ms=%.0f\n", MillisecondsSince(start));
  EXPECT_EQ(::SendMessageA(top, LB_GETSELCOUNT, 0, 0), 10000);
  EXPECT_TRUE(boxes.boxes().empty());
  program.Close();
  QrThreadDatabaseIndex::Instance().Reset();
}

}  // namespace
}  // namespace test
