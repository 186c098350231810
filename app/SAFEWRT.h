// Rewriting a file so that a failure halfway, or a power cut after it, leaves the old one whole.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/error.h"
#include "platform/os/file.h"
#include "platform/os/workers.h"

// The step at which a rewrite failed.
enum class QrRewriteStep { kCreate, kWrite, kClose, kMove };

// Writes `path` through a temporary file beside it, which replaces the old file only when
// everything was written, is on the disk and closed. On failure the temporary file is removed,
// the old file is untouched, `error` holds the system's code and `failed_step` (when given)
// the step that failed. An exception from `write` removes the temporary file and goes on to the
// caller.
bool QrWriteReplacing(const std::string& path, const std::function<bool(os::TextFile&)>& write,
                      os::ErrorCode& error, QrRewriteStep* failed_step = nullptr);

// The temporary file a rewrite of `path` writes first; a crash can leave one behind.
std::string QrTemporaryPathOf(const std::string& path);

// Many rewrites as one: a save rewrites a file for each of hundreds of newsgroups, and each
// sync waits on the disk. While a batch is open, each file handed to Rewrite is written, synced
// and moved into place by a few workers beside the caller, whose syncs the system can serve
// together; the directories moved into are synced once, when the batch is finished, and a
// directory that cannot be synced is reported once. Every file keeps QrWriteReplacing's promise:
// the old one is replaced only by a new one that is whole and on the disk.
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
  // With no memory to take the rewrite on, std::bad_alloc is thrown here and nothing is done.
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
  void SyncDirectories();

  std::vector<std::unique_ptr<Job>> jobs_;  // in the order handed over
  bool finished_ = false;
  os::Workers workers_;
  QrRewriteBatch* outer_;
};
