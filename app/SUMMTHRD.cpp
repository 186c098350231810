// The workers that thread a large summary's articles, and the caller's side of it.
#include "app/SUMMTHRD.h"

#include <memory>
#include <new>
#include <utility>

#include "app/GRPSUMM.h"
#include "framework/ASSERT.h"

QrSummaryThreader::QrSummaryThreader(std::size_t workers) : jobs_(kChunksInHand) {
  // Those that could be started take part, if any; the tickets' room is taken once.
  workers_.Start(workers);
  for (Job& job : jobs_) job.tickets.reserve(workers_.Count());
}

QrSummaryThreader::~QrSummaryThreader() { workers_.Stop(); }

bool QrSummaryThreader::HasWorkFor(const std::vector<Run>& runs, std::size_t worker) {
  for (const Run& run : runs)
    if (run.worker == worker || run.worker == kEveryWorker) return true;
  return false;
}

void QrSummaryThreader::Hand(const QrSummaryLineReader::Chunk* chunk, std::vector<Run> runs) {
  QR_PRECONDITION(!IsFull());
  Job& job = jobs_[handed_ % jobs_.size()];
  job.chunk = chunk;
  job.runs = std::move(runs);
  job.tickets.clear();
  ++handed_;  // even if handing it over fails, so that it counts as in hand until done with
  for (std::size_t worker = 0; worker < workers_.Count(); ++worker) {
    if (!HasWorkFor(job.runs, worker)) continue;
    os::Workers::Ticket ticket = 0;
    if (!workers_.Submit([this, worker, &job] { Thread(worker, job); }, worker, &ticket))
      throw std::bad_alloc();
    job.tickets.push_back(ticket);
  }
}

const QrSummaryLineReader::Chunk* QrSummaryThreader::DoneWithOldest() {
  QR_PRECONDITION(ChunksInHand() > 0);
  const Job& job = jobs_[done_ % jobs_.size()];
  for (const os::Workers::Ticket ticket : job.tickets) workers_.Wait(ticket);
  ++done_;
  return job.chunk;
}

bool QrSummaryThreader::IsOldestDone() {
  if (ChunksInHand() == 0) return false;
  for (const os::Workers::Ticket ticket : jobs_[done_ % jobs_.size()].tickets)
    if (!workers_.IsDone(ticket)) return false;
  return true;
}

// A run of one worker's own it threads whole; a run for every worker, only the subjects that
// fall to the worker's shard.
void QrSummaryThreader::Thread(std::size_t worker, const Job& job) const {
  const std::vector<QrSummaryLine>& lines = job.chunk->lines;
  for (const Run& run : job.runs) {
    QrThreadList& threads = *run.group->threads;
    if (run.worker == worker) {
      for (std::size_t i = run.begin; i < run.end; ++i)
        threads.Add(lines[i].number, lines[i].subject());
    } else if (run.worker == kEveryWorker) {
      for (std::size_t i = run.begin; i < run.end; ++i)
        if (threads.ShardOf(lines[i].hash) == worker)
          threads.Add(lines[i].number, lines[i].subject());
    }
  }
}

// ---- the caller's side

namespace {

// A newsgroup that has this many articles is split among the workers from the next chunk on.
constexpr std::size_t kArticlesOfALargeNewsgroup = 8192;

class ParallelReading {
 public:
  ParallelReading(QrSummaryLineReader& reader, QrSummaryThreader& threader,
                  QrGroupSummaryList& list, QrSummaryGroupDoc* document,
                  QrSummaryReadCallback* callback, QrThreadDatabaseLoader& databases)
      : reader_(reader),
        threader_(threader),
        list_(list),
        document_(document),
        callback_(callback),
        databases_(databases) {}

  void Read();

 private:
  // A newsgroup whose articles all lie in chunks the workers are done with.
  struct Ending {
    QrGroupSummary* group;
    std::uint64_t done_after;  // chunks
  };

  std::vector<QrSummaryThreader::Run> RunsOf(const QrSummaryLineReader::Chunk& chunk);
  void AddRun(std::vector<QrSummaryThreader::Run>& runs, std::size_t begin, std::size_t end);
  void StartGroup(std::string_view name);
  void SplitIfLarge();
  void GiveBackOldest();
  void FinishEndedGroups();

