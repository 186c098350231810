// How long the program's Save of a summary of a million articles takes, with every newsgroup
// viewed, from the command until the program is idle, against the floor of the same files
// written by the same steps and nothing else; and how long the largest newsgroup's thread
// window of 100,000 threads takes to open, whose panes must hold the threads its database
// remembers. The figures print as name=value lines (scripts/bench runs this under Wine).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/SUMMVW.h"
#include "app/THRDDB.h"
#include "app/THRDDOC.h"
#include "app/THRDVW.h"
#include "platform/os/settings.h"
#include "platform/ui/document.h"
#include "tests/bench/save_floor.h"
#include "tests/bench/summary_gen.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/nimbrel_support.h"
#include "tests/bench/timing.h"

namespace test {
namespace {

using bench::Median;
using bench::MillisecondsSince;

constexpr std::size_t kArticles = 1000000;
constexpr int kRuns = 5;

LRESULT PaneCount(QrThreadDoc& thread_doc, int pane) {
  return ::SendMessageA(PaneList(thread_doc, pane), LB_GETCOUNT, 0, 0);
}

TEST(SaveBench, SavesAMillionArticlesWithEveryNewsgroupViewed) {
  BoxRecorder boxes;
  ProgramSettings settings;
  ScratchDir work;
  const std::string summary = work.File("summary.txt");
  const bench::GeneratedSummary generated =
      bench::GenerateSummary(summary, work.path(), kArticles, bench::DatabaseYear());
  const bench::DatabaseSnapshot snapshot(work.path(), generated.newsgroups);
  os::WriteSettingString("Threads", "Thread Directory", work.path());
  QrThreadDatabaseIndex::Instance().Reset();
  RunningProgram program(summary);
  QrSummaryGroupDoc* document = program.ActiveDocument();
  ASSERT_NE(document, nullptr) << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text);
  ASSERT_EQ(document->groupSummaries->GetCount(), generated.newsgroups);

  // The largest newsgroup comes first; its database remembers every second thread, of which
  // every second one was read.
  auto start = std::chrono::steady_clock::now();
  OpenNewsgroup(*document, 0);
  const double thread_window_ms = MillisecondsSince(start);
  ASSERT_EQ(document->threadDocuments.size(), 1u);
  QrThreadDoc& thread_doc = *document->threadDocuments.front();
  const auto threads = static_cast<LRESULT>(generated.largest_newsgroup_threads);
  EXPECT_EQ(PaneCount(thread_doc, 0), threads / 2) << "new";
  EXPECT_EQ(PaneCount(thread_doc, 1), threads / 4) << "previously read";
  EXPECT_EQ(PaneCount(thread_doc, 2), threads / 4) << "skipped";
  ::SendMessageA(thread_doc.views()[0]->GetParentFrame()->hwnd(), WM_CLOSE, 0, 0);
  PumpUntilIdle();
  ASSERT_TRUE(document->threadDocuments.empty());

  for (QrGroupSummary* group : *document->groupSummaries) group->viewed = true;
  std::vector<double> save_ms, floor_ms, ratios;
  bench::SaveFloorFiles saved;
  for (int run = 0; run < kRuns; ++run) {
    snapshot.Restore();
    start = std::chrono::steady_clock::now();
    Command(program.frame().hwnd(), win::kIdFileSave);
    save_ms.push_back(MillisecondsSince(start));
    if (run == 0) saved = bench::ReadSavedFiles(summary, true, snapshot.NewsgroupFilePaths());
    floor_ms.push_back(bench::BestSaveFloor(saved) * 1e3);
    ratios.push_back(save_ms.back() / floor_ms.back());
  }
  snapshot.Restore();
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;

  std::printf("wine_thread_window_open_ms_1e5=%.0f\n", thread_window_ms);
  std::printf("wine_save_ms_1e6=%.0f\n", Median(save_ms));
  std::printf("wine_save_floor_ms_1e6=%.0f\n", Median(floor_ms));
  std::printf("wine_save_floor_ratio_1e6=%.2f\n", Median(ratios));
  program.Close();
  QrThreadDatabaseIndex::Instance().Reset();
}

}  // namespace
}  // namespace test
