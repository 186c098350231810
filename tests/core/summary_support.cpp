// Describing a read summary for tests that compare two readings.
#include "tests/core/summary_support.h"

namespace test {

// Turns a summary into text so that two readings compare as strings: a line with each newsgroup's
// name and counts, then one per thread, where + or - after the status tells whether it is
// selected, before its article numbers.
std::string Describe(const QrGroupSummaryList& list) {
  std::string text;
  for (const QrGroupSummary* group : list) {
    text += group->name + " " + std::to_string(group->messageCount) + " " +
            std::to_string(group->threadCount) + "\n";
    for (std::size_t i = 0; i < group->threads->GetSize(); ++i) {
      const QrThread& thread = *group->threads->GetAt(i);
      text +=
          thread.LineText() + " " + std::to_string(thread.status) + (thread.selected ? "+" : "-");
      for (QrArticleNumber number : thread.articles) text += " " + std::to_string(number);
      text += "\n";
    }
  }
  return text;
}

}  // namespace test
