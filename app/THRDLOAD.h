// Reading newsgroup database files on a worker beside the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/os/error.h"
#include "platform/os/file.h"
#include "platform/os/workers.h"

class QrThreadDatabase;

// Reads newsgroup files beside the caller, one after another, so that a summary's next
// newsgroup can be threaded while its database is read. It is done with every file when it
// goes; the databases it reads must be waited for before then.
class QrThreadDatabaseLoader {
 public:
  // Handing a file to the worker and waiting for it costs two thread switches: for an open,
  // more than reading a file smaller than this one on the caller's thread. A save, which opens
  // its files ahead and has the marks and the summary to write meanwhile, hands over every one.
  static constexpr std::uint64_t kSmallestFileOfAnOpen = 32 * 1024;

  explicit QrThreadDatabaseLoader(std::uint64_t smallest_file = kSmallestFileOfAnOpen);
  QrThreadDatabaseLoader(const QrThreadDatabaseLoader&) = delete;
  QrThreadDatabaseLoader& operator=(const QrThreadDatabaseLoader&) = delete;
  ~QrThreadDatabaseLoader();

  // Whether `file`, open, is one to hand to Read rather than read at once.
  bool Takes(os::TextFile& file) const;
  // Reads the records of `file`, open, into `database`: on the worker, or here and now when no
  // worker could be had. A failure to take it on for want of memory throws std::bad_alloc, and
  // then nothing was taken on.
  void Read(QrThreadDatabase& database, std::unique_ptr<os::TextFile> file);
  // Waits until `database` is read: true when it was, else false with the file's error.
  bool Wait(QrThreadDatabase& database, os::ErrorCode& error);

 private:
  struct Job;

  static void ReadOne(Job& job);
  bool HandToWorker(Job& job);

  const std::uint64_t smallest_file_;
  std::vector<std::unique_ptr<Job>> jobs_;
  os::Workers worker_;  // one, so that the files are read one after another
};
