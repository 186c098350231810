// Rewriting a file through a temporary file in the same directory, one at a time or in batches.
#include "app/SAFEWRT.h"

#include <new>
#include <set>

#include "framework/ASSERT.h"
#include "platform/os/dirs.h"
#include "resources/messages.h"

namespace {

// How a rewrite stands: where it failed and why, if it did.
struct Outcome {
  bool written = true;
  os::ErrorCode error = 0;
  QrRewriteStep failed_step = QrRewriteStep::kCreate;
};

Outcome Failed(QrRewriteStep step, os::ErrorCode code) {
  return Outcome{false, code == 0 ? os::kNoErrorCode : code, step};
}

// Creates the temporary file and writes it whole; on failure, or when `write` throws, nothing of
// it is left.
Outcome WriteTemporary(os::TextFile& file, const std::string& temp_path,
                       const std::function<bool(os::TextFile&)>& write) {
  if (!file.Open(temp_path, os::File::Mode::kCreate))
    return Failed(QrRewriteStep::kCreate, file.error());
  bool written = false;
  try {
    written = write(file) && file.Flush();
  } catch (...) {
    file.Close();
    os::RemoveFile(temp_path);
    throw;
  }
  if (!written) {
    const os::ErrorCode code = file.error();
    file.Close();
    os::RemoveFile(temp_path);
    return Failed(QrRewriteStep::kWrite, code);
  }
  return Outcome{};
}

// Puts a written temporary file in place of `path`. The new file is on the disk before it
// takes the old one's name: otherwise a crash of the system soon after could leave the name on
// an empty or short file, and the old one gone.
Outcome MoveIntoPlace(os::TextFile& file, const std::string& temp_path, const std::string& path,
                      bool (*move)(const std::string&, const std::string&)) {
  Outcome outcome;
  if (!file.Sync()) {
    outcome = Failed(QrRewriteStep::kWrite, file.error());
    file.Close();
  } else if (!file.Close()) {
    outcome = Failed(QrRewriteStep::kClose, file.error());
  } else if (!move(temp_path, path)) {
    outcome = Failed(QrRewriteStep::kMove, os::LastError());
  }
  if (!outcome.written) os::RemoveFile(temp_path);
  return outcome;
}

bool Report(const Outcome& outcome, os::ErrorCode& error, QrRewriteStep* failed_step) {
  if (outcome.written) return true;
  error = outcome.error;
  if (failed_step != nullptr) *failed_step = outcome.failed_step;
  return false;
}

QrRewriteBatch* current_batch = nullptr;

// Enough to have the disk serve many syncs together; more only take memory and handles.
constexpr std::size_t kWorkers = 8;
// How many rewrites may wait for a worker, each holding what it will write, before Rewrite
// waits for one to be taken.
constexpr std::size_t kMostWaiting = 16;

}  // namespace

std::string QrTemporaryPathOf(const std::string& path) { return path + ".tmp"; }

bool QrWriteReplacing(const std::string& path, const std::function<bool(os::TextFile&)>& write,
                      os::ErrorCode& error, QrRewriteStep* failed_step) {
  const std::string temp_path = QrTemporaryPathOf(path);
  os::TextFile file;
  Outcome outcome = WriteTemporary(file, temp_path, write);
  if (outcome.written) outcome = MoveIntoPlace(file, temp_path, path, os::MoveFileDurably);
  return Report(outcome, error, failed_step);
}

// ---- batches

struct QrRewriteBatch::Job {
  std::string path;
  std::function<bool(os::TextFile&)> write;
  Done done;
  Outcome outcome;
  os::Workers::Ticket ticket = 0;  // while a worker has it
};

QrRewriteBatch::QrRewriteBatch() : outer_(current_batch) { current_batch = this; }

QrRewriteBatch::~QrRewriteBatch() {
  try {
    Finish();
  } catch (...) {
    // Reporting failed, perhaps during an unwinding; the files themselves are settled.
  }
}

QrRewriteBatch* QrRewriteBatch::Current() { return current_batch; }

void QrRewriteBatch::Rewrite(const std::string& path,
                             const std::function<bool(os::TextFile&)>& write, Done done) {
  auto job = std::make_unique<Job>();
  job->path = path;
  job->write = write;
  job->done = std::move(done);
  jobs_.push_back(std::move(job));
  Hand(*jobs_.back());
}

// Never throws: a rewrite that finds no memory on a worker fails, and its old file stays.
void QrRewriteBatch::Run(Job& job) {
  try {
    const std::string temp_path = QrTemporaryPathOf(job.path);
    os::TextFile file;
    job.outcome = WriteTemporary(file, temp_path, job.write);
    if (job.outcome.written)
      job.outcome = MoveIntoPlace(file, temp_path, job.path, os::MoveFileSyncedLater);
  } catch (const std::bad_alloc&) {
    job.outcome = Failed(QrRewriteStep::kWrite, os::OutOfMemoryCode());
  } catch (...) {
    job.outcome = Failed(QrRewriteStep::kWrite, os::kNoErrorCode);
  }
  job.write = nullptr;  // and whatever it kept
}

void QrRewriteBatch::Hand(Job& job) {
  // A batch of one, as most saves of a few newsgroups are, is done here, without a worker.
  if (jobs_.size() > 1) StartWorker();
  if (workers_.Count() > 0) {
    // Each rewrite waiting for a worker holds what it will write.
    workers_.WaitUntilFewerThan(workers_.Count() + kMostWaiting);
    if (workers_.Submit([&job] { Run(job); }, os::Workers::kAnyWorker, &job.ticket)) return;
  }
  Run(job);  // no worker, or no memory to hand it over: here and now
}

// One more worker while every one is busy, up to kWorkers; those that could be started serve.
void QrRewriteBatch::StartWorker() {
  const std::size_t count = workers_.Count();
  if (count < kWorkers && workers_.Unfinished() >= count) workers_.Start(count + 1);
}

void QrRewriteBatch::WaitFor(const std::string& path) {
  for (const std::unique_ptr<Job>& job : jobs_)
    if (job->ticket != 0 && job->path == path) workers_.Wait(job->ticket);
}

void QrRewriteBatch::Finish() {
  if (finished_) return;
  finished_ = true;
  current_batch = outer_;  // first: nothing that fails below may leave it pointing here
  workers_.Wait();         // Run lets nothing out, so nothing is thrown here
  workers_.Stop();
  try {
    SyncDirectories();
  } catch (const std::bad_alloc&) {
    // No memory to name a directory: the files are in place, synced or not.
  }
  for (const std::unique_ptr<Job>& job : jobs_) {
    if (!job->done) continue;
    try {
      job->done(job->outcome.written, job->outcome.error, job->outcome.failed_step);
    } catch (const std::bad_alloc&) {
      // No memory to report this one; the others are still told.
    }
  }
  jobs_.clear();
}

// Once for each directory moved into. One that cannot be synced is reported once: its files are
// in place, but a crash of the system could still bring back the old ones.
void QrRewriteBatch::SyncDirectories() {
  std::set<std::string> tried;
  for (const std::unique_ptr<Job>& job : jobs_) {
    if (!job->outcome.written) continue;
    const std::string directory = os::DirectoryOf(job->path);
    if (!tried.insert(directory).second) continue;
    if (!os::SyncDirectory(directory))
      QrReportError(os::LastError(), MSG_CANNOT_SYNC_DIRECTORY, directory);
  }
}
