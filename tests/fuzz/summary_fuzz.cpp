// Fuzzes the summary reader: any file reads without harm into consistent group summaries, and
// what is written from them reads back as the same newsgroups and articles. The files are in
// memory, and the thread databases inert (their files have targets of their own).
#include <algorithm>
#include <vector>

#include "app/SUMMFILE.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool FitsOneLine(std::size_t length, std::string_view text) {
  return length <= kSummaryLinePiece && text.find('\r') == std::string_view::npos;
}

// Checks what the reader promises of each group summary. Returns whether every name and
// subject can come back the same from a written summary: one that holds a CR or that the
// reader's pieces cut cannot.
bool CheckGroups(const QrGroupSummaryList& list) {
  bool plain = true;
  for (const QrGroupSummary* group : list) {
    plain = plain && FitsOneLine(group->name.size() + 4, group->name);
    const QrThreadList& threads = *group->threads;
    FUZZ_CHECK(group->threadCount == static_cast<std::int32_t>(threads.GetSize()));
    std::int32_t messages = 0;
    for (std::size_t i = 0; i < threads.GetSize(); ++i) {
      const QrThread& thread = *threads.GetAt(i);
      FUZZ_CHECK(!thread.articles.empty());
      if (i > 0) FUZZ_CHECK(QrCompareSubjects(threads.GetAt(i - 1)->subject, thread.subject) < 0);
      messages += static_cast<std::int32_t>(thread.articles.size());
      for (QrArticleNumber number : thread.articles)
        plain = plain && FitsOneLine(std::to_string(number).size() + 1 + thread.subject.size(),
                                     thread.subject);
    }
    FUZZ_CHECK(group->messageCount == messages);
  }
  return plain;
}

void Read(std::string_view bytes, QrGroupSummaryList& list) {
  os::TextFile file;
  file.OpenMemoryForReading(bytes);
  FUZZ_CHECK(QrReadSummary(file, list, nullptr, nullptr));
}

bool SameThreads(const QrThreadList& a, const QrThreadList& b) {
  if (a.GetSize() != b.GetSize()) return false;
  for (std::size_t i = 0; i < a.GetSize(); ++i) {
    const QrArticleNumbers& articles = a.GetAt(i)->articles;
    const QrArticleNumbers& again = b.GetAt(i)->articles;
    if (a.GetAt(i)->subject != b.GetAt(i)->subject ||
        !std::equal(articles.begin(), articles.end(), again.begin(), again.end()))
      return false;
  }
  return true;
}

bool SameGroups(const QrGroupSummaryList& a, const QrGroupSummaryList& b) {
  if (a.GetCount() != b.GetCount()) return false;
  for (std::size_t i = 0; i < a.GetCount(); ++i)
    if (a.GetAt(i)->name != b.GetAt(i)->name ||
        !SameThreads(*a.GetAt(i)->threads, *b.GetAt(i)->threads))
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TrapBoxes();
  fuzz::KeepThreadIndexInert();
  QrGroupSummaryList list;
  Read(fuzz::Bytes(data, size), list);
  const bool plain = CheckGroups(list);
  std::string output;
  {
    os::TextFile file;
    file.OpenMemoryForWriting(output);
    FUZZ_CHECK(QrWriteReducedSummary(file, list));
    FUZZ_CHECK(file.Close());
  }
  QrGroupSummaryList again;
  Read(output, again);
  CheckGroups(again);
  if (plain) FUZZ_CHECK(SameGroups(list, again));
  list.DeleteAll();
  again.DeleteAll();
  QrLog::Instance().DiscardEntries();
  return 0;
}
