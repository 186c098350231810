// Measures applying rules to the new threads of a summary of a million articles, against the
// open of the same summary: with one rule, with ten and with fifty, half of them for one
// newsgroup and half for all, whose texts are words of the subjects (so that some match) or not
// (so that every new thread is tried against every rule).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/RULEAPPL.h"
#include "app/SUMMFILE.h"
#include "app/THRDDB.h"
#include "app/THRDSET.h"
#include "framework/QRLOG.h"
#include "platform/os/dirs.h"
#include "tests/bench/summary_gen.h"
#include "tests/bench/timing.h"

namespace {

using bench::Median;
using bench::Seconds;

constexpr int kRuns = 5;
constexpr std::size_t kArticles = 1000000;

void Open(const std::string& path, QrGroupSummaryList& list) {
  QrThreadDatabaseIndex::Instance().Reset();
  os::TextFile file;
  if (!file.Open(path, os::File::Mode::kRead) || !QrReadSummary(file, list, nullptr, nullptr))
    std::fprintf(stderr, "reading %s failed\n", path.c_str());
}

// `count` rules: every other one for all newsgroups, the rest each for one; every fourth text
// a word the subjects use, the others words they never hold.
QrRuleFile MakeRules(std::size_t count) {
  const char* const kFound[] = {"compile", "server", "error", "linux"};
  std::string text = "# action\tnewsgroup\tcase\tdays\tlast match\ttext\n";
  for (std::size_t i = 0; i < count; ++i) {
    text += i % 3 == 0 ? "skip\t" : "select\t";
    text += i % 2 == 0 ? "*" : "comp.bench.group" + std::to_string(i);
    text += i % 5 == 0 ? "\tcase\t0\t-\t" : "\tany\t0\t-\t";
    text += i % 4 == 0 ? std::string(kFound[(i / 4) % 4]) : "absent" + std::to_string(i);
    text += '\n';
  }
  return QrRuleFile::Parse(text);
}

// Threads back to how the open left them, for the next run of the rules.
struct Classification {
  QrThread* thread;
  std::uint8_t status;
  bool selected;
};

std::vector<Classification> Keep(const QrGroupSummaryList& list) {
  std::vector<Classification> kept;
  for (const QrGroupSummary* group : list)
    group->threads->ForEach([&](QrThread& thread) {
      kept.push_back({&thread, thread.status, thread.selected});
    });
  return kept;
}

void PutBack(const std::vector<Classification>& kept) {
  for (const Classification& c : kept) {
    c.thread->status = c.status;
    c.thread->selected = c.selected;
  }
}

}  // namespace

int main() {
  std::string temp;
  os::GetTempDir(temp);
  const std::string dir = os::JoinPath(temp, "nimbrel-rules-bench-" + std::to_string(::getpid()));
  os::CreateDir(dir);
  threadDirectory = dir;
  threadExpiration = 7;
  const std::string summary = os::JoinPath(dir, "summary");
  const bench::GeneratedSummary generated = bench::GenerateSummary(summary, dir, kArticles);

  std::vector<double> open;
  QrGroupSummaryList list;
  for (int i = 0; i < kRuns; ++i) {
    list.DeleteAll();
    open.push_back(Seconds([&] { Open(summary, list); }));
  }
  const std::vector<Classification> kept = Keep(list);
  const double open_seconds = Median(open);
  std::printf("open_ms_1e6=%.2f\n", open_seconds * 1e3);
  for (std::size_t count : {1u, 10u, 50u}) {
    const QrRuleFile rules = MakeRules(count);
    std::vector<double> apply;
    QrRuleOutcome outcome;
    for (int i = 0; i < kRuns; ++i) {
      PutBack(kept);
      apply.push_back(Seconds([&] { outcome = QrApplyRules(rules, list); }));
    }
    const double apply_seconds = Median(apply);
    std::fprintf(stderr, "%zu rules: %zu selected, %zu skipped of %zu threads\n", count,
                 outcome.selected, outcome.skipped, generated.threads);
    std::printf("rules_%zu_apply_ms_1e6=%.2f\n", count, apply_seconds * 1e3);
    std::printf("rules_%zu_apply_ratio_1e6=%.3f\n", count, apply_seconds / open_seconds);
  }
  list.DeleteAll();
  QrThreadDatabaseIndex::Instance().Reset();
  QrLog::Instance().DiscardEntries();
  for (const char* name : {"summary", "Index.TDB"}) os::RemoveFile(os::JoinPath(dir, name));
  for (std::size_t group = 1; group <= generated.newsgroups; ++group) {
    char name[32];
    std::snprintf(name, sizeof name, "%08zu.TDB", group);
    os::RemoveFile(os::JoinPath(dir, name));
  }
  os::RemoveDir(dir);
  return 0;
}
