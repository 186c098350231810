// Writes synthetic summaries and a thread database that remembers half of their subjects.
#pragma once

#include <cstddef>
#include <string>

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
// database in `thread_dir` that holds every second thread of each newsgroup.
GeneratedSummary GenerateSummary(const std::string& summary_path, const std::string& thread_dir,
                                 std::size_t articles);

// Writes `summary_path` with `newsgroups` small newsgroups (three articles in two threads each),
// as a user who follows very many of them gets it, and a thread directory in `thread_dir` whose
// Index.TDB numbers every one of them and where every fiftieth has a file of its own.
GeneratedSummary GenerateManyNewsgroups(const std::string& summary_path,
                                        const std::string& thread_dir, std::size_t newsgroups);

// The name GenerateManyNewsgroups gives newsgroup `group`, and whether it has a file.
std::string ManyNewsgroupsName(std::size_t group);
bool ManyNewsgroupsHasFile(std::size_t group);

}  // namespace bench
