// The group summaries: one newsgroup of a summary, its threads classified against its thread
// database, and the list of them in file order.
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
