// Threads: a newsgroup's articles grouped by normalized subject, kept in subject order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/ARENA.h"
#include "app/SUBJIDX.h"

// Article numbers are kept at 64 bits, so every number a summary can carry (up to
// 18446744073709551615) is written back as it was read.
using QrArticleNumber = std::uint64_t;

// A thread's article numbers in the order they were added, kept by its thread list.
class QrArticleNumbers {
 public:
  using value_type = QrArticleNumber;
  using iterator = const QrArticleNumber*;
  using const_iterator = const QrArticleNumber*;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  iterator begin() const { return numbers_; }
  iterator end() const { return numbers_ + size_; }
  QrArticleNumber operator[](std::size_t index) const { return numbers_[index]; }

  friend bool operator==(const QrArticleNumbers& numbers,
                         const std::vector<QrArticleNumber>& wanted) {
    return std::vector<QrArticleNumber>(numbers.begin(), numbers.end()) == wanted;
  }

 private:
  friend class QrThreadList;
  QrArticleNumber* numbers_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
};

struct QrThread {
  enum Status : std::uint8_t { New = 0, PreviouslyRead = 1, Skipped = 2 };

  // The message count, a tab and the subject, with "Re: " before it for a thread of replies.
  std::string LineText() const;
  // The same into `line`, whose room is used again.
  void WriteLineText(std::string& line) const;

  QrArticleNumbers articles;
  QrSubjectText subject;
  std::uint32_t subjectHash = 0;  // QrHashFolded(subject), by which databases find it too
  std::uint8_t status = New;
  bool selected = false;
  bool replyOnly = true;
  bool notListed = false;
};

// Orders subjects byte by byte with A to Z folded to a to z; negative, 0 or positive.
int QrCompareSubjects(std::string_view a, std::string_view b);

// The subject with leading spaces, any number of "RE:" prefixes (any case, each with the
// spaces after it) and trailing spaces removed. `was_reply` says whether a prefix was removed.
std::string_view QrNormalizeSubject(std::string_view subject, bool& was_reply);

// An article's subject made ready for QrThreadList::Add: normalized (a view into the text it
// was made from) and hashed. Making it touches no thread list, so a reader can make it ahead.
struct QrPreparedSubject {
  std::string_view normalized;
  std::uint32_t hash = 0;
  bool wasReply = false;
};
QrPreparedSubject QrPrepareSubject(std::string_view subject);

// The threads of one newsgroup, enumerated by index in ascending subject order. New subjects
// are found through a hash index and the order is settled when the list is next read, so
// adding an article costs O(1) however many threads the newsgroup has. The threads, their
// subjects and their article numbers live in the list's arena and go with it.
class QrThreadList {
 public:
  QrThreadList() = default;
  QrThreadList(const QrThreadList&) = delete;
  QrThreadList& operator=(const QrThreadList&) = delete;

  // Adds one article; returns the thread created for it, or null when it joined a thread.
  QrThread* Add(QrArticleNumber number, std::string_view subject);
  QrThread* Add(QrArticleNumber number, const QrPreparedSubject& subject);

  // Hints that an article whose subject hashes to `hash` comes soon: the index slot where its
  // search starts, or the thread that slot names, is brought into the cache. Nothing else
  // changes.
  void PrefetchSlot(std::uint32_t hash) const { index_.PrefetchSlot(hash); }
  void PrefetchThread(std::uint32_t hash) const {
    if (const QrThread* thread = index_.PeekSlot(hash)) __builtin_prefetch(thread);
  }

  // Settles the subject order now rather than when the threads are next read.
  void Sort() const { SortIfNeeded(); }

  std::size_t GetSize() const { return order_.size(); }
  // The thread at `index` in subject order.
  QrThread* GetAt(std::size_t index) const;

 private:
  QrThread* Find(std::string_view subject, std::uint32_t hash) const;
  QrThread* Create(std::string_view subject, std::uint32_t hash, QrArticleNumber number);
  void Append(QrThread& thread, QrArticleNumber number);
  QrArticleNumber* TakeNumbers(std::uint32_t capacity);
  void GiveBackNumbers(QrArticleNumber* numbers, std::uint32_t capacity);
  void SortIfNeeded() const;

  // A thread with the folded first bytes of its subject, taken when the subject is at hand so
  // that sorting seldom has to follow the pointer.
  struct SortEntry {
    std::uint64_t key;
    QrThread* thread;
  };

  QrArena arena_;
  QrHashTable<QrThread*> index_;          // every thread, by the hash of its folded subject
  mutable std::vector<SortEntry> order_;  // every thread; in subject order while sorted_valid_
  // Buffers of numbers a growing thread left behind, by capacity (4 << slot), each holding
  // the next free one in its first number.
  std::vector<QrArticleNumber*> spare_numbers_;
  mutable bool sorted_valid_ = true;
};
