// Reading and writing the summary text file, and the group summaries it is read into.
#include "app/SUMMFILE.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <thread>

#include "app/SAFEWRT.h"
#include "app/SUMMREAD.h"
#include "app/SUMMTHRD.h"

namespace {

constexpr std::string_view kHeaderStart = "*** ";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Saturates rather than wraps, so a run of digits too long for any article number cannot
// pass for a small one.
QrArticleNumber DecimalValue(std::string_view digits) {
  constexpr QrArticleNumber kMax = std::numeric_limits<QrArticleNumber>::max();
  QrArticleNumber value = 0;
  for (char c : digits) {
    const unsigned digit = static_cast<unsigned>(c - '0');
    if (value > (kMax - digit) / 10) return kMax;
    value = value * 10 + digit;
  }
  return value;
}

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

}  // namespace

// ---- group summaries

QrGroupSummary::QrGroupSummary(const std::string& group_name, QrSummaryGroupDoc* owner,
                               QrThreadDatabaseLoader* loader)
    : name(group_name), threads(std::make_unique<QrThreadList>()), document(owner) {
  database = std::make_unique<QrThreadDatabase>(name, loader);
}

QrGroupSummary::~QrGroupSummary() {
  threads.reset();
  database.reset();
}

void QrGroupSummary::AddArticle(QrArticleNumber number, std::string_view subject) {
  AddArticle(number, QrPrepareSubject(subject));
}

void QrGroupSummary::AddArticle(QrArticleNumber number, const QrPreparedSubject& subject) {
  ++messageCount;
  QrThread* thread = threads->Add(number, subject);
  if (thread == nullptr) return;
  ++threadCount;
  if (database->IsBeingRead())
    unclassified_.push_back(thread);
  else
    Classify(*thread);
}

void QrGroupSummary::FinishReading() {
  database->WaitUntilRead();
  for (QrThread* thread : unclassified_) Classify(*thread);
  std::vector<QrThread*>().swap(unclassified_);
}

void QrGroupSummary::FinishThreading() {
  threadCount = static_cast<std::int32_t>(threads->GetSize());
  database->WaitUntilRead();
  threads->ForEach([this](QrThread& thread) { Classify(thread); });
}

void QrGroupSummary::Classify(QrThread& thread) const {
  const int status = database->Lookup(thread.subject, thread.subjectHash);
  thread.status = static_cast<std::uint8_t>(status);
  if (status != QrThread::New) thread.selected = status == QrThread::PreviouslyRead;
}

WIN_DEFINE_CLASS(QrGroupSummaryList, CObject)

QrGroupSummaryList::QrGroupSummaryList() : QrTrackedObject(WIN_RUNTIME_CLASS(QrGroupSummaryList)) {}

void QrGroupSummaryList::DeleteAll() {
  for (QrGroupSummary* group_summary : items_) delete group_summary;
  items_.clear();
}

// ---- reading

bool QrIsGroupHeader(std::string_view piece, std::string_view& name) {
  if (piece.substr(0, kHeaderStart.size()) != kHeaderStart) return false;
  name = piece.substr(kHeaderStart.size());
  return true;
}

bool QrParseArticleLine(std::string_view piece, QrArticleNumber& number,
                        std::string_view& subject) {
  // The value is gathered while the digits are found; nineteen digits always fit, and only a
  // longer run, whose value may have wrapped here, is read again with saturation.
  constexpr std::size_t kDigitsThatAlwaysFit = 19;
  std::size_t digits = 0;
  QrArticleNumber value = 0;
  while (digits < piece.size() && IsDigit(piece[digits]))
    value = value * 10 + static_cast<unsigned>(piece[digits++] - '0');
  if (digits == 0 || digits == piece.size() || piece[digits] != ':') return false;
  number = digits <= kDigitsThatAlwaysFit ? value : DecimalValue(piece.substr(0, digits));
  subject = piece.substr(digits + 1);
  return true;
}

