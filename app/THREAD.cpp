// Subject threading: normalization, the folded comparison and the thread list.
#include "app/THREAD.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "app/SUBJDEC.h"
#include "app/THRDSET.h"
#include "framework/ASSERT.h"

// Threads live in an arena, which never runs destructors.
static_assert(std::is_trivially_destructible_v<QrThread>);

namespace {

// Most threads have a few articles: their numbers sit right after the thread's subject.
constexpr std::uint32_t kInlineNumbers = 4;

inline unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

bool StartsWithReplyPrefix(std::string_view text) {
  return text.size() >= 3 && Fold(text[0]) == 'r' && Fold(text[1]) == 'e' && text[2] == ':';
}

std::string_view SkipSpaces(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  return text.substr(first);
}

// The first eight bytes of a subject, folded, as one number whose order is the order of
// QrCompareSubjects wherever two of them differ: missing bytes count as 0, so a text sorts
// before any longer one it begins.
std::uint64_t SortKey(std::string_view subject) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i)
    key = key << 8 | (i < subject.size() ? Fold(static_cast<unsigned char>(subject[i])) : 0);
  return key;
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
  std::string line;
  WriteLineText(line);
  return line;
}

void QrThread::WriteLineText(std::string& line) const {
  char count[16];
  const char* end =
      std::to_chars(count, count + sizeof count, static_cast<int>(articles.size())).ptr;
  line.assign(count, static_cast<std::size_t>(end - count));
  line += replyOnly ? "\tRe: " : "\t";
  line += subject;
}

void QrThread::WriteShownLineText(std::u16string& line) const {
  char count[16];
  const char* end =
      std::to_chars(count, count + sizeof count, static_cast<int>(articles.size())).ptr;
  line.assign(static_cast<const char*>(count), end);
  line += replyOnly ? u"\tRe: " : u"\t";
  QrAppendDecodedSubject(subject, line);
}

QrPreparedSubject QrPrepareSubject(std::string_view subject) {
  QrPreparedSubject prepared;
  prepared.normalized = QrNormalizeSubject(subject, prepared.wasReply);
  prepared.hash = QrHashFolded(prepared.normalized);
  return prepared;
}

QrThread* QrThreadList::Add(QrArticleNumber number, std::string_view subject) {
  return Add(number, QrPrepareSubject(subject));
}

QrThread* QrThreadList::Add(QrArticleNumber number, const QrPreparedSubject& subject) {
  const std::string_view normalized = subject.normalized;
  const std::uint32_t hash = subject.hash;
  Shard& shard = ShardFor(hash);
  QrThread* created = nullptr;
  QrThread* curr_thread = shard.Find(normalized, hash);
  if (curr_thread != nullptr)
    shard.Append(*curr_thread, number);
  else
    curr_thread = created = shard.Create(normalized, hash, number);
  if (!subject.wasReply) {
    QR_ASSERT(curr_thread != 0);
    curr_thread->replyOnly = false;
  }
  return created;
}

// Every thread goes to the index of the shard its subject now falls to; the threads and their
// numbers stay in the first shard's arena, which is the list's as much as the others are.
void QrThreadList::Split(std::size_t count) {
  QR_PRECONDITION(other_shards_.empty() && count >= 1);
  if (!other_shards_.empty() || count <= 1) return;
  for (std::size_t shard = 1; shard < count; ++shard)
    other_shards_.push_back(std::make_unique<Shard>());
  const QrHashTable<QrThread*> all = std::exchange(first_shard_.index, QrHashTable<QrThread*>());
  all.ForEach([this](QrThread* thread) {
    ShardFor(thread->subjectHash).index.Insert(thread->subjectHash, thread);
  });
}

std::size_t QrThreadList::GetSize() const {
  std::size_t size = order_.size() + first_shard_.created.size();
  for (const auto& shard : other_shards_) size += shard->created.size();
  return size;
}

QrThread* QrThreadList::GetAt(std::size_t index) const {
  SortIfNeeded();
  QR_PRECONDITION(index < order_.size());
  if (index >= order_.size()) return nullptr;
  return order_[index].thread;
}

QrThread* QrThreadList::Shard::Find(std::string_view subject, std::uint32_t hash) const {
  return index.Find(
      hash, [&](const QrThread* thread) { return QrFoldedEqual(thread->subject, subject); });
}

