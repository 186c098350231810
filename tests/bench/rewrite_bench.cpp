// Measures what putting a saved summary on the disk costs: the real summary written through the
// program's rewrite (synced, moved through) against the same rewrite without the syncs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/SAFEWRT.h"
#include "app/SUMMFILE.h"
#include "app/THRDDB.h"
#include "app/THRDSET.h"
#include "platform/os/dirs.h"

namespace {

double Milliseconds(const std::function<bool()>& work) {
  const auto start = std::chrono::steady_clock::now();
  if (!work()) std::fprintf(stderr, "a rewrite failed\n");
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// The baseline: the rewrite as it was, with no sync and a plain move.
bool RewriteUnsynced(const std::string& path, const QrGroupSummaryList& list) {
  os::TextFile file;
  if (!file.Open(path + ".tmp", os::File::Mode::kCreate) || !QrWriteReducedSummary(file, list) ||
      !file.Close())
    return false;
  return os::MoveFileReplacing(path + ".tmp", path);
}

bool RewriteDurably(const std::string& path, const QrGroupSummaryList& list) {
  os::ErrorCode error = 0;
  return QrWriteReplacing(
      path, [&](os::TextFile& file) { return QrWriteReducedSummary(file, list); }, error);
}

// The median of `runs` timings of `work`.
double Median(int runs, const std::function<bool()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(Milliseconds(work));
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // The real summary, unless the command line names another (Wine reaches it through Z:).
  const std::string source = argc > 1 ? argv[1] : NIMBREL_REAL_DATA "/20news-train.txt";
  std::string dir;
  os::GetTempDir(dir);
  dir = os::JoinPath(dir, "nimbrel-rewrite-bench");
  os::CreateDir(dir);
  const std::string threads = os::JoinPath(dir, "threads");
  os::CreateDir(threads);
  threadDirectory = threads;
  QrThreadDatabaseIndex::Instance().Reset();
  os::TextFile file;
  QrGroupSummaryList list;
  if (!file.Open(source, os::File::Mode::kRead) || !QrReadSummary(file, list, nullptr, nullptr)) {
    std::fprintf(stderr, "reading %s failed\n", source.c_str());
    return 1;
  }
  file.Close();
  const std::string output = os::JoinPath(dir, "summary");
  const double unsynced = Median(15, [&] { return RewriteUnsynced(output, list); });
  const double durable = Median(15, [&] { return RewriteDurably(output, list); });
  std::printf("save_real_summary_unsynced_ms=%.2f\n", unsynced);
  std::printf("save_real_summary_synced_ms=%.2f\n", durable);
  std::printf("save_real_summary_sync_cost_ms=%.2f\n", durable - unsynced);
  std::printf("save_real_summary_sync_ratio=%.2f\n", durable / unsynced);
  list.DeleteAll();
  // The numbers the read gave the newsgroups are not the user's to keep.
  QrThreadDatabaseIndex::Instance().Reset();
  os::RemoveFile(output);
  os::RemoveDir(threads);
  os::RemoveDir(dir);
  return 0;
}
