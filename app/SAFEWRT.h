// Rewriting a file so that a failure halfway, or a power cut after it, leaves the old one whole.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/error.h"
#include "platform/os/file.h"

// The step at which a rewrite failed.
enum class QrRewriteStep { kCreate, kWrite, kClose, kMove };

// Writes `path` through a temporary file beside it, which replaces the old file only when
// everything was written, is on the disk and closed. On failure the temporary file is removed,
// the old file is untouched, `error` holds the system's code and `failed_step` (when given)
// the step that failed.
bool QrWriteReplacing(const std::string& path, const std::function<bool(os::TextFile&)>& write,
                      os::ErrorCode& error, QrRewriteStep* failed_step = nullptr);

// Many rewrites as one: a save rewrites a file for each of hundreds of newsgroups, and each
// sync waits on the disk. While a batch is open, each file handed to Rewrite is written, synced
// and moved into place by a few workers beside the caller, whose syncs the system can serve
// together; the directories moved into are synced once, when the batch is finished. Every file
// keeps QrWriteReplacing's promise: the old one is replaced only by a new one that is whole and
// on the disk.
class QrRewriteBatch {
 public:
  // How one rewrite ended, told on the batch's thread when the batch is finished.
  using Done = std::function<void(bool written, os::ErrorCode error, QrRewriteStep failed_step)>;

  // The batch becomes the current one until it is finished.
  QrRewriteBatch();
  QrRewriteBatch(const QrRewriteBatch&) = delete;
  QrRewriteBatch& operator=(const QrRewriteBatch&) = delete;
  ~QrRewriteBatch();

  // The batch that rewrites should join, or null when none is open.
  static QrRewriteBatch* Current();

  // Rewrites `path`, a full path, as QrWriteReplacing does; `done` hears how it ended. `write`
  // runs on a worker, so it must hold whatever it writes, and touch nothing the caller uses.
  void Rewrite(const std::string& path, const std::function<bool(os::TextFile&)>& write, Done done);
  // Waits until every rewrite of `path` handed over is done, so that reading the file now finds
  // what was handed over.
  void WaitFor(const std::string& path);
  // Waits for every rewrite to be on the disk, then tells each one's `done`, in the order they
  // were handed over. Only the first call does anything.
  void Finish();

 private:
  struct Job;

  void Hand(Job& job);
  static void Run(Job& job);
  void StartWorker();
  void Work();
  void SyncDirectories();

  std::vector<std::unique_ptr<Job>> jobs_;  // in the order handed over
  std::vector<Job*> waiting_;               // a few, oldest first (a deque takes memory even empty)
  std::size_t unfinished_ = 0;
  bool stopping_ = false;
  bool finished_ = false;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable job_finished_;
  std::vector<std::thread> workers_;
  QrRewriteBatch* outer_;
};
