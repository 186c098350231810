// Measures reading, threading and classifying a summary, and writing the reduced summary with
// the marks of every thread, against a bare line-by-line read of the same file, and the save
// against the floor of its input and output alone. Built for both targets; scripts/bench runs
// it natively and under Wine.
//
// With `--profile open`, `--profile save` or `--profile databases` it runs only that step at a
// million articles, a few times over, for a profiler to watch. With `--save-cpu` it measures
// only the save at a million articles against the bare read (for a temporary directory on a
// RAM disk, where no sync waits).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/SUMMFILE.h"
#include "app/THRDDB.h"
#include "app/THRDSET.h"
#include "framework/QRLOG.h"
#include "platform/os/dirs.h"
#include "tests/bench/alloc_count.h"
#include "tests/bench/save_floor.h"
#include "tests/bench/summary_gen.h"
#include "tests/bench/timing.h"

namespace {

using bench::Median;
using bench::Seconds;

constexpr int kRuns = 5;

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

// What reading the newsgroups' databases alone takes, within the open.
void ReadDatabases(std::size_t newsgroups) {
  QrThreadDatabaseIndex::Instance().Reset();
  for (std::size_t group = 0; group < newsgroups; ++group)
    QrThreadDatabase database("comp.bench.group" + std::to_string(group));
}

// Where the generated files are, and what a save leaves for its floor to write again.
struct Workspace {
  std::string dir;
  int database_year = bench::DatabaseYear();
};

struct Figures {
  double bare = 0, text_read = 0, open = 0, save = 0, databases = 0, floor = 0;
  double open_ratio = 0, save_ratio = 0, save_floor_ratio = 0;
  std::size_t articles = 0, file_bytes = 0, peak_bytes = 0;
};

// One run: the baseline, then open and save, each timed; the heap's peak from the open on.
struct Run {
  double bare = 0, text_read = 0, open = 0, save = 0, databases = 0;
  std::size_t peak_bytes = 0;
};

Run MeasureRun(const std::string& summary, const std::string& reduced,
               const bench::GeneratedSummary& generated, std::size_t& lines) {
  Run run;
  run.bare = Seconds([&] { lines += BareRead(summary); });
  run.text_read = Seconds([&] { lines += TextFileRead(summary); });
  run.databases = Seconds([&] { ReadDatabases(generated.newsgroups); });
  QrLog::Instance().DiscardEntries();
  QrGroupSummaryList list;
  const std::size_t before = bench::ResetHeapPeak();
  run.open = Seconds([&] { Open(summary, list); });
  run.save = Seconds([&] { Save(reduced, list); });
  run.peak_bytes = bench::HeapPeak() - before;
  list.DeleteAll();
  QrThreadDatabaseIndex::Instance().Reset();
  QrLog::Instance().DiscardEntries();
  return run;
}

// Each run's save is followed by its floor: the same files written again, with nothing to
// decide. The first save's files are the ones every floor writes.
Figures Measure(const Workspace& work, std::size_t articles, bool with_floor) {
  const std::string summary = os::JoinPath(work.dir, "summary");
  const std::string reduced = os::JoinPath(work.dir, "reduced");
  const bench::GeneratedSummary generated =
      bench::GenerateSummary(summary, work.dir, articles, work.database_year);
  const bench::DatabaseSnapshot snapshot(work.dir, generated.newsgroups);
  Figures figures;
  figures.articles = generated.articles;
  figures.file_bytes = generated.file_bytes;
  std::size_t lines = 0;
  std::vector<double> bare, text_read, open, save, databases, floor, open_ratio, save_ratio,
      save_floor_ratio;
  bench::SaveFloorFiles saved;
  for (int i = 0; i < kRuns; ++i) {
    snapshot.Restore();
    const Run run = MeasureRun(summary, reduced, generated, lines);
    bare.push_back(run.bare);
    text_read.push_back(run.text_read);
    open.push_back(run.open);
    save.push_back(run.save);
    databases.push_back(run.databases);
    open_ratio.push_back(run.open / run.bare);
    save_ratio.push_back(run.save / run.bare);
    figures.peak_bytes = std::max(figures.peak_bytes, run.peak_bytes);
    if (!with_floor) continue;
    if (i == 0) saved = bench::ReadSavedFiles(reduced, false, snapshot.NewsgroupFilePaths());
    floor.push_back(bench::BestSaveFloor(saved));
    save_floor_ratio.push_back(run.save / floor.back());
  }
  snapshot.Restore();
  figures.bare = Median(bare);
  figures.text_read = Median(text_read);
  figures.open = Median(open);
  figures.save = Median(save);
  figures.databases = Median(databases);
  figures.open_ratio = Median(open_ratio);
  figures.save_ratio = Median(save_ratio);
  if (with_floor) {
    figures.floor = Median(floor);
    figures.save_floor_ratio = Median(save_floor_ratio);
  }
  std::fprintf(
      stderr,
      "%zu articles, %zu threads, %zu in the largest newsgroup, %zu bytes, %zu lines read\n",
      generated.articles, generated.threads, generated.largest_newsgroup_threads,
      generated.file_bytes, lines);
  return figures;
}

void RemoveGenerated(const std::string& dir) {
  for (const char* name : {"summary", "reduced"}) os::RemoveFile(os::JoinPath(dir, name));
  for (const std::string& name : bench::DatabaseFileNames(200))
    os::RemoveFile(os::JoinPath(dir, name));
  os::RemoveDir(dir);
}

// Only the open, or the open once and then only the save, at a million articles.
void Profile(const Workspace& work, const std::string& step) {
  const std::string summary = os::JoinPath(work.dir, "summary");
  const std::string reduced = os::JoinPath(work.dir, "reduced");
  const bench::GeneratedSummary generated =
      bench::GenerateSummary(summary, work.dir, 1000000, work.database_year);
  const bench::DatabaseSnapshot snapshot(work.dir, generated.newsgroups);
  QrGroupSummaryList list;
  // Enough runs that writing the generated files is a small part of the profile.
  constexpr int kProfileRuns = 20;
  for (int i = 0; i < kProfileRuns; ++i) {
    snapshot.Restore();
    if (step == "databases") {
      ReadDatabases(generated.newsgroups);
    } else if (step == "open" || list.GetCount() == 0) {
      list.DeleteAll();
      Open(summary, list);
    }
    if (step == "save") Save(reduced, list);
    QrLog::Instance().DiscardEntries();
  }
  list.DeleteAll();
  QrThreadDatabaseIndex::Instance().Reset();
}

double NanosecondsPerArticle(const Figures& f) {
  return f.open / static_cast<double>(f.articles) * 1e9;
}

void PrintFigures(const char* label, const Figures& f) {
  std::printf("bare_read_ms_%s=%.2f\n", label, f.bare * 1e3);
  std::printf("text_file_read_ms_%s=%.2f\n", label, f.text_read * 1e3);
  std::printf("open_ms_%s=%.2f\n", label, f.open * 1e3);
  std::printf("save_ms_%s=%.2f\n", label, f.save * 1e3);
  std::printf("save_floor_ms_%s=%.2f\n", label, f.floor * 1e3);
  std::printf("database_read_ms_%s=%.2f\n", label, f.databases * 1e3);
  std::printf("open_ratio_%s=%.2f\n", label, f.open_ratio);
  std::printf("save_ratio_%s=%.2f\n", label, f.save_ratio);
  std::printf("save_floor_ratio_%s=%.2f\n", label, f.save_floor_ratio);
  std::printf("open_ns_per_article_%s=%.1f\n", label, NanosecondsPerArticle(f));
  std::printf("peak_memory_ratio_%s=%.2f\n", label,
              static_cast<double>(f.peak_bytes) / static_cast<double>(f.file_bytes));
}

void MeasureEverySize(const Workspace& work) {
  const struct {
    const char* label;
    std::size_t articles;
  } sizes[] = {{"1e4", 10000}, {"1e5", 100000}, {"1e6", 1000000}};
  Figures smallest, largest;
  for (const auto& size : sizes) {
    const Figures f = Measure(work, size.articles, true);
    PrintFigures(size.label, f);
    if (size.articles == 10000) smallest = f;
    if (size.articles == 1000000) largest = f;
  }
  std::printf("per_article_growth=%.2f\n",
              NanosecondsPerArticle(largest) / NanosecondsPerArticle(smallest));
  std::printf("file_bytes_1e6=%zu\n", largest.file_bytes);
  std::printf("peak_memory_bytes_1e6=%zu\n", largest.peak_bytes);
  std::printf("peak_memory_ratio=%.2f\n",
              static_cast<double>(largest.peak_bytes) / static_cast<double>(largest.file_bytes));
}

// The save's own work: with its files where a sync costs nothing, against the bare read there.
void MeasureSaveWork(const Workspace& work) {
  const Figures f = Measure(work, 1000000, false);
  std::printf("save_cpu_ms_1e6=%.2f\n", f.save * 1e3);
  std::printf("save_cpu_bare_read_ms_1e6=%.2f\n", f.bare * 1e3);
  std::printf("save_cpu_ratio_1e6=%.2f\n", f.save_ratio);
}

}  // namespace

int main(int argc, char** argv) {
  Workspace work;
  std::string step;
  bool save_cpu = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--profile" && i + 1 < argc) {
      step = argv[++i];
    } else if (arg == "--save-cpu") {
      save_cpu = true;
    } else {
      std::fprintf(stderr, "usage: summary_bench [--profile open|save|databases] [--save-cpu]\n");
      return 2;
    }
  }
  std::string temp;
  os::GetTempDir(temp);
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  work.dir = os::JoinPath(temp, "nimbrel-bench-" + std::to_string(stamp));
  os::CreateDir(work.dir);
  threadDirectory = work.dir;
  threadExpiration = 7;

  if (!step.empty())
    Profile(work, step);
  else if (save_cpu)
    MeasureSaveWork(work);
  else
    MeasureEverySize(work);
  RemoveGenerated(work.dir);
  return 0;
}
