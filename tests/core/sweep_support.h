// The open and the save that the failure sweeps and the crash test run again and again, with the
// files they start from and what a clean run makes of them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/GRPSUMM.h"
#include "platform/os/clock.h"
#include "tests/support/scratch_dir.h"

namespace sweep {

os::Seconds FixedNow();

// A summary large enough for every worker (readers sharing it, a newsgroup split among the
// threading workers, databases read by the loader and rewritten by the batch), the reduced
// summary it is saved to and the thread directory, with the bytes each file starts from.
struct Files {
  std::string summary;
  std::string output;
  std::string threads;
  // Every file a save may rewrite, by path, with its first bytes; absent ones are not here.
  std::map<std::string, std::string> start;

  // Writes them in `dir` and points the thread directory there.
  void Prepare(const test::ScratchDir& dir);
  // Puts every file back as it started, and removes any other file beside them.
  void Restore() const;
};

// What a clean open and save make: the model, and every file the save rewrote, by path.
struct Reference {
  std::string model;
  std::map<std::string, std::string> saved;
};

// Opens the summary as the document does, and marks every other newsgroup viewed.
bool Open(const Files& files, QrGroupSummaryList& list);
// Saves it as the document does: the reduced summary through a temporary file beside it.
bool Save(const Files& files, const QrGroupSummaryList& list);
// A run without failures, from the files as they start, which it leaves as they started.
Reference CleanRun(const Files& files);

// Every newsgroup's counts and every thread of a read summary.
std::string Describe(const QrGroupSummaryList& list);
// The temporary files in the summary's directory and the thread directory.
std::vector<std::string> Temporaries(const Files& files);
// Expects each file a save may rewrite to be whole: as it started or as the clean run left it,
// or for a newsgroup's file, whole lines of those two. True when each is as the clean run left
// it.
bool ExpectEachWholeOldOrNew(const Files& files, const Reference& reference);

}  // namespace sweep
