// A save killed at random moments: a child process saves summaries whose newsgroups are new to
// the thread memory, over and over, and is killed; whatever moment the kill came at, every
// numbered newsgroup file is in Index.TDB and every file is whole (POSIX only: fork and kill).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/SUMMFILE.h"
#include "app/THRDSET.h"
#include "platform/msgbox.h"
#include "platform/os/dirs.h"
#include "platform/os/fileinfo.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr char kIndexHeader[] = "Newsgroup\tIndex\r\n";
constexpr char kDatabaseHeader[] = "Date\tMarked\tSubject\r\n";

// A summary of `groups` newsgroups, all named after `round` so that each round's are new.
std::string SummaryOfRound(int round, int groups) {
  std::string text = "\n";
  for (int g = 0; g < groups; ++g) {
    text += "*** round" + std::to_string(round) + ".group" + std::to_string(g) + "\n";
    for (int a = 0; a < 40; ++a)
      text += std::to_string(a + 1) + ":Thread " + std::to_string(a % 13) + " of " +
              std::to_string(g) + "\n";
    text += "\n";
  }
  return text;
}

// Any box in the child is a finding: it leaves a file the parent looks for.
std::string box_marker;
int MarkBox(void*, const std::string&, unsigned, unsigned) {
  test::WriteFileBytes(box_marker, "box");
  return 1;
}

// What the child does until it is killed: read a summary, look at every newsgroup, save.
[[noreturn]] void SaveUntilKilled(const std::string& directory, int first_round) {
  win::SetMessageBoxRoutine(MarkBox, nullptr);
  QrThreadDatabaseIndex::Instance().Reset();
  threadDirectory = directory;
  threadExpiration = 7;
  for (int round = first_round;; ++round) {
    const std::string summary = SummaryOfRound(round, 60);
    os::TextFile in;
    in.OpenMemoryForReading(summary);
    QrGroupSummaryList list;
    QrReadSummary(in, list, nullptr, nullptr);
    for (QrGroupSummary* group : list) {
      group->viewed = true;
      for (std::size_t t = 0; t < group->threads->GetSize(); t += 2)
        group->threads->GetAt(t)->selected = true;
    }
    std::string saved;
    os::TextFile out;
    out.OpenMemoryForWriting(saved);
    QrWriteReducedSummary(out, list);
    out.Close();
    list.DeleteAll();
  }
}

// The CR LF lines of `text`, without their line ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 2;
  }
  return lines;
}

bool IsNumberedFileName(const std::string& name) {
  if (name.size() != 12 || name.substr(8) != ".TDB") return false;
  for (std::size_t i = 0; i < 8; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

// Every numbered file of `directory` has its number in Index.TDB, each number once; the index
// and every newsgroup file are whole.
void ExpectConsistent(const std::string& directory) {
  const std::string index = test::ReadFileBytes(os::JoinPath(directory, "Index.TDB"));
  ASSERT_EQ(index.rfind(kIndexHeader, 0), 0u) << index.substr(0, 100);
  ASSERT_EQ(index.substr(index.size() - 2), "\r\n");
  std::set<unsigned long> numbers;
  for (const std::string& line : Lines(index.substr(sizeof kIndexHeader - 1))) {
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    EXPECT_TRUE(numbers.insert(std::stoul(line.substr(tab + 1))).second) << "twice: " << line;
  }
  std::vector<std::string> names;
  ASSERT_TRUE(os::ListDirectory(directory, names));
  for (const std::string& name : names) {
    if (!IsNumberedFileName(name)) continue;
    EXPECT_EQ(numbers.count(std::stoul(name.substr(0, 8))), 1u) << name << " is not in the index";
    const std::string bytes = test::ReadFileBytes(os::JoinPath(directory, name));
    EXPECT_EQ(bytes.rfind(kDatabaseHeader, 0), 0u) << name;
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << name;
  }
}

TEST(SaveKilled, AtAnyMomentLeavesTheIndexAndTheNewsgroupFilesInAgreement) {
  test::ScratchDir scratch;
  const std::string directory = scratch.File("threads");
  ASSERT_TRUE(os::CreateDir(directory));
  test::WriteFileBytes(os::JoinPath(directory, "Index.TDB"),
                       std::string(kIndexHeader) + "kept.group\t1\r\n");
  box_marker = scratch.File("box");
  std::mt19937 random(20260110);
  for (int kill = 0; kill < 24; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveUntilKilled(directory, kill * 1000);
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 60000));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child saved until it was killed";
    ASSERT_NO_FATAL_FAILURE(ExpectConsistent(directory));
  }
  EXPECT_FALSE(os::FileExists(box_marker)) << test::ReadFileBytes(box_marker);
  std::vector<std::string> names;
  ASSERT_TRUE(os::ListDirectory(directory, names));
  EXPECT_GT(names.size(), 24u) << "the saves got as far as writing files";
}

}  // namespace
