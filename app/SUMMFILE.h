// The summary text file, read into group summaries and written back, and the group summaries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/THRDDB.h"
#include "app/THREAD.h"
#include "framework/QRLOG.h"
#include "platform/object.h"
#include "platform/os/file.h"

class QrSummaryGroupDoc;

// One newsgroup of one summary: its threads, classified against its thread database.
class QrGroupSummary {
 public:
  // With a loader, the database is read beside the caller, and the threads created meanwhile
  // are classified by FinishReading.
  QrGroupSummary(const std::string& group_name, QrSummaryGroupDoc* owner,
                 QrThreadDatabaseLoader* loader = nullptr);
  QrGroupSummary(const QrGroupSummary&) = delete;
  QrGroupSummary& operator=(const QrGroupSummary&) = delete;
  ~QrGroupSummary();

  // Counts the article, threads it, and classifies the thread it creates, if any.
  void AddArticle(QrArticleNumber number, std::string_view subject);
  void AddArticle(QrArticleNumber number, const QrPreparedSubject& subject);
  // Waits for the database and classifies the threads that were waiting for it.
  void FinishReading();
  // For articles threaded elsewhere, and counted: counts the threads, waits for the database
  // and classifies every thread.
  void FinishThreading();

  std::string name;
  std::unique_ptr<QrThreadList> threads;
  QrSummaryGroupDoc* document;
  std::unique_ptr<QrThreadDatabase> database;
  std::int32_t messageCount = 0;
  std::int32_t threadCount = 0;
  bool viewed = false;
  bool threadWindowOpen = false;

 private:
  void Classify(QrThread& thread) const;

  std::vector<QrThread*> unclassified_;  // created while the database was being read
};

// The group summaries of one summary in file order. It holds them; their owner deletes them.
class QrGroupSummaryList : public CObject, public virtual QrTrackedObject {
  WIN_DECLARE_CLASS(QrGroupSummaryList);

 public:
  QrGroupSummaryList();
  QrGroupSummaryList(const QrGroupSummaryList&) = delete;
  QrGroupSummaryList& operator=(const QrGroupSummaryList&) = delete;

  void AddTail(QrGroupSummary* group_summary) { items_.push_back(group_summary); }
  std::size_t GetCount() const { return items_.size(); }
  QrGroupSummary* GetAt(std::size_t index) const { return items_[index]; }
  // Deletes every group summary held, in list order, and empties the list.
  void DeleteAll();

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<QrGroupSummary*> items_;
};

// Told of each newsgroup as its header starts a group summary (a progress window shows it).
class QrSummaryReadCallback {
 public:
  virtual void GroupStarted(const std::string& name) = 0;

 protected:
  ~QrSummaryReadCallback() = default;
};

// The longest piece of a line that the reader takes as one line.
constexpr std::size_t kSummaryLinePiece = 131;

// How a large summary is threaded: by `workers` workers beside the reading (none threads it on
// the caller's thread) once the file has `smallestBytes` or more; a smaller one is threaded as
// fast on the caller's thread, with less memory. The workers are as many as the processors
// leave beside the caller, the reader and the database loader, at most four. Tests set them.
struct QrSummaryThreading {
  std::size_t workers;
  std::uint64_t smallestBytes;
};
extern QrSummaryThreading summaryThreading;

// Reads the rest of `file` into `list`, creating group summaries owned by `document`.
// Returns false on a read error (file.error() says which); what was read so far stays.
bool QrReadSummary(os::TextFile& file, QrGroupSummaryList& list, QrSummaryGroupDoc* document,
                   QrSummaryReadCallback* callback);
// A group header ("*** " and the name) among the pieces of a line, without its line feed.
bool QrIsGroupHeader(std::string_view piece, std::string_view& name);
// An article line: digits, then ":", then the subject. More digits than 64 bits hold give
// 18446744073709551615.
bool QrParseArticleLine(std::string_view piece, QrArticleNumber& number, std::string_view& subject);

// The three pieces of a written summary; each returns false on a write error.
bool QrWriteGroupStart(os::TextFile& file, const std::string& name);
bool QrWriteArticle(os::TextFile& file, QrArticleNumber number, std::string_view subject);
bool QrWriteGroupEnd(os::TextFile& file);

// Writes the reduced summary of `list`: for a viewed newsgroup the articles of the selected and
// the unlisted threads, recording every listed thread as read or skipped in the newsgroup's
// thread database; for any other newsgroup every article. False on a write error.
bool QrWriteReducedSummary(os::TextFile& file, const QrGroupSummaryList& list);
