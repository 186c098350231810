// The least a save can take on this disk: only its input and output, the same files of the same
// sizes put on the disk by the same steps, with none of the work that decides what they hold.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

struct FloorFile {
  std::string path;
  std::string bytes;
};

// What one save writes: the reduced summary, and every newsgroup's database file, each of
// which is read (a save keeps the records it does not change) and then replaced through a
// temporary file that is synced before it is moved.
struct SaveFloorFiles {
  FloorFile summary;
  // The program's save replaces the summary the same way; a plain write is enough where only
  // the model's own writing is measured.
  bool summary_durable = false;
  std::vector<FloorFile> databases;
};

// Reads back what a save left at the paths: `database_paths` in the order given.
SaveFloorFiles ReadSavedFiles(const std::string& summary_path, bool summary_durable,
                              const std::vector<std::string>& database_paths);

// Writes the files as a save does: the summary on the calling thread while `threads` threads
// read and replace the database files side by side, then one sync of their directory. The
// seconds it took, or a negative number when a step failed.
double TimeSaveFloor(const SaveFloorFiles& files, std::size_t threads);

// The thread counts tried, and the fastest of them for one floor.
constexpr std::size_t kFloorThreadCounts[] = {1, 2, 4, 8};
double BestSaveFloor(const SaveFloorFiles& files);

}  // namespace bench
