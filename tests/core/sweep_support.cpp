// The summary, thread directory, open and save that the failure sweeps and the crash test share.
#include "tests/core/sweep_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>

#include "app/SAFEWRT.h"
#include "app/SUMMFILE.h"
#include "app/THRDSET.h"
#include "platform/os/dirs.h"
#include "platform/os/fileinfo.h"
#include "tests/core/summary_support.h"

namespace sweep {

namespace {

// The seed is fixed and the raw generator output is taken modulo a count, so every call returns
// the same bytes and a clean run can be compared with later ones. Article numbers run on from one
// newsgroup to the next, while subject numbers start again at 0 in each.
std::string SummaryBytes() {
  std::mt19937 random(7);
  std::string bytes = "\r\n";
  QrArticleNumber number = 1;
  const auto add_group = [&](const std::string& name, int articles, int threads) {
    bytes += "*** " + name + "\r\n";
    for (int a = 0; a < articles; ++a) {
      // The first `threads` articles take one subject each, so no thread is empty. In "small",
      // articles 0 to 79 open subjects 0 to 79 and the other 220 fall among them at random.
      const int thread = a < threads ? a : static_cast<int>(random() % threads);
      bytes += std::to_string(number++) + ":" + (random() % 3 ? "" : "Re: ") + "subject " +
               std::to_string(thread) + "\r\n";
    }
  };
  add_group("big", 12000, 3000);  // split among the threading workers part way
  add_group("small", 300, 80);
  add_group("quiet", 200, 50);
  add_group("last", 400, 100);
  return bytes;
}

// The date follows FixedNow and not the real clock, so the databases hold the same bytes whatever
// day the tests run.
std::string Today() {
  int year = 0, month = 0, day = 0;
  os::LocalDate(FixedNow(), year, month, day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

// Large enough that the loader reads it beside the threading.
std::string LargeDatabase() {
  std::string bytes = "Date\tMarked\tSubject\r\n";
  // Stepping by two gives 1000 lines with the even subjects 0 to 1998, "S" for multiples of four
  // and "R" for the others. All of them are among the 3000 subjects of "big"; its odd subjects
  // have no line here.
  for (int i = 0; i < 2000; i += 2)
    bytes += Today() + "\t" + (i % 4 ? "R" : "S") + "\tsubject " + std::to_string(i) + "\r\n";
  return bytes;
}

// Each name comes back joined to `dir`, the form the keys of `start` and `saved` have, so callers
// can look the paths up directly.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  os::ListDirectory(dir, names);
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(os::JoinPath(dir, name));
  return paths;
}

// Order and repeats are lost in the set. Text after the last line end is dropped, so a caller that
// cares about a cut last line must check the ending itself.
std::set<std::string> LinesOf(const std::string& bytes) {
  std::set<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.insert(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// A newsgroup's file is whole when it is the header and complete lines, each as the file had it
// before or as the clean save wrote it: a save that fails part way writes the marks it had
// recorded.
bool IsWholeDatabase(const std::string& now, const std::string& old, const std::string& saved) {
  // The size test comes first because size() - 2 would wrap round for a shorter file. A file cut
  // inside its last line fails here; LinesOf would leave that piece out unseen.
  if (now.size() < 2 || now.compare(now.size() - 2, 2, "\r\n") != 0) return false;
  const std::set<std::string> known_old = LinesOf(old), known_new = LinesOf(saved);
  const std::set<std::string> lines = LinesOf(now);
  if (lines.count("Date\tMarked\tSubject") == 0) return false;
  // Old and new lines may be mixed: if a subject was "R" before and "S" after the clean save,
  // either line passes, but a line found in neither file fails.
  for (const std::string& line : lines)
    if (known_old.count(line) == 0 && known_new.count(line) == 0) return false;
  return true;
}

// The index is left out, so it must match its old or its new bytes exactly and gets no allowance
// for mixed lines.
bool IsDatabaseFile(const std::string& path) {
  return path.size() > 4 && path.compare(path.size() - 4, 4, ".TDB") == 0 &&
         os::JoinPath(os::DirectoryOf(path), "Index.TDB") != path;
}

// The summary that is read lies in neither directory, so Restore, which removes unlisted files
// from these two, leaves it alone.
std::vector<std::string> Directories(const Files& files) {
  return {os::DirectoryOf(files.output), files.threads};
}

}  // namespace

os::Seconds FixedNow() { return 1797000000; }

void Files::Prepare(const test::ScratchDir& dir) {
  summary = dir.File("summary.txt");
  test::WriteFileBytes(summary, SummaryBytes());
  output = os::JoinPath(dir.File("output"), "reduced");
  threads = dir.File("threads");
  os::CreateDir(dir.File("output"));
  os::CreateDir(threads);
  threadDirectory = threads;
  // "quiet" is number 3 in the index but has no 00000003.TDB, so a run also meets a newsgroup that
  // is listed without a file.
  start = {
      {output, "\r\n*** old\r\n1:the summary saved before\r\n"},
      {os::JoinPath(threads, "Index.TDB"),
       "Newsgroup\tIndex\r\nbig\t1\r\nsmall\t2\r\nquiet\t3\r\nlast\t4\r\n"},
      {os::JoinPath(threads, "00000001.TDB"), LargeDatabase()},
      {os::JoinPath(threads, "00000002.TDB"),
       "Date\tMarked\tSubject\r\n" + Today() + "\tR\tsubject 1\r\n"},
      {os::JoinPath(threads, "00000004.TDB"),
       "Date\tMarked\tSubject\r\n" + Today() + "\tS\tsubject 2\r\n"},
  };
  // Until here the starting bytes are only in memory; Restore puts them on disk, and needs both
  // directories to exist.
  Restore();
}

void Files::Restore() const {
  for (const std::string& dir : Directories(*this))
    for (const std::string& path : FilesIn(dir))
      if (start.count(path) == 0) os::RemoveFile(path);
  for (const auto& [path, bytes] : start) test::WriteFileBytes(path, bytes);
}

// False when the summary cannot be opened or read. Exceptions pass through to the caller. The loop
// compares i + 1 with the count, so an empty list does not wrap below zero.
bool Open(const Files& files, QrGroupSummaryList& list) {
  os::TextFile file;
  if (!file.Open(files.summary, os::File::Mode::kRead)) return false;
  const bool read = QrReadSummary(file, list, nullptr, nullptr);
  // The last is left unviewed: its file is read and not rewritten.
  for (std::size_t i = 0; i + 1 < list.GetCount(); ++i) list.GetAt(i)->viewed = true;
  return read;
}

// The error code is dropped and only success or failure comes back. An exception from the writer
// is not caught here.
bool Save(const Files& files, const QrGroupSummaryList& list) {
  os::ErrorCode error = 0;
  return QrWriteReplacing(
      files.output, [&](os::TextFile& file) { return QrWriteReducedSummary(file, list); }, error);
}

// The index is a single shared instance, so it is reset before the open and again at the end, to
// keep this run apart from the next.
Reference CleanRun(const Files& files) {
  Reference reference;
  files.Restore();
  QrThreadDatabaseIndex::Instance().Reset();
  QrGroupSummaryList list;
  // EXPECT is used because ASSERT returns without a value, which does not compile in a function
  // that returns one.
  EXPECT_TRUE(Open(files, list));
  reference.model = Describe(list);
  EXPECT_TRUE(Save(files, list));
  list.DeleteAll();
  // The saved bytes must be collected before the Restore below, which writes the starting bytes
  // over them.
  for (const std::string& dir : Directories(files))
    for (const std::string& path : FilesIn(dir)) reference.saved[path] = test::ReadFileBytes(path);
  QrThreadDatabaseIndex::Instance().Reset();
  files.Restore();
  return reference;
}

std::string Describe(const QrGroupSummaryList& list) { return test::Describe(list); }

std::vector<std::string> Temporaries(const Files& files) {
  std::vector<std::string> found;
  for (const std::string& dir : Directories(files))
    for (const std::string& path : FilesIn(dir))
      if (path.size() > 4 && path.compare(path.size() - 4, 4, ".tmp") == 0) found.push_back(path);
  return found;
}

bool ExpectEachWholeOldOrNew(const Files& files, const Reference& reference) {
  // Paths from both maps are checked, so a file that only the save creates, or only the start has,
  // is compared too.
  std::set<std::string> paths;
  for (const auto& [path, bytes] : files.start) paths.insert(path);
  for (const auto& [path, bytes] : reference.saved) paths.insert(path);
  bool all_new = true;
  for (const std::string& path : paths) {
    const auto old = files.start.find(path);
    const auto saved = reference.saved.find(path);
    const bool exists = os::FileExists(path);
    const std::string now = exists ? test::ReadFileBytes(path) : std::string();
    // For a path without starting bytes, "old" means that the file does not exist; `is_new` treats
    // a path the clean run did not leave in the same way.
    const bool is_old = old == files.start.end() ? !exists : exists && now == old->second;
    const bool is_new = saved == reference.saved.end() ? !exists : exists && now == saved->second;
    const bool whole = is_old || is_new ||
                       (exists && IsDatabaseFile(path) &&
                        IsWholeDatabase(now, old == files.start.end() ? "" : old->second,
                                        saved == reference.saved.end() ? "" : saved->second));
    EXPECT_TRUE(whole) << path << " is neither as it was nor as a save leaves it";
    // A file that is whole but old passes the check above and still makes the result false, which
    // lets a caller tell a completed save from one that stopped.
    all_new = all_new && is_new;
  }
  return all_new;
}

}  // namespace sweep
