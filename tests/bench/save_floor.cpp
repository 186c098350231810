// The save's input and output alone, timed: the floor the save is measured against.
#include "tests/bench/save_floor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/os/dirs.h"
#include "platform/os/file.h"

namespace bench {
namespace {

// The program's text files hand the system this much at a time.
constexpr std::size_t kWritePiece = 64 * 1024;

bool WriteAll(os::File& file, const std::string& bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += kWritePiece)
    if (!file.Write(bytes.data() + at, std::min(kWritePiece, bytes.size() - at))) return false;
  return true;
}

bool WritePlain(const FloorFile& target) {
  os::File file;
  return file.Open(target.path, os::File::Mode::kCreate) && WriteAll(file, target.bytes) &&
         file.Close();
}

bool ReadAll(const std::string& path, std::string& bytes);

// The old file read whole, as a save reads a newsgroup's records before it writes them again.
bool ReadOld(const FloorFile& target) {
  std::string bytes;
  return ReadAll(target.path, bytes);
}

// Temporary file, written, synced, closed and moved over the old one; the move itself is on
// the disk once its directory is synced, or at once with `move_durably`.
bool Replace(const FloorFile& target, bool move_durably) {
  const std::string temp_path = target.path + ".tmp";
  os::File file;
  if (!file.Open(temp_path, os::File::Mode::kCreate) || !WriteAll(file, target.bytes) ||
      !file.Sync() || !file.Close())
    return false;
  return move_durably ? os::MoveFileDurably(temp_path, target.path)
                      : os::MoveFileSyncedLater(temp_path, target.path);
}

bool ReadAll(const std::string& path, std::string& bytes) {
  os::File file;
  if (!file.Open(path, os::File::Mode::kRead)) return false;
  bytes.clear();
  char block[kWritePiece];
  std::size_t got = 0;
  while (file.Read(block, sizeof block, got) && got > 0) bytes.append(block, got);
  return file.error() == 0;
}

}  // namespace

SaveFloorFiles ReadSavedFiles(const std::string& summary_path, bool summary_durable,
                              const std::vector<std::string>& database_paths) {
  SaveFloorFiles files;
  files.summary.path = summary_path;
  files.summary_durable = summary_durable;
  if (!ReadAll(summary_path, files.summary.bytes))
    std::fprintf(stderr, "reading %s failed\n", summary_path.c_str());
  for (const std::string& path : database_paths) {
    files.databases.push_back(FloorFile{path, {}});
    if (!ReadAll(path, files.databases.back().bytes))
      std::fprintf(stderr, "reading %s failed\n", path.c_str());
  }
  return files;
}

double TimeSaveFloor(const SaveFloorFiles& files, std::size_t threads) {
  const auto start = std::chrono::steady_clock::now();
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::vector<std::thread> workers;
  for (std::size_t i = 0; i < threads; ++i)
    workers.emplace_back([&] {
      for (std::size_t at = next++; at < files.databases.size(); at = next++)
        if (!ReadOld(files.databases[at]) || !Replace(files.databases[at], false)) failed = true;
    });
  const bool summary_written =
      files.summary_durable ? Replace(files.summary, true) : WritePlain(files.summary);
  for (std::thread& worker : workers) worker.join();
  if (!files.databases.empty() && !os::SyncDirectory(os::DirectoryOf(files.databases[0].path)))
    failed = true;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (failed || !summary_written) {
    std::fprintf(stderr, "the floor's writing failed\n");
    return -1;
  }
  return seconds;
}

double BestSaveFloor(const SaveFloorFiles& files) {
  double best = -1;
  for (std::size_t threads : kFloorThreadCounts) {
    const double seconds = TimeSaveFloor(files, threads);
    if (seconds >= 0 && (best < 0 || seconds < best)) best = seconds;
  }
  return best;
}

}  // namespace bench
