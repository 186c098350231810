// The synthetic summary generator: deterministic, so every run measures the same files.
#include "tests/bench/summary_gen.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/os/dirs.h"
#include "platform/os/env.h"

namespace bench {
namespace {

// Builds synthetic newsgroup summaries with a matching thread directory, and can put that
// directory back byte for byte. GenerateSummary draws a few large newsgroups from a fixed random
// sequence, while GenerateManyNewsgroups derives many tiny ones from their numbers alone. In both,
// group g is listed in Index.TDB under g + 1, and WriteDatabase formats the same number into the
// file name, so the two must change together. DatabaseFileNames repeats that naming for
// DatabaseSnapshot, which has to be constructed after generation and before a run alters the
// files. The thread directory must already exist, as nothing here creates it.
constexpr std::size_t kNewsgroups = 200;
const char* const kWords[] = {"about",   "server",  "reader", "compile",  "error",  "linux",
                              "window",  "help",    "thread", "patch",    "kernel", "modem",
                              "driver",  "printer", "Amiga",  "question", "FAQ",    "update",
                              "Summary", "news",    "bug",    "release",  "Win32",  "memory"};
const char* const kReplyPrefixes[] = {"Re: ", "RE: ", "re: ", "Re: Re: ", "rE:", "Re:  RE: "};

// The serial in front makes every subject differ, even when the random words and the length agree,
// so no two threads of a run merge.
std::string MakeSubject(std::mt19937& random, std::size_t serial) {
  const std::size_t length = 20 + random() % 61;
  std::string subject = std::to_string(serial);
  while (subject.size() < length) {
    subject += ' ';
    subject += kWords[random() % (sizeof kWords / sizeof kWords[0])];
  }
  // The loop may overshoot by part of a word, so the text is cut back. A cut just after a blank
  // gets an x instead: with length 20, "1 server window bug news" becomes "1 server window bugx",
  // which keeps its length and has no trailing blank.
  subject.resize(length);
  while (subject.back() == ' ') subject.back() = 'x';
  return subject;
}

constexpr int kFarAhead = 2099;

// The file of newsgroup `number`, remembering every second subject.
void WriteDatabase(const std::string& thread_dir, std::size_t number,
                   const std::vector<std::string>& subjects, int year = kFarAhead) {
  char name[32];
  std::snprintf(name, sizeof name, "%08zu.TDB", number);
  std::FILE* file = std::fopen(os::JoinPath(thread_dir, name).c_str(), "wb");
  std::fputs("Date\tMarked\tSubject\r\n", file);
  // Subjects 0, 4, 8 are written as R and 2, 6, 10 as S; the odd ones are left out, so a reader of
  // the database meets them as new threads.
  for (std::size_t i = 0; i < subjects.size(); i += 2)
    std::fprintf(file, "%04d-01-01\t%c\t%s\r\n", year, i % 4 == 0 ? 'R' : 'S', subjects[i].c_str());
  std::fclose(file);
}

// A file that cannot be opened yields an empty string, just as an empty file does.
std::string ReadWhole(const std::string& path) {
  std::string bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char block[65536];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
    std::fclose(file);
  }
  return bytes;
}

void WriteWhole(const std::string& path, const std::string& bytes) {
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
}

GeneratedSummary Finish(std::FILE* summary, std::FILE* index, GeneratedSummary result) {
  // The position has to be read before the file is closed. In binary mode, after purely sequential
  // writes, it equals the size in bytes.
  result.file_bytes = static_cast<std::size_t>(std::ftell(summary));
  std::fclose(summary);
  std::fclose(index);
  return result;
}

}  // namespace

