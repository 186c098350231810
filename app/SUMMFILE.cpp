// Reading the summary text file into group summaries, and writing the reduced summary.
#include "app/SUMMFILE.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <thread>

#include "app/SAFEWRT.h"
#include "app/SUMMREAD.h"
#include "app/SUMMTHRD.h"
#include "app/THRDLOAD.h"

namespace {

// Writes one thread of a newsgroup: its marks when the newsgroup was viewed, and its articles
// unless it was listed and left unselected.
bool WriteThread(os::TextFile& file, const QrGroupSummary& group, const QrThread& thread,
                 QrThreadDatabase& marks) {
  const bool listed_in_viewed = group.viewed && !thread.notListed;
  if (listed_in_viewed && !thread.selected) {
    marks.SetMark(thread.subject, false, thread.subjectHash);
    return true;
  }
  if (listed_in_viewed) marks.SetMark(thread.subject, true, thread.subjectHash);
  for (QrArticleNumber number : thread.articles)
    if (!QrWriteArticle(file, number, thread.subject)) return false;
  return true;
}

bool WriteGroup(os::TextFile& file, const QrGroupSummary& group, QrThreadDatabase& marks) {
  if (!QrWriteGroupStart(file, group.name)) return false;
  const QrThreadList& threads = *group.threads;
  threads.Sort();  // while the database may still be being read
  marks.WaitUntilRead();
  if (group.viewed) marks.ExpectMarks(threads.GetSize());
  for (std::size_t i = 0; i < threads.GetSize(); ++i)
    if (!WriteThread(file, group, *threads.GetAt(i), marks)) return false;
  return QrWriteGroupEnd(file);
}

// Threading an article costs two cache misses, its index slot and then its thread. Asking for
// the slots of articles further on and the threads of nearer ones lets the misses overlap.
constexpr std::size_t kSlotsAhead = 16;
constexpr std::size_t kThreadsAhead = 6;

void PrefetchAhead(const QrThreadList& threads, const std::vector<QrSummaryLine>& lines,
                   std::size_t at) {
  if (at + kSlotsAhead < lines.size()) threads.PrefetchSlot(lines[at + kSlotsAhead].hash);
  if (at + kThreadsAhead < lines.size()) threads.PrefetchThread(lines[at + kThreadsAhead].hash);
}

// The databases of a save's next newsgroups, opened a few at a time ahead of the one being
// written so that the loader reads them without a pause. A newsgroup whose file is one of
// those open waits: it must read what the earlier one's rewrite leaves.
class DatabasesAhead {
 public:
  DatabasesAhead(const QrGroupSummaryList& list, QrThreadDatabaseLoader& reads)
      : list_(list), reads_(reads) {}

  // The database of newsgroup `group`, the next in the list, once the ones after it are opened
  // (it is one of those whose file they may not share).
  std::unique_ptr<QrThreadDatabase> Take(std::size_t group) {
    if (opened_ == group) Open();
    while (opened_ < list_.GetCount() && opened_ <= group + kAhead && !IsOpenAlready(opened_))
      Open();
    std::unique_ptr<QrThreadDatabase> taken = std::move(open_.front());
    open_.erase(open_.begin());
    return taken;
  }

 private:
  // Enough that the loader always has a file in hand; each open one holds its records.
  static constexpr std::size_t kAhead = 8;

  void Open() {
    open_.push_back(std::make_unique<QrThreadDatabase>(list_.GetAt(opened_++)->name, &reads_));
  }
  bool IsOpenAlready(std::size_t group) const {
    const std::string file_name = QrThreadDatabase::FileNameFor(list_.GetAt(group)->name);
    return std::any_of(open_.begin(), open_.end(),
                       [&](const auto& open) { return open->fileName == file_name; });
  }

  const QrGroupSummaryList& list_;
  QrThreadDatabaseLoader& reads_;
  std::vector<std::unique_ptr<QrThreadDatabase>> open_;  // for the newsgroups taken next
  std::size_t opened_ = 0;                               // newsgroups opened so far
};

// What a crash left of the rewrites of these newsgroups' files goes before any is rewritten.
void RemoveStaleTemporaries(const QrGroupSummaryList& list) {
  std::vector<std::string> newsgroups;
  newsgroups.reserve(list.GetCount());
  for (const QrGroupSummary* group : list) newsgroups.push_back(group->name);
  QrThreadDatabase::RemoveStaleTemporaries(newsgroups);
}

}  // namespace

