// Threading a large summary on several workers. The caller reads the chunks of lines, makes
// the group summaries and classifies their threads; the workers thread the articles. All of a
// newsgroup's articles go to one worker, taking turns, until the newsgroup proves large; then
// its thread list is split in shards and every worker threads the subjects of its own shard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/SUMMREAD.h"
#include "platform/os/workers.h"

class QrGroupSummary;

class QrSummaryThreader {
 public:
  // Which worker threads a run's articles: one of them, or each its own shard.
  static constexpr std::size_t kEveryWorker = static_cast<std::size_t>(-1);

  // Article lines of a chunk, from `begin` up to `end`, all of one newsgroup.
  struct Run {
    std::size_t begin = 0;
    std::size_t end = 0;
    QrGroupSummary* group = nullptr;
    std::size_t worker = kEveryWorker;
  };

  // Chunks the workers may hold at once: enough that one taking its turn at a newsgroup's
  // articles lets the others go on to the next newsgroups.
  static constexpr std::size_t kChunksInHand = 10;
  // What the reader needs beside them: one for the caller to look at and one being read.
  static constexpr std::size_t ReaderChunks() { return kChunksInHand + 2; }
  // The reader's workers that keep up with `workers` threading workers: finding the lines of
  // a block takes about as long as threading them, and reading the blocks is done in turn.
  static constexpr std::size_t kMostReaderWorkers = 3;
  static constexpr std::size_t ReaderWorkers(std::size_t workers) {
    return workers < kMostReaderWorkers ? workers : kMostReaderWorkers;
  }

  // Starts `workers` workers (at least 1); once constructed, WorkerCount() says how many could
  // be started, which may be none.
  explicit QrSummaryThreader(std::size_t workers);
  QrSummaryThreader(const QrSummaryThreader&) = delete;
  QrSummaryThreader& operator=(const QrSummaryThreader&) = delete;
  // Stops the workers, each once it is done with the chunk it is threading, and waits for them.
  ~QrSummaryThreader();

  std::size_t WorkerCount() const { return workers_.Count(); }
  std::size_t ChunksInHand() const { return handed_ - done_; }
  bool IsFull() const { return ChunksInHand() == jobs_.size(); }

  // Gives the workers the runs of `chunk` to thread; the chunk is theirs until DoneWithOldest
  // returns it. Not when IsFull(). No memory to hand it over throws std::bad_alloc.
  void Hand(const QrSummaryLineReader::Chunk* chunk, std::vector<Run> runs);
  // Waits until every worker is done with the oldest chunk in hand, and returns it. A failure
  // of a worker's own (no memory) is thrown here.
  const QrSummaryLineReader::Chunk* DoneWithOldest();
  // Whether every worker is done with the oldest chunk in hand, if there is one.
  bool IsOldestDone();
  // How many chunks were handed, and how many of them are done with, since the start.
  std::uint64_t HandedCount() const { return handed_; }
  std::uint64_t DoneCount() const { return done_; }

 private:
  struct Job {
    const QrSummaryLineReader::Chunk* chunk = nullptr;
    std::vector<Run> runs;
    std::vector<os::Workers::Ticket> tickets;  // of the workers threading it
  };

  static bool HasWorkFor(const std::vector<Run>& runs, std::size_t worker);
  void Thread(std::size_t worker, const Job& job) const;

  std::vector<Job> jobs_;  // job n in slot n % size
  std::uint64_t handed_ = 0;
  std::uint64_t done_ = 0;
  // Each worker threads its share of the jobs in the order they were handed.
  os::Workers workers_;
};

class QrGroupSummaryList;
class QrSummaryGroupDoc;
class QrSummaryReadCallback;
class QrThreadDatabaseLoader;

// Reads `reader`'s lines into `list` as QrReadSummary does, with `threader`'s workers (at least
// one) threading the articles. The reader was made with QrSummaryThreader::ReaderChunks().
void QrReadSummaryInParallel(QrSummaryLineReader& reader, QrSummaryThreader& threader,
                             QrGroupSummaryList& list, QrSummaryGroupDoc* document,
                             QrSummaryReadCallback* callback, QrThreadDatabaseLoader& databases);