GeneratedSummary GenerateSummary(const std::string& summary_path, const std::string& thread_dir,
                                 std::size_t articles, int database_year) {
  // The standard fixes the output of mt19937 for a given seed, and plain remainders avoid
  // library-specific distributions. Adding, dropping or reordering a draw changes all the text
  // after it.
  std::mt19937 random(20261218);
  GeneratedSummary result;
  result.newsgroups = std::min(kNewsgroups, articles / 50);
  // The largest newsgroup: a tenth of the articles' count in threads, three tenths of the
  // articles; the rest share the others, about four articles to a thread.
  const std::size_t big_articles = articles * 3 / 10;
  const std::size_t big_threads = articles / 10;
  result.largest_newsgroup_threads = big_threads;

  std::FILE* summary = std::fopen(summary_path.c_str(), "wb");
  std::FILE* index = std::fopen(os::JoinPath(thread_dir, "Index.TDB").c_str(), "wb");
  std::fputs("Newsgroup\tIndex\r\n", index);
  std::fputs("\r\n", summary);
  std::size_t number = 1000;
  std::size_t serial = 0;
  for (std::size_t group = 0; group < result.newsgroups; ++group) {
    // For 3,000 articles there are 60 newsgroups: the first gets 900 articles in 300 threads, the
    // others 2100 / 59 = 35 articles in 8 threads each. The division rounds down, so
    // result.articles counts the 2,965 really written. With a single newsgroup the divisor would
    // be zero, but then only the first branch runs.
    const std::size_t group_articles =
        group == 0 ? big_articles : (articles - big_articles) / (result.newsgroups - 1);
    const std::size_t group_threads =
        group == 0 ? big_threads : std::max<std::size_t>(1, group_articles / 4);
    std::vector<std::string> subjects;
    for (std::size_t t = 0; t < group_threads; ++t)
      subjects.push_back(MakeSubject(random, serial++));
    result.threads += group_threads;
    const std::string name = "comp.bench.group" + std::to_string(group);
    std::fprintf(summary, "*** %s\r\n", name.c_str());
    std::fprintf(index, "%s\t%zu\r\n", name.c_str(), group + 1);
    for (std::size_t a = 0; a < group_articles; ++a) {
      // Every thread gets its first article in turn; then they are picked at random.
      const std::size_t thread = a < group_threads ? a : random() % group_threads;
      // The second draw happens only when the first one hits. The 6 must match the number of
      // entries in kReplyPrefixes.
      const char* prefix = random() % 3 == 0 ? kReplyPrefixes[random() % 6] : "";
      std::fprintf(summary, "%zu:%s%s\r\n", number++, prefix, subjects[thread].c_str());
      ++result.articles;
    }
    std::fputs("\r\n", summary);
    WriteDatabase(thread_dir, group + 1, subjects, database_year);
  }
  return Finish(summary, index, result);
}

// Unset, non-numeric, zero and negative values all fall back to kFarAhead.
int DatabaseYear() {
  std::string year;
  if (!os::GetEnv("NIMBREL_BENCH_DATABASE_YEAR", year) || std::atoi(year.c_str()) <= 0)
    return kFarAhead;
  return std::atoi(year.c_str());
}

std::vector<std::string> DatabaseFileNames(std::size_t newsgroups) {
  std::vector<std::string> names = {"Index.TDB"};
  for (std::size_t group = 1; group <= newsgroups; ++group) {
    char name[32];
    std::snprintf(name, sizeof name, "%08zu.TDB", group);
    names.push_back(name);
  }
  return names;
}

DatabaseSnapshot::DatabaseSnapshot(const std::string& dir, std::size_t newsgroups) : dir_(dir) {
  for (const std::string& name : DatabaseFileNames(newsgroups))
    files_.emplace_back(name, ReadWhole(os::JoinPath(dir, name)));
}

// Rewrites only the files named at construction; others that a run added to the directory stay.
void DatabaseSnapshot::Restore() const {
  for (const auto& [name, bytes] : files_) WriteWhole(os::JoinPath(dir_, name), bytes);
}

std::vector<std::string> DatabaseSnapshot::NewsgroupFilePaths() const {
  std::vector<std::string> paths;
  // Starts at 1 because DatabaseFileNames puts Index.TDB at position 0.
  for (std::size_t i = 1; i < files_.size(); ++i)
    paths.push_back(os::JoinPath(dir_, files_[i].first));
  return paths;
}

std::string ManyNewsgroupsName(std::size_t group) {
  char name[48];
  std::snprintf(name, sizeof name, "alt.bench.many.group%05zu", group);
  return name;
}

// Groups 0, 50, 100 and so on: 120 newsgroups get three files.
bool ManyNewsgroupsHasFile(std::size_t group) { return group % 50 == 0; }

GeneratedSummary GenerateManyNewsgroups(const std::string& summary_path,
                                        const std::string& thread_dir, std::size_t newsgroups) {
  GeneratedSummary result;
  result.newsgroups = newsgroups;
  result.largest_newsgroup_threads = 2;
  std::FILE* summary = std::fopen(summary_path.c_str(), "wb");
  std::FILE* index = std::fopen(os::JoinPath(thread_dir, "Index.TDB").c_str(), "wb");
  std::fputs("Newsgroup\tIndex\r\n", index);
  std::fputs("\r\n", summary);
  std::size_t number = 1;
  for (std::size_t group = 0; group < newsgroups; ++group) {
    const std::string name = ManyNewsgroupsName(group);
    // The second subject is the same in every newsgroup. Where a file is written, WriteDatabase
    // keeps only the first one, marked R.
    const std::vector<std::string> subjects = {"Welcome to " + name, "Where is the FAQ?"};
    std::fprintf(summary, "*** %s\r\n", name.c_str());
    std::fprintf(summary, "%zu:%s\r\n", number++, subjects[0].c_str());
    std::fprintf(summary, "%zu:%s\r\n", number++, subjects[1].c_str());
    std::fprintf(summary, "%zu:Re: %s\r\n", number++, subjects[1].c_str());
    std::fputs("\r\n", summary);
    std::fprintf(index, "%s\t%zu\r\n", name.c_str(), group + 1);
    result.articles += 3;
    result.threads += 2;
    if (ManyNewsgroupsHasFile(group)) WriteDatabase(thread_dir, group + 1, subjects);
  }
  return Finish(summary, index, result);
}

}  // namespace bench
