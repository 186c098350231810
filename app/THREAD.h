// Threads: a newsgroup's articles grouped by normalized subject, kept in subject order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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
  // The line text as a pane shows it: the same with the subject decoded (app/SUBJDEC.h).
  void WriteShownLineText(std::u16string& line) const;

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
// subjects and their article numbers live in the list's arenas and go with it.
//
// A large list can be split into shards by the hash of the subject: each has its own index
// and arena, so articles whose subjects fall to different shards may be added at the same
// time from different threads. Nothing else may be called meanwhile.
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
  void PrefetchSlot(std::uint32_t hash) const { ShardFor(hash).index.PrefetchSlot(hash); }
  void PrefetchThread(std::uint32_t hash) const {
    if (const QrThread* thread = ShardFor(hash).index.PeekSlot(hash)) __builtin_prefetch(thread);
  }

  // Splits the threads, and those still to come, among `count` shards; once only, while the
  // list has one. The threads already made stay where they are.
  void Split(std::size_t count);
  std::size_t ShardCount() const { return 1 + other_shards_.size(); }
  // The shard, from 0 to ShardCount() - 1, that a subject hashing to `hash` falls to.
  std::size_t ShardOf(std::uint32_t hash) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * ShardCount()) >> 32);
  }

  // Settles the subject order now rather than when the threads are next read.
  void Sort() const { SortIfNeeded(); }

  std::size_t GetSize() const;
  // The thread at `index` in subject order.
  QrThread* GetAt(std::size_t index) const;
  // Calls `visit(thread)` for every thread, in no particular order, without settling the order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const SortEntry& entry : order_) visit(*entry.thread);
    ForEachShard([&](const Shard& shard) {
      for (const SortEntry& entry : shard.created) visit(*entry.thread);
    });
  }

 private:
  // A thread with the folded first bytes of its subject, taken when the subject is at hand so
  // that sorting seldom has to follow the pointer.
  struct SortEntry {
    std::uint64_t key;
    QrThread* thread;
  };

  // What adding to one shard touches, on cache lines of its own: threads adding to two
  // shards never write to a line that the other reads.
  struct alignas(64) Shard {
    QrThread* Find(std::string_view subject, std::uint32_t hash) const;
    QrThread* Create(std::string_view subject, std::uint32_t hash, QrArticleNumber number);
    void Append(QrThread& thread, QrArticleNumber number);
    QrArticleNumber* TakeNumbers(std::uint32_t capacity);
    void GiveBackNumbers(QrArticleNumber* numbers, std::uint32_t capacity);

    QrArena arena;
    QrHashTable<QrThread*> index;    // the shard's threads, by the hash of their folded subject
    std::vector<SortEntry> created;  // threads made since the order was last settled
    // Buffers of numbers a growing thread left behind, by capacity (4 << slot), each holding
    // the next free one in its first number.
    std::vector<QrArticleNumber*> spare_numbers;
  };

  // The shard's state is the list's own, which a const list changes only by settling the order.
  Shard& ShardAt(std::size_t shard) const {
    return shard == 0 ? first_shard_ : *other_shards_[shard - 1];
  }
  Shard& ShardFor(std::uint32_t hash) const {
    return other_shards_.empty() ? first_shard_ : ShardAt(ShardOf(hash));
  }
  template <typename Visit>
  void ForEachShard(Visit visit) const {
    for (std::size_t shard = 0; shard < ShardCount(); ++shard) visit(ShardAt(shard));
  }
  void SortIfNeeded() const;

  mutable Shard first_shard_;
  std::vector<std::unique_ptr<Shard>> other_shards_;
  // In subject order: every thread but those created since the order was last settled.
  mutable std::vector<SortEntry> order_;
};
