// Subject threading: normalization, the folded comparison and the thread list.
#include "app/THREAD.h"

#include <algorithm>

#include "app/THRDSET.h"
#include "framework/ASSERT.h"

namespace {

inline unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

bool StartsWithReplyPrefix(std::string_view text) {
  return text.size() >= 3 && Fold(text[0]) == 'r' && Fold(text[1]) == 'e' && text[2] == ':';
}

std::string_view SkipSpaces(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  return text.substr(first);
}

}  // namespace

int QrCompareSubjects(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char x = Fold(static_cast<unsigned char>(a[i]));
    const unsigned char y = Fold(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string_view QrNormalizeSubject(std::string_view subject, bool& was_reply) {
  was_reply = false;
  std::string_view rest = SkipSpaces(subject);
  while (StartsWithReplyPrefix(rest)) {
    rest = SkipSpaces(rest.substr(3));
    was_reply = true;
  }
  std::size_t end = rest.size();
  while (end > 0 && rest[end - 1] == ' ') --end;
  return rest.substr(0, end);
}

std::string QrThread::LineText() const {
  const std::string count = std::to_string(static_cast<int>(articles.size()));
  return count + (replyOnly ? "\tRe: " : "\t") + subject;
}

QrThread* QrThreadList::Add(QrArticleNumber number, std::string_view subject) {
  bool was_reply = false;
  const std::string_view normalized = QrNormalizeSubject(subject, was_reply);
  const std::uint32_t hash = QrHashFolded(normalized);
  QrThread* created = nullptr;
  QrThread* curr_thread = Find(normalized, hash);
  if (curr_thread != nullptr)
    curr_thread->articles.push_back(number);
  else
    curr_thread = created = Create(normalized, hash, number);
  if (!was_reply) {
    QR_ASSERT(curr_thread != 0);
    curr_thread->replyOnly = false;
  }
  return created;
}

QrThread* QrThreadList::GetAt(std::size_t index) const {
  QR_PRECONDITION(index < threads_.size());
  if (index >= threads_.size()) return nullptr;
  SortIfNeeded();
  return sorted_[index];
}

QrThread* QrThreadList::Find(std::string_view subject, std::uint32_t hash) {
  const std::uint32_t at = index_.Find(hash, [&](std::uint32_t position) {
    return QrFoldedEqual(threads_[position].subject, subject);
  });
  return at == QrSubjectIndex::kNotFound ? nullptr : &threads_[at];
}

QrThread* QrThreadList::Create(std::string_view subject, std::uint32_t hash,
                               QrArticleNumber number) {
  QrThread& thread = threads_.emplace_back();
  thread.subject.assign(subject);
  thread.articles.reserve(4);  // most threads grow to a few articles; fewer reallocations
  thread.articles.push_back(number);
  thread.selected = threadPreselect != 0;
  index_.Insert(hash, static_cast<std::uint32_t>(threads_.size() - 1));
  sorted_valid_ = false;
  return &thread;
}

// Subjects in the list never compare equal, so sorting gives exactly the order that inserting
// each new thread before the first greater one would have built.
void QrThreadList::SortIfNeeded() const {
  if (sorted_valid_) return;
  sorted_.clear();
  sorted_.reserve(threads_.size());
  // The list hands out its threads for changing, as its owner's array would.
  for (const QrThread& thread : threads_) sorted_.push_back(const_cast<QrThread*>(&thread));
  std::sort(sorted_.begin(), sorted_.end(), [](const QrThread* a, const QrThread* b) {
    return QrCompareSubjects(a->subject, b->subject) < 0;
  });
  sorted_valid_ = true;
}
