// Reading newsgroup database files on a worker beside the caller, one after another.
#include "app/THRDLOAD.h"

#include <new>

#include "app/THRDDB.h"

struct QrThreadDatabaseLoader::Job {
  QrThreadDatabase* database;
  std::unique_ptr<os::TextFile> file;
  os::Workers::Ticket ticket = 0;  // while the worker has it
  bool read = false;
  os::ErrorCode error = 0;
};

QrThreadDatabaseLoader::QrThreadDatabaseLoader(std::uint64_t smallest_file)
    : smallest_file_(smallest_file) {}

bool QrThreadDatabaseLoader::Takes(os::TextFile& file) const {
  std::uint64_t size = 0;
  return smallest_file_ == 0 || (file.GetSize(size) && size >= smallest_file_);
}

QrThreadDatabaseLoader::~QrThreadDatabaseLoader() {
  // A reading cut short (by an exception) leaves databases that were never waited for; they
  // are settled now, while their loader is still there to wait on.
  while (!jobs_.empty()) {
    const Job* job = jobs_.back().get();
    try {
      job->database->WaitUntilRead();
    } catch (...) {
      // Its failure went unreported; it is marked unreadable all the same.
    }
    if (!jobs_.empty() && jobs_.back().get() == job) jobs_.pop_back();
  }
  worker_.Stop();
}

void QrThreadDatabaseLoader::Read(QrThreadDatabase& database, std::unique_ptr<os::TextFile> file) {
  auto job = std::make_unique<Job>();
  job->database = &database;
  job->file = std::move(file);
  jobs_.push_back(std::move(job));
  Job& taken = *jobs_.back();
  if (!HandToWorker(taken)) ReadOne(taken);
}

bool QrThreadDatabaseLoader::HandToWorker(Job& job) {
  if (worker_.Count() == 0 && !worker_.Start(1)) return false;
  return worker_.Submit([&job] { ReadOne(job); }, 0, &job.ticket);
}

// Never throws: out of memory on the worker, the file counts as unreadable, so it is reported
// and not written over at the save.
void QrThreadDatabaseLoader::ReadOne(Job& job) {
  try {
    job.read = job.database->ReadRecords(*job.file);
    job.error = job.file->error();
  } catch (const std::bad_alloc&) {
    job.read = false;
    job.error = os::OutOfMemoryCode();
  } catch (...) {
    job.read = false;
    job.error = os::kNoErrorCode;
  }
  job.file.reset();
}

bool QrThreadDatabaseLoader::Wait(QrThreadDatabase& database, os::ErrorCode& error) {
  for (auto job = jobs_.begin(); job != jobs_.end(); ++job) {
    if ((*job)->database != &database) continue;
    worker_.Wait((*job)->ticket);
    const bool read = (*job)->read;
    error = (*job)->error;
    jobs_.erase(job);
    return read;
  }
  return true;
}
