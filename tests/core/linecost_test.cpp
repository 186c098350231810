// A summary line of many megabytes costs no more memory than the reader's buffer, however many
// workers read the summary, and reads as the caller alone reads it.
#include <gtest/gtest.h>

#include <string>

#include "app/SUMMFILE.h"
#include "app/THRDSET.h"
#include "tests/core/summary_support.h"
#include "tests/support/alloc_faults.h"
#include "tests/support/box_recorder.h"
#include "tests/support/scratch_dir.h"

namespace {

std::string SummaryWithALongLine() {
  std::string bytes = "\r\n*** before\r\n";
  for (int i = 0; i < 4000; ++i)
    bytes += std::to_string(i + 1) + ":subject " + std::to_string(i % 70) + "\r\n";
  // Junk as a malformed file may hold it, with article lines hidden among its pieces.
  bytes += "99:" + std::string(16 << 20, 'x') + "\r\n";
  bytes += "*** after\r\n";
  for (int i = 0; i < 4000; ++i)
    bytes += std::to_string(i + 1) + ":topic " + std::to_string(i % 90) + "\r\n";
  return bytes;
}

TEST(LongLines, ALineOfMegabytesCostsNoMoreThanTheReadersBufferOnEveryPath) {
  test::ScratchDir dir;
  threadDirectory = dir.path();
  const std::string path = dir.File("summary.txt");
  test::WriteFileBytes(path, SummaryWithALongLine());
  const QrSummaryThreading previous = summaryThreading;
  std::string expected;
  for (const std::size_t workers : {0u, 1u, 4u}) {
    SCOPED_TRACE(workers);
    summaryThreading = {workers, 1024};
    QrThreadDatabaseIndex::Instance().Reset();
    test::BoxRecorder boxes;
    QrGroupSummaryList list;
    os::TextFile file;
    ASSERT_TRUE(file.Open(path, os::File::Mode::kRead));
    test::FailAllocation(0);  // counts from here, failing none
    ASSERT_TRUE(QrReadSummary(file, list, nullptr, nullptr));
    EXPECT_LT(test::LargestAllocationSince(), 1u << 20);
    const std::string model = test::Describe(list);
    list.DeleteAll();
    if (workers == 0) expected = model;
    EXPECT_TRUE(model == expected);
  }
  summaryThreading = previous;
  QrThreadDatabaseIndex::Instance().Reset();
}

}  // namespace