// ---- reading

namespace {

bool IsWorthThreadingBeside(os::TextFile& file) {
  std::uint64_t size = 0;
  return summaryThreading.workers > 0 && file.GetSize(size) &&
         size >= summaryThreading.smallestBytes;
}

void ThreadHere(QrSummaryLineReader& reader, QrGroupSummaryList& list, QrSummaryGroupDoc* document,
                QrSummaryReadCallback* callback, QrThreadDatabaseLoader& databases) {
  QrGroupSummary* current = nullptr;
  const std::vector<QrSummaryLine>* lines = nullptr;
  while (reader.Next(lines)) {
    for (std::size_t i = 0; i < lines->size(); ++i) {
      const QrSummaryLine& line = (*lines)[i];
      if (current != nullptr) PrefetchAhead(*current->threads, *lines, i);
      if (line.kind == QrSummaryLine::kHeader) {
        // Its database was read while its articles were threaded.
        if (current != nullptr) current->FinishReading();
        auto started =
            std::make_unique<QrGroupSummary>(std::string(line.name()), document, &databases);
        list.AddTail(started.get());
        current = started.release();
        if (callback != nullptr) callback->GroupStarted(current->name);
      } else if (current != nullptr) {
        current->AddArticle(line.number, line.subject());
      }
    }
  }
  if (current != nullptr) current->FinishReading();
}

}  // namespace

std::size_t QrThreadingWorkersFor(unsigned processors) {
  // One worker threads no faster than the caller alone, with the reader's workers beside it.
  const std::size_t beside = processors > 3 ? processors - 3 : 0;
  return beside < 2 ? 0 : std::min<std::size_t>(beside, 4);
}

// Workers thread a summary of sixty megabytes twice as fast as the caller's thread alone; one
// of six they thread no faster, and they take a fifth more memory for it.
QrSummaryThreading summaryThreading = {QrThreadingWorkersFor(std::thread::hardware_concurrency()),
                                       8 * 1024 * 1024};

bool QrReadSummary(os::TextFile& file, QrGroupSummaryList& list, QrSummaryGroupDoc* document,
                   QrSummaryReadCallback* callback, QrSummaryBadLines* bad_lines) {
  {
    // Reading and parsing go on beside the threading; the reader is done with the file when
    // it goes, and the workers with the reader's lines before it goes.
    QrThreadDatabaseLoader databases;
    const bool beside = IsWorthThreadingBeside(file);
    QrSummaryLineReader reader(
        file, beside ? QrSummaryThreader::ReaderChunks() : QrSummaryLineReader::kChunks,
        beside ? QrSummaryThreader::ReaderWorkers(summaryThreading.workers) : 1);
    std::unique_ptr<QrSummaryThreader> threader;
    if (beside) threader = std::make_unique<QrSummaryThreader>(summaryThreading.workers);
    if (threader != nullptr && threader->WorkerCount() > 0)
      QrReadSummaryInParallel(reader, *threader, list, document, callback, databases);
    else
      ThreadHere(reader, list, document, callback, databases);
    if (bad_lines != nullptr) *bad_lines = {reader.BadLines(), reader.FirstBadLine()};
  }
  return file.error() == 0;
}

// ---- writing

bool QrWriteReducedSummary(os::TextFile& file, const QrGroupSummaryList& list) {
  RemoveStaleTemporaries(list);
  // The newsgroups' database files are all on the disk, or reported, when this returns.
  QrRewriteBatch rewrites;
  // The databases of the next newsgroups are read afresh, beside, while earlier ones are
  // written; each is destroyed on every way out, so the marks recorded so far are written.
  QrThreadDatabaseLoader reads(0);
  DatabasesAhead ahead(list, reads);
  for (std::size_t group = 0; group < list.GetCount(); ++group) {
    const std::unique_ptr<QrThreadDatabase> marks = ahead.Take(group);
    if (!WriteGroup(file, *list.GetAt(group), *marks)) return false;
  }
  return true;
}
