// Rewriting a file through a temporary file in the same directory, one at a time or in batches.
#include "app/SAFEWRT.h"

#include <new>
#include <set>
#include <system_error>

#include "platform/os/dirs.h"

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

std::string TempPathOf(const std::string& path) { return path + ".tmp"; }

// Creates the temporary file and writes it whole; on failure nothing of it is left.
Outcome WriteTemporary(os::TextFile& file, const std::string& temp_path,
                       const std::function<bool(os::TextFile&)>& write) {
  if (!file.Open(temp_path, os::File::Mode::kCreate))
    return Failed(QrRewriteStep::kCreate, file.error());
  if (!write(file) || !file.Flush()) {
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

bool QrWriteReplacing(const std::string& path, const std::function<bool(os::TextFile&)>& write,
                      os::ErrorCode& error, QrRewriteStep* failed_step) {
  const std::string temp_path = TempPathOf(path);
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
  bool finished = false;  // written, or failed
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
  jobs_.push_back(std::make_unique<Job>());
  Job& job = *jobs_.back();
  job.path = path;
  job.write = write;
  job.done = std::move(done);
  Hand(job);
}

void QrRewriteBatch::Run(Job& job) {
  const std::string temp_path = TempPathOf(job.path);
  try {
    os::TextFile file;
    job.outcome = WriteTemporary(file, temp_path, job.write);
    if (job.outcome.written)
      job.outcome = MoveIntoPlace(file, temp_path, job.path, os::MoveFileSyncedLater);
  } catch (const std::bad_alloc&) {
    // Out of memory on a worker: this file is not rewritten, and the old one stays.
    os::RemoveFile(temp_path);
    job.outcome = Failed(QrRewriteStep::kWrite, os::kNoErrorCode);
  }
  job.write = nullptr;  // and whatever it kept
}

void QrRewriteBatch::Hand(Job& job) {
  // A batch of one, as most saves of a few newsgroups are, is done here, without a worker.
  if (jobs_.size() > 1) StartWorker();
  if (workers_.empty()) {
    Run(job);
    job.finished = true;
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  job_finished_.wait(lock, [this] { return waiting_.size() < kMostWaiting; });
  waiting_.push_back(&job);
  ++unfinished_;
  work_ready_.notify_one();
}

// One more worker while every one is busy, up to kWorkers.
void QrRewriteBatch::StartWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (workers_.size() >= kWorkers || unfinished_ < workers_.size()) return;
  }
  try {
    workers_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // Those started serve the batch; with none, Hand does the work itself.
  }
}

void QrRewriteBatch::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (waiting_.empty()) return;
    Job& job = *waiting_.front();
    waiting_.erase(waiting_.begin());
    lock.unlock();
    Run(job);
    lock.lock();
    job.finished = true;
    --unfinished_;
    job_finished_.notify_all();
  }
}

void QrRewriteBatch::WaitFor(const std::string& path) {
  std::unique_lock<std::mutex> lock(mutex_);
  job_finished_.wait(lock, [&] {
    for (const std::unique_ptr<Job>& job : jobs_)
      if (!job->finished && job->path == path) return false;
    return true;
  });
}

void QrRewriteBatch::Finish() {
  if (finished_) return;
  finished_ = true;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    job_finished_.wait(lock, [this] { return unfinished_ == 0; });
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  SyncDirectories();
  current_batch = outer_;
  for (const std::unique_ptr<Job>& job : jobs_)
    if (job->done) job->done(job->outcome.written, job->outcome.error, job->outcome.failed_step);
  jobs_.clear();
}

// Once for each directory moved into; a file whose move is not on the disk did not succeed.
void QrRewriteBatch::SyncDirectories() {
  std::set<std::string> synced;
  for (const std::unique_ptr<Job>& job : jobs_) {
    if (!job->outcome.written) continue;
    const std::string directory = os::DirectoryOf(job->path);
    if (synced.count(directory) != 0) continue;
    if (os::SyncDirectory(directory)) {
      synced.insert(directory);
      continue;
    }
    const os::ErrorCode error = os::LastError();
    for (const std::unique_ptr<Job>& other : jobs_)
      if (other->outcome.written && os::DirectoryOf(other->path) == directory)
        other->outcome = Failed(QrRewriteStep::kMove, error);
  }
}
