// How long the program takes to open, save and close a summary of 20,000 small newsgroups
// under its progress window: the figures print as name=value lines (scripts/bench runs this
// under Wine); the goal for the open is under 10 seconds.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "app/THRDDB.h"
#include "platform/os/settings.h"
#include "tests/bench/summary_gen.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/nimbrel_support.h"
#include "tests/bench/timing.h"

namespace test {
namespace {

using bench::MillisecondsSince;

constexpr std::size_t kNewsgroups = 20000;

TEST(ManyNewsgroupsBench, OpensSavesAndClosesTwentyThousandNewsgroups) {
  BoxRecorder boxes;
  ProgramSettings settings;
  ScratchDir work;
  const std::string summary = work.File("many.txt");
  bench::GenerateManyNewsgroups(summary, work.path(), kNewsgroups);
  os::WriteSettingString("Threads", "Thread Directory", work.path());
  QrThreadDatabaseIndex::Instance().Reset();
  FileDialogAnswers dialogs;
  dialogs.Answer("");  // start-up's open dialog: Cancel
  RunningProgram program;

  auto start = std::chrono::steady_clock::now();
  auto* document = dynamic_cast<QrSummaryGroupDoc*>(program.app().OpenDocumentFile(summary));
  PumpUntilIdle();
  const double open_ms = MillisecondsSince(start);
  ASSERT_NE(document, nullptr) << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text);
  ASSERT_EQ(document->groupSummaries->GetCount(), kNewsgroups);

  // A user looks at a few newsgroups of so many; their marks are written by the save.
  for (std::size_t group = 0; group < kNewsgroups; group += 1000)
    document->groupSummaries->GetAt(group)->viewed = true;
  start = std::chrono::steady_clock::now();
  EXPECT_TRUE(document->OnSaveDocument(summary));
  const double save_ms = MillisecondsSince(start);

  start = std::chrono::steady_clock::now();
  ::SendMessageA(document->views().front()->GetParentFrame()->hwnd(), WM_CLOSE, 0, 0);
  PumpUntilIdle();
  const double close_ms = MillisecondsSince(start);
  EXPECT_TRUE(program.Documents().empty());
  EXPECT_TRUE(boxes.boxes().empty());

  std::printf("open_20000_groups_ms=%.0f\n", open_ms);
  std::printf("open_20000_groups_goal_ms=10000\n");
  std::printf("save_20000_groups_ms=%.0f\n", save_ms);
  std::printf("close_20000_groups_ms=%.0f\n", close_ms);
  program.Close();
  QrThreadDatabaseIndex::Instance().Reset();
}

}  // namespace
}  // namespace test
