// Writes synthetic summaries and a thread database that remembers half of their subjects.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct GeneratedSummary {
  std::size_t articles = 0;
  std::size_t newsgroups = 0;
  std::size_t threads = 0;
  std::size_t largest_newsgroup_threads = 0;
  std::size_t file_bytes = 0;
};

// Writes `summary_path` with `articles` articles in up to 200 newsgroups (one of them holding a
// tenth of the articles' count in threads, 100,000 at a million), subjects of 20 to 80
// characters, a third of the articles with reply prefixes in mixed case; and writes a thread
// database in `thread_dir` that holds every second thread of each newsgroup, dated the first
// of January of `database_year` (far ahead, so that nothing expires): of those threads every
// second one is read and the others are skipped.
GeneratedSummary GenerateSummary(const std::string& summary_path, const std::string& thread_dir,
                                 std::size_t articles, int database_year = 2099);

// Writes `summary_path` with `newsgroups` small newsgroups (three articles in two threads each),
// as a user who follows very many of them gets it, and a thread directory in `thread_dir` whose
// Index.TDB numbers every one of them and where every fiftieth has a file of its own.
GeneratedSummary GenerateManyNewsgroups(const std::string& summary_path,
                                        const std::string& thread_dir, std::size_t newsgroups);

// The year the benchmarks date their generated databases: NIMBREL_BENCH_DATABASE_YEAR when it
// is set, else 2099.
int DatabaseYear();

// The files of the thread directory GenerateSummary writes for `newsgroups` newsgroups:
// Index.TDB first, then each newsgroup's.
std::vector<std::string> DatabaseFileNames(std::size_t newsgroups);

// The thread directory as the generator left it; a save rewrites it, so every run puts it back
// before it starts and all runs open the same databases.
class DatabaseSnapshot {
 public:
  DatabaseSnapshot(const std::string& dir, std::size_t newsgroups);
  void Restore() const;
  // The full paths of the newsgroups' files, without Index.TDB.
  std::vector<std::string> NewsgroupFilePaths() const;

 private:
  std::string dir_;
  std::vector<std::pair<std::string, std::string>> files_;
};

// The name GenerateManyNewsgroups gives newsgroup `group`, and whether it has a file.
std::string ManyNewsgroupsName(std::size_t group);
bool ManyNewsgroupsHasFile(std::size_t group);

}  // namespace bench