  QrSummaryLineReader& reader_;
  QrSummaryThreader& threader_;
  QrGroupSummaryList& list_;
  QrSummaryGroupDoc* const document_;
  QrSummaryReadCallback* const callback_;
  QrThreadDatabaseLoader& databases_;
  QrGroupSummary* current_ = nullptr;
  std::size_t current_articles_ = 0;
  std::size_t current_worker_ = 0;
  std::size_t next_worker_ = 0;
  std::vector<Ending> ending_;  // oldest first
};

void ParallelReading::Read() {
  for (;;) {
    while (threader_.IsFull()) GiveBackOldest();
    const QrSummaryLineReader::Chunk* chunk = reader_.Take();
    if (chunk == nullptr) break;
    SplitIfLarge();
    threader_.Hand(chunk, RunsOf(*chunk));
    // The reader goes on reading ahead into the chunks the workers are done with.
    while (threader_.IsOldestDone()) GiveBackOldest();
  }
  if (current_ != nullptr) ending_.push_back(Ending{current_, threader_.HandedCount()});
  while (threader_.ChunksInHand() > 0) GiveBackOldest();
  FinishEndedGroups();  // the last may have ended in a chunk given back already
}

// The chunk's runs of articles; each header in it starts a group summary, here and now, so
// that newsgroups are made, told and their databases read in file order on this thread.
std::vector<QrSummaryThreader::Run> ParallelReading::RunsOf(
    const QrSummaryLineReader::Chunk& chunk) {
  std::vector<QrSummaryThreader::Run> runs;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < chunk.lines.size(); ++i) {
    if (chunk.lines[i].kind != QrSummaryLine::kHeader) continue;
    AddRun(runs, begin, i);
    // Its last articles are in this chunk, the next to be handed.
    if (current_ != nullptr) ending_.push_back(Ending{current_, threader_.HandedCount() + 1});
    StartGroup(chunk.lines[i].name());
    begin = i + 1;
  }
  AddRun(runs, begin, chunk.lines.size());
  return runs;
}

// Articles before the first header belong to no newsgroup and are passed over.
void ParallelReading::AddRun(std::vector<QrSummaryThreader::Run>& runs, std::size_t begin,
                             std::size_t end) {
  if (current_ == nullptr || begin == end) return;
  runs.push_back(QrSummaryThreader::Run{begin, end, current_, current_worker_});
  current_->messageCount += static_cast<std::int32_t>(end - begin);
  current_articles_ += end - begin;
}

void ParallelReading::StartGroup(std::string_view name) {
  auto started = std::make_unique<QrGroupSummary>(std::string(name), document_, &databases_);
  list_.AddTail(started.get());
  current_ = started.release();
  if (callback_ != nullptr) callback_->GroupStarted(current_->name);
  current_articles_ = 0;
  current_worker_ = next_worker_++ % threader_.WorkerCount();
}

// Called before a chunk is handed: a large newsgroup that goes on is split once its worker is
// done with it, and every worker takes its share from then on.
void ParallelReading::SplitIfLarge() {
  if (current_ == nullptr || current_worker_ == QrSummaryThreader::kEveryWorker ||
      current_articles_ < kArticlesOfALargeNewsgroup || threader_.WorkerCount() < 2)
    return;
  while (threader_.ChunksInHand() > 0) GiveBackOldest();
  current_->threads->Split(threader_.WorkerCount());
  current_worker_ = QrSummaryThreader::kEveryWorker;
}

void ParallelReading::GiveBackOldest() {
  reader_.GiveBack(threader_.DoneWithOldest());
  FinishEndedGroups();
}

void ParallelReading::FinishEndedGroups() {
  while (!ending_.empty() && threader_.DoneCount() >= ending_.front().done_after) {
    ending_.front().group->FinishThreading();
    ending_.erase(ending_.begin());
  }
}

}  // namespace

void QrReadSummaryInParallel(QrSummaryLineReader& reader, QrSummaryThreader& threader,
                             QrGroupSummaryList& list, QrSummaryGroupDoc* document,
                             QrSummaryReadCallback* callback, QrThreadDatabaseLoader& databases) {
  ParallelReading(reader, threader, list, document, callback, databases).Read();
}
