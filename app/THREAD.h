// Threads: a newsgroup's articles grouped by normalized subject, kept in subject order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "app/SUBJIDX.h"

// Article numbers are kept at 64 bits, so every number a summary can carry (up to
// 18446744073709551615) is written back as it was read.
using QrArticleNumber = std::uint64_t;

struct QrThread {
  enum Status : std::uint8_t { New = 0, PreviouslyRead = 1, Skipped = 2 };

  // The message count, a tab and the subject, with "Re: " before it for a thread of replies.
  std::string LineText() const;

  std::vector<QrArticleNumber> articles;
  std::string subject;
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

// The threads of one newsgroup, enumerated by index in ascending subject order. New subjects
// are found through a hash index and the order is settled when the list is next read, so
// adding an article costs O(1) however many threads the newsgroup has.
class QrThreadList {
 public:
  QrThreadList() = default;
  QrThreadList(const QrThreadList&) = delete;
  QrThreadList& operator=(const QrThreadList&) = delete;

  // Adds one article; returns the thread created for it, or null when it joined a thread.
  QrThread* Add(QrArticleNumber number, std::string_view subject);

  std::size_t GetSize() const { return threads_.size(); }
  // The thread at `index` in subject order.
  QrThread* GetAt(std::size_t index) const;

 private:
  QrThread* Find(std::string_view subject, std::uint32_t hash);
  QrThread* Create(std::string_view subject, std::uint32_t hash, QrArticleNumber number);
  void SortIfNeeded() const;

  std::deque<QrThread> threads_;  // in order of creation; a deque keeps their addresses
  QrSubjectIndex index_;          // positions in threads_
  mutable std::vector<QrThread*> sorted_;
  mutable bool sorted_valid_ = true;
};
