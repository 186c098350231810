// The summary text file, read into group summaries and written back reduced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/GRPSUMM.h"
#include "app/SUMMFMT.h"
#include "platform/os/file.h"

// How a large summary is threaded: by `workers` workers beside the reading (none threads it on
// the caller's thread) once the file has `smallestBytes` or more; a smaller one is threaded as
// fast on the caller's thread, with less memory. Tests set them.
struct QrSummaryThreading {
  std::size_t workers;
  std::uint64_t smallestBytes;
};
extern QrSummaryThreading summaryThreading;
// The threading workers by default: as many as the processors leave beside the caller, the
// reader and the database loader, at most four, and none when that comes to fewer than two.
std::size_t QrThreadingWorkersFor(unsigned processors);

// The article lines a reading left out because their numbers are too large to keep exactly:
// how many, and the first of them, for the caller to report once.
struct QrSummaryBadLines {
  std::size_t count = 0;
  std::string first;
};

// Reads the rest of `file` into `list`, creating group summaries owned by `document`, and
// tells `bad_lines`, when given, of the lines it left out. Returns false on a read error
// (file.error() says which); what was read so far stays. Memory running out, here or on a
// worker, ends the reading with std::bad_alloc here, once every worker has stopped.
bool QrReadSummary(os::TextFile& file, QrGroupSummaryList& list, QrSummaryGroupDoc* document,
                   QrSummaryReadCallback* callback, QrSummaryBadLines* bad_lines = nullptr);

// Writes the reduced summary of `list`: for a viewed newsgroup the articles of the selected and
// the unlisted threads, recording every listed thread as read or skipped in the newsgroup's
// thread database; for any other newsgroup every article. False on a write error; memory
// running out throws std::bad_alloc, once the marks recorded so far are written. First the
// temporary files a crash left of those databases' rewrites are removed.
bool QrWriteReducedSummary(os::TextFile& file, const QrGroupSummaryList& list);
