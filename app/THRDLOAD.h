// Reading newsgroup database files on a worker beside the caller.
#pragma once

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
  QrThreadDatabaseLoader();
  QrThreadDatabaseLoader(const QrThreadDatabaseLoader&) = delete;
  QrThreadDatabaseLoader& operator=(const QrThreadDatabaseLoader&) = delete;
  ~QrThreadDatabaseLoader();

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

  std::vector<std::unique_ptr<Job>> jobs_;
  os::Workers worker_;  // one, so that the files are read one after another
};
