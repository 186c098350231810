// Reading newsgroup database files on a worker beside the caller, one after another.
#include "app/THRDLOAD.h"

#include <new>
#include <system_error>

#include "app/THRDDB.h"

struct QrThreadDatabaseLoader::Job {
  QrThreadDatabase* database;
  std::unique_ptr<os::TextFile> file;
  bool taken = false;  // by the worker
  bool done = false;
  bool read = false;
  os::ErrorCode error = 0;
};

QrThreadDatabaseLoader::QrThreadDatabaseLoader() = default;

QrThreadDatabaseLoader::~QrThreadDatabaseLoader() {
  // A reading cut short (by an exception) leaves databases that were never waited for; they
  // are settled now, while their loader is still there to wait on.
  std::vector<QrThreadDatabase*> waiting;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::unique_ptr<Job>& job : jobs_) waiting.push_back(job->database);
  }
  for (QrThreadDatabase* database : waiting) {
    try {
      database->WaitUntilRead();
    } catch (...) {
      // Its failure went unreported; it is marked unreadable all the same.
    }
  }
  if (!worker_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

void QrThreadDatabaseLoader::Read(QrThreadDatabase& database, std::unique_ptr<os::TextFile> file) {
  auto job = std::make_unique<Job>();
  job->database = &database;
  job->file = std::move(file);
  if (!worker_.joinable()) {
    try {
      worker_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
      // No thread to be had: read here and now.
      ReadOne(*job);
      job->done = true;
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  jobs_.push_back(std::move(job));
  changed_.notify_all();
}

void QrThreadDatabaseLoader::ReadOne(Job& job) {
  try {
    job.read = job.database->ReadRecords(*job.file);
    job.error = job.file->error();
  } catch (const std::bad_alloc&) {
    // Out of memory beside the caller: the file counts as unreadable, so it is reported and
    // not written over at the save.
    job.read = false;
    job.error = os::kNoErrorCode;
  }
  job.file.reset();
}

void QrThreadDatabaseLoader::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    Job* next = nullptr;
    for (const std::unique_ptr<Job>& job : jobs_) {
      if (job->done || job->taken) continue;
      next = job.get();
      break;
    }
    if (next == nullptr) {
      if (stopping_) return;
      changed_.wait(lock);
      continue;
    }
    next->taken = true;
    lock.unlock();
    ReadOne(*next);
    lock.lock();
    next->done = true;
    changed_.notify_all();
  }
}

bool QrThreadDatabaseLoader::Wait(QrThreadDatabase& database, os::ErrorCode& error) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (auto job = jobs_.begin(); job != jobs_.end(); ++job) {
    if ((*job)->database != &database) continue;
    changed_.wait(lock, [&] { return (*job)->done; });
    const bool read = (*job)->read;
    error = (*job)->error;
    jobs_.erase(job);
    return read;
  }
  return true;
}