namespace {

std::size_t DefaultThreadingWorkers() {
  const unsigned processors = std::thread::hardware_concurrency();
  return processors < 4 ? 0 : std::min<std::size_t>(processors - 3, 4);
}

bool IsWorthThreadingBeside(os::TextFile& file) {
  std::uint64_t size = 0;
  return summaryThreading.workers > 0 && file.GetSize(size) &&
         size >= summaryThreading.smallestBytes;
}

void ThreadHere(QrSummaryLineReader& reader, QrGroupSummaryList& list,
                QrSummaryGroupDoc* document, QrSummaryReadCallback* callback,
                QrThreadDatabaseLoader& databases) {
  QrGroupSummary* current = nullptr;
  const std::vector<QrSummaryLine>* lines = nullptr;
  while (reader.Next(lines)) {
    for (std::size_t i = 0; i < lines->size(); ++i) {
      const QrSummaryLine& line = (*lines)[i];
      if (current != nullptr) PrefetchAhead(*current->threads, *lines, i);
      if (line.kind == QrSummaryLine::kHeader) {
        // Its database was read while its articles were threaded.
        if (current != nullptr) current->FinishReading();
        current = new QrGroupSummary(std::string(line.name()), document, &databases);
        list.AddTail(current);
        if (callback != nullptr) callback->GroupStarted(current->name);
      } else if (current != nullptr) {
        current->AddArticle(line.number, line.subject());
      }
    }
  }
  if (current != nullptr) current->FinishReading();
}

}  // namespace

// Workers thread a summary of sixty megabytes twice as fast as the caller's thread alone; one
// of six they thread no faster, and they take a fifth more memory for it.
QrSummaryThreading summaryThreading = {DefaultThreadingWorkers(), 8 * 1024 * 1024};

bool QrReadSummary(os::TextFile& file, QrGroupSummaryList& list, QrSummaryGroupDoc* document,
                   QrSummaryReadCallback* callback) {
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
  }
  return file.error() == 0;
}

// ---- writing

bool QrWriteGroupStart(os::TextFile& file, const std::string& name) {
  return file.WriteString("\n*** " + name);
}

// The line is put together by hand, number and all, and handed over at once: the save writes
// one for every article of the summary.
bool QrWriteArticle(os::TextFile& file, QrArticleNumber number, std::string_view subject) {
  char digits[24];
  char* first = std::end(digits);
  *--first = ':';
  do {
    *--first = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  *--first = '\n';
  const std::string_view start(first, static_cast<std::size_t>(std::end(digits) - first));
  char line[160];
  if (start.size() + subject.size() > sizeof line)
    return file.WriteString(start) && file.WriteString(subject);
  std::memcpy(line, start.data(), start.size());
  std::memcpy(line + start.size(), subject.data(), subject.size());
  return file.WriteString(std::string_view(line, start.size() + subject.size()));
}

bool QrWriteGroupEnd(os::TextFile& file) { return file.WriteString("\n"); }

bool QrWriteReducedSummary(os::TextFile& file, const QrGroupSummaryList& list) {
  // The newsgroups' database files are all on the disk, or reported, when this returns.
  QrRewriteBatch rewrites;
  // Each newsgroup's database is read afresh while the one before it is written.
  QrThreadDatabaseLoader reads;
  // Destroyed on every way out, so the marks recorded so far are written.
  std::unique_ptr<QrThreadDatabase> marks;
  for (auto group = list.begin(); group != list.end(); ++group) {
    if (marks == nullptr) marks = std::make_unique<QrThreadDatabase>((*group)->name, &reads);
    std::unique_ptr<QrThreadDatabase> next_marks;
    const auto next = std::next(group);
    // A file is read ahead only when it is not the one this newsgroup is about to rewrite.
    if (next != list.end() && QrThreadDatabase::FileNameFor((*next)->name) != marks->fileName)
      next_marks = std::make_unique<QrThreadDatabase>((*next)->name, &reads);
    if (!WriteGroup(file, **group, *marks)) return false;
    marks = std::move(next_marks);
  }
  return true;
}
