// Measures reading, threading and classifying a summary, and writing the reduced summary with
// the marks of every thread, against a bare line-by-line read of the same file.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include <unistd.h>

#include "app/SUMMFILE.h"
#include "app/THRDDB.h"
#include "app/THRDSET.h"
#include "framework/QRLOG.h"
#include "platform/os/dirs.h"
#include "tests/bench/alloc_count.h"
#include "tests/bench/summary_gen.h"

namespace {

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of several runs, repeated until they took at least `budget` seconds together.
// `work` returns the seconds of the part that counts.
double BestOf(const std::function<double()>& work, double budget = 0.5, int at_least = 3) {
  double best = 1e30, total = 0;
  for (int run = 0; run < at_least || total < budget; ++run) {
    const double took = work();
    best = std::min(best, took);
    total += took;
  }
  return best;
}

// The baseline: the C library reading the same file line by line into a fixed buffer.
std::size_t BareRead(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  char line[132];
  std::size_t lines = 0;
  while (std::fgets(line, sizeof line, file) != nullptr) ++lines;
  std::fclose(file);
  return lines;
}

// The same through the program's text file, in the summary reader's pieces, nothing more.
std::size_t TextFileRead(const std::string& path) {
  os::TextFile file;
  file.Open(path, os::File::Mode::kRead);
  std::string piece;
  std::size_t pieces = 0;
  while (file.ReadString(piece, kSummaryLinePiece)) ++pieces;
  return pieces;
}

void Open(const std::string& path, QrGroupSummaryList& list) {
  QrThreadDatabaseIndex::Instance().Reset();
  os::TextFile file;
  if (!file.Open(path, os::File::Mode::kRead) || !QrReadSummary(file, list, nullptr, nullptr))
    std::fprintf(stderr, "reading %s failed\n", path.c_str());
}

// Every newsgroup counts as viewed, with its threads selected as the database left them.
void Save(const std::string& path, const QrGroupSummaryList& list) {
  for (QrGroupSummary* group : list) group->viewed = true;
  os::TextFile file;
  if (!file.Open(path, os::File::Mode::kCreate) || !QrWriteReducedSummary(file, list) ||
      !file.Close())
    std::fprintf(stderr, "writing %s failed\n", path.c_str());
}

struct Figures {
  double bare = 0, text_read = 0, open = 0, save = 0, databases = 0;
  std::size_t articles = 0, file_bytes = 0, peak_bytes = 0;
};

Figures Measure(const std::string& dir, std::size_t articles) {
  const std::string summary = os::JoinPath(dir, "summary");
  const std::string reduced = os::JoinPath(dir, "reduced");
  const bench::GeneratedSummary generated = bench::GenerateSummary(summary, dir, articles);
  Figures figures;
  figures.articles = generated.articles;
  figures.file_bytes = generated.file_bytes;
  std::size_t lines = 0;
  figures.bare = BestOf([&] { return Seconds([&] { lines += BareRead(summary); }); });
  figures.text_read = BestOf([&] { return Seconds([&] { lines += TextFileRead(summary); }); });

  figures.open = BestOf([&] {
    QrGroupSummaryList list;
    const double took = Seconds([&] { Open(summary, list); });
    list.DeleteAll();
    QrLog::Instance().DiscardEntries();
    return took;
  });
  // What reading the newsgroups' databases alone takes, within the open.
  figures.databases = BestOf([&] {
    QrThreadDatabaseIndex::Instance().Reset();
    const double took = Seconds([&] {
      for (std::size_t group = 0; group < generated.newsgroups; ++group)
        QrThreadDatabase database("comp.bench.group" + std::to_string(group));
    });
    QrLog::Instance().DiscardEntries();
    return took;
  });
  QrGroupSummaryList list;
  const std::size_t before = bench::HeapInUse();
  bench::ResetHeapPeak();
  Open(summary, list);
  figures.save = BestOf([&] {
    const double took = Seconds([&] { Save(reduced, list); });
    QrLog::Instance().DiscardEntries();
    return took;
  });
  figures.peak_bytes = bench::HeapPeak() - before;
  list.DeleteAll();
  QrThreadDatabaseIndex::Instance().Reset();
  QrLog::Instance().DiscardEntries();
  std::fprintf(
      stderr,
      "%zu articles, %zu threads, %zu in the largest newsgroup, %zu bytes, %zu lines read\n",
      generated.articles, generated.threads, generated.largest_newsgroup_threads,
      generated.file_bytes, lines);
  return figures;
}

void RemoveGenerated(const std::string& dir) {
  for (const char* name : {"summary", "reduced", "Index.TDB"})
    os::RemoveFile(os::JoinPath(dir, name));
  for (int group = 1; group <= 200; ++group) {
    char name[32];
    std::snprintf(name, sizeof name, "%08d.TDB", group);
    os::RemoveFile(os::JoinPath(dir, name));
  }
  os::RemoveDir(dir);
}

}  // namespace

int main() {
  std::string temp;
  os::GetTempDir(temp);
  const std::string dir = os::JoinPath(temp, "nimbrel-bench-" + std::to_string(::getpid()));
  os::CreateDir(dir);
  threadDirectory = dir;
  threadExpiration = 7;

  const struct {
    const char* label;
    std::size_t articles;
  } sizes[] = {{"1e4", 10000}, {"1e5", 100000}, {"1e6", 1000000}};
  double per_article_1e4 = 0, per_article_1e6 = 0;
  Figures largest;
  for (const auto& size : sizes) {
    const Figures f = Measure(dir, size.articles);
    const double per_article_ns = f.open / static_cast<double>(f.articles) * 1e9;
    std::printf("bare_read_ms_%s=%.2f\n", size.label, f.bare * 1e3);
    std::printf("text_file_read_ms_%s=%.2f\n", size.label, f.text_read * 1e3);
    std::printf("open_ms_%s=%.2f\n", size.label, f.open * 1e3);
    std::printf("save_ms_%s=%.2f\n", size.label, f.save * 1e3);
    std::printf("database_read_ms_%s=%.2f\n", size.label, f.databases * 1e3);
    std::printf("open_ratio_%s=%.2f\n", size.label, f.open / f.bare);
    std::printf("save_ratio_%s=%.2f\n", size.label, f.save / f.bare);
    std::printf("open_ns_per_article_%s=%.1f\n", size.label, per_article_ns);
    std::printf("peak_memory_ratio_%s=%.2f\n", size.label,
                static_cast<double>(f.peak_bytes) / static_cast<double>(f.file_bytes));
    if (size.articles == 10000) per_article_1e4 = per_article_ns;
    if (size.articles == 1000000) {
      per_article_1e6 = per_article_ns;
      largest = f;
    }
  }
  std::printf("per_article_growth=%.2f\n", per_article_1e6 / per_article_1e4);
  std::printf("file_bytes_1e6=%zu\n", largest.file_bytes);
  std::printf("peak_memory_bytes_1e6=%zu\n", largest.peak_bytes);
  std::printf("peak_memory_ratio=%.2f\n",
              static_cast<double>(largest.peak_bytes) / static_cast<double>(largest.file_bytes));
  RemoveGenerated(dir);
  return 0;
}
