// The group summaries: threading a newsgroup's articles and classifying its threads.
#include "app/GRPSUMM.h"

// Counts and threads a newsgroup's articles, and gives each new thread the status that its subject
// has in the thread database. While that database is still being read, new threads wait in
// `unclassified_`, and FinishReading has to run before their status means anything.
// FinishThreading serves articles threaded elsewhere and classifies the whole list.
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
  // The swap also gives back the vector's memory, which clear() would keep.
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
  // A new thread keeps its selection as it is; a known one is selected only when it was previously
  // read.
  if (status != QrThread::New) thread.selected = status == QrThread::PreviouslyRead;
}

WIN_DEFINE_CLASS(QrGroupSummaryList, CObject)

QrGroupSummaryList::QrGroupSummaryList() : QrTrackedObject(WIN_RUNTIME_CLASS(QrGroupSummaryList)) {}

void QrGroupSummaryList::DeleteAll() {
  for (QrGroupSummary* group_summary : items_) delete group_summary;
  items_.clear();
}