// The thread, its subject and its first numbers are one piece of the arena, in the order a
// lookup reads them, so finding a thread and adding to it touch memory that lies together.
QrThread* QrThreadList::Shard::Create(std::string_view subject, std::uint32_t hash,
                                      QrArticleNumber number) {
  constexpr std::size_t kSubjectAt = sizeof(QrThread);
  const std::size_t numbers_at = (kSubjectAt + subject.size() + 7) / 8 * 8;
  char* piece =
      static_cast<char*>(arena.Allocate(numbers_at + kInlineNumbers * sizeof(QrArticleNumber)));
  QrThread* thread = new (piece) QrThread;
  if (!subject.empty()) std::memcpy(piece + kSubjectAt, subject.data(), subject.size());
  thread->subject = QrSubjectText(std::string_view(piece + kSubjectAt, subject.size()));
  thread->subjectHash = hash;
  thread->articles.numbers_ = reinterpret_cast<QrArticleNumber*>(piece + numbers_at);
  thread->articles.capacity_ = kInlineNumbers;
  thread->articles.numbers_[0] = number;
  thread->articles.size_ = 1;
  thread->selected = threadPreselect != 0;
  index.Insert(hash, thread);
  created.push_back(SortEntry{SortKey(subject), thread});
  return thread;
}

void QrThreadList::Shard::Append(QrThread& thread, QrArticleNumber number) {
  QrArticleNumbers& articles = thread.articles;
  if (articles.size_ == articles.capacity_) {
    QrArticleNumber* grown = TakeNumbers(articles.capacity_ * 2);
    std::memcpy(grown, articles.numbers_, articles.size_ * sizeof(QrArticleNumber));
    if (articles.capacity_ > kInlineNumbers) GiveBackNumbers(articles.numbers_, articles.capacity_);
    articles.numbers_ = grown;
    articles.capacity_ *= 2;
  }
  articles.numbers_[articles.size_++] = number;
}

namespace {

// Which list of spare buffers holds those of `capacity`, a power of two from kInlineNumbers.
std::size_t SpareSlot(std::uint32_t capacity) {
  return static_cast<std::size_t>(std::countr_zero(capacity / kInlineNumbers));
}

}  // namespace

QrArticleNumber* QrThreadList::Shard::TakeNumbers(std::uint32_t capacity) {
  const std::size_t slot = SpareSlot(capacity);
  if (slot < spare_numbers.size() && spare_numbers[slot] != nullptr) {
    QrArticleNumber* numbers = spare_numbers[slot];
    QrArticleNumber* next = nullptr;
    std::memcpy(&next, static_cast<const void*>(numbers), sizeof next);
    spare_numbers[slot] = next;
    return numbers;
  }
  return static_cast<QrArticleNumber*>(arena.Allocate(capacity * sizeof(QrArticleNumber)));
}

void QrThreadList::Shard::GiveBackNumbers(QrArticleNumber* numbers, std::uint32_t capacity) {
  const std::size_t slot = SpareSlot(capacity);
  if (slot >= spare_numbers.size()) spare_numbers.resize(slot + 1, nullptr);
  QrArticleNumber* const next = spare_numbers[slot];
  std::memcpy(static_cast<void*>(numbers), &next, sizeof next);
  spare_numbers[slot] = numbers;
}

// Subjects in the list never compare equal, so sorting gives exactly the order that inserting
// each new thread before the first greater one would have built, whatever order the threads
// are taken in. They are sorted by a key of their first bytes, which spares following each one
// to its subject for most comparisons.
void QrThreadList::SortIfNeeded() const {
  const std::size_t settled = order_.size();
  const std::size_t size = GetSize();
  if (size == settled) return;  // every thread is in order_, which is sorted
  if (settled == 0 && first_shard_.created.size() == size) {
    order_.swap(first_shard_.created);  // the usual case: one shard, sorted for the first time
  } else {
    order_.reserve(size);
    ForEachShard([this](Shard& shard) {
      order_.insert(order_.end(), shard.created.begin(), shard.created.end());
      std::vector<SortEntry>().swap(shard.created);
    });
  }
  std::sort(order_.begin(), order_.end(), [](const SortEntry& a, const SortEntry& b) {
    if (a.key != b.key) return a.key < b.key;
    return QrCompareSubjects(a.thread->subject, b.thread->subject) < 0;
  });
}
