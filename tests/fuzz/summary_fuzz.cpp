// Fuzzes the summary reader: any file reads without harm into consistent group summaries, and
// what is written from them reads back as the same articles.
#include <tuple>
#include <vector>

#include "app/SUMMFILE.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using Article = std::tuple<std::string, QrArticleNumber, std::string>;

std::vector<Article> CheckedArticles(const QrGroupSummaryList& list) {
  std::vector<Article> articles;
  for (const QrGroupSummary* group : list) {
    const QrThreadList& threads = *group->threads;
    FUZZ_CHECK(group->threadCount == static_cast<std::int32_t>(threads.GetSize()));
    std::int32_t messages = 0;
    for (std::size_t i = 0; i < threads.GetSize(); ++i) {
      const QrThread& thread = *threads.GetAt(i);
      FUZZ_CHECK(!thread.articles.empty());
      if (i > 0) FUZZ_CHECK(QrCompareSubjects(threads.GetAt(i - 1)->subject, thread.subject) < 0);
      messages += static_cast<std::int32_t>(thread.articles.size());
      for (QrArticleNumber number : thread.articles)
        articles.emplace_back(group->name, number, thread.subject);
    }
    FUZZ_CHECK(group->messageCount == messages);
  }
  return articles;
}

std::vector<Article> ReadArticles(const std::string& path, QrGroupSummaryList& list) {
  os::TextFile file;
  FUZZ_CHECK(file.Open(path, os::File::Mode::kRead));
  FUZZ_CHECK(QrReadSummary(file, list, nullptr, nullptr));
  return CheckedArticles(list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& dir = fuzz::ThreadDirectory();
  QrThreadDatabaseIndex::Instance().Reset();
  const std::string input = os::JoinPath(dir, "input");
  const std::string output = os::JoinPath(dir, "output");
  fuzz::WriteInput(input, data, size);

  QrGroupSummaryList list;
  const std::vector<Article> read = ReadArticles(input, list);
  {
    os::TextFile file;
    FUZZ_CHECK(file.Open(output, os::File::Mode::kCreate));
    FUZZ_CHECK(QrWriteReducedSummary(file, list));
    FUZZ_CHECK(file.Close());
  }
  list.DeleteAll();
  // Names and subjects that hold a line break or are cut by the reader's pieces cannot come
  // back the same; only a summary of short plain lines must.
  bool plain = true;
  for (const auto& [name, number, subject] : read)
    if (name.size() + 4 > kSummaryLinePiece ||
        std::to_string(number).size() + 1 + subject.size() > kSummaryLinePiece ||
        name.find('\r') != std::string::npos || subject.find('\r') != std::string::npos)
      plain = false;
  QrGroupSummaryList again;
  const std::vector<Article> reread = ReadArticles(output, again);
  if (plain) FUZZ_CHECK(reread == read);
  again.DeleteAll();
  QrThreadDatabaseIndex::Instance().Reset();
  QrLog::Instance().DiscardEntries();
  return 0;
}
