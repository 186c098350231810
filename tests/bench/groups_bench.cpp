// The summary model alone on a summary of 20,000 small newsgroups: open, save and close, the
// native figures to set beside the program's own under Wine.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/SUMMFILE.h"
#include "app/THRDDB.h"
#include "app/THRDSET.h"
#include "framework/QRLOG.h"
#include "platform/os/dirs.h"
#include "tests/bench/summary_gen.h"
#include "tests/bench/timing.h"

namespace {

using bench::MillisecondsSince;

// Everything runs on one list: the open fills it from the generated summary, the save writes it
// back over that same file, and DeleteAll empties it. The globals threadDirectory and
// threadExpiration are set before any of this. The database index is a singleton, so it is reset
// before the timed open and again once the close has been timed. Generating and removing the files
// fall outside all three timings.
constexpr std::size_t kNewsgroups = 20000;

void RemoveGenerated(const std::string& dir) {
  for (const char* name : {"many.txt", "Index.TDB"}) os::RemoveFile(os::JoinPath(dir, name));
  for (std::size_t group = 0; group < kNewsgroups; ++group) {
    char name[32];
    // File numbers start at one: group 0 gives 00000001.TDB and the last, 19999, gives
    // 00020000.TDB.
    std::snprintf(name, sizeof name, "%08zu.TDB", group + 1);
    os::RemoveFile(os::JoinPath(dir, name));
  }
  os::RemoveDir(dir);
}

}  // namespace

int main() {
  std::string temp;
  os::GetTempDir(temp);
  // The process id keeps runs going on at the same time out of each other's directory.
  const std::string dir = os::JoinPath(temp, "nimbrel-groups-" + std::to_string(::getpid()));
  os::CreateDir(dir);
  threadDirectory = dir;
  threadExpiration = 7;
  const std::string summary = os::JoinPath(dir, "many.txt");
  bench::GenerateManyNewsgroups(summary, dir, kNewsgroups);
  QrThreadDatabaseIndex::Instance().Reset();

  QrGroupSummaryList list;
  auto start = std::chrono::steady_clock::now();
  {
    // The block destroys the file object before the clock is read, so that cost is part of
    // open_ms.
    os::TextFile file;
    if (!file.Open(summary, os::File::Mode::kRead) || !QrReadSummary(file, list, nullptr, nullptr))
      std::fprintf(stderr, "reading %s failed\n", summary.c_str());
  }
  const double open_ms = MillisecondsSince(start);

  // Marks groups 0, 1000 and so on to 19000, 20 of 20,000, before the clock restarts, so the
  // marking is not timed.
  for (std::size_t group = 0; group < list.GetCount(); group += 1000)
    list.GetAt(group)->viewed = true;
  start = std::chrono::steady_clock::now();
  {
    os::TextFile file;
    // Close is part of the condition: its failure counts as a failed write, and its time belongs
    // to the save.
    if (!file.Open(summary, os::File::Mode::kCreate) || !QrWriteReducedSummary(file, list) ||
        !file.Close())
      std::fprintf(stderr, "writing %s failed\n", summary.c_str());
  }
  const double save_ms = MillisecondsSince(start);

  start = std::chrono::steady_clock::now();
  list.DeleteAll();
  const double close_ms = MillisecondsSince(start);

  std::printf("open_20000_groups_native_ms=%.0f\n", open_ms);
  std::printf("save_20000_groups_native_ms=%.0f\n", save_ms);
  std::printf("close_20000_groups_native_ms=%.0f\n", close_ms);
  QrThreadDatabaseIndex::Instance().Reset();
  QrLog::Instance().DiscardEntries();
  RemoveGenerated(dir);
  return 0;
}
