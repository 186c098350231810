// What the program's window tests share beyond the program itself: a fixture with a scratch
// directory, the real summary as a packet, and readers of what a save wrote.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/os/dirs.h"
#include "tests/core/packet_support.h"
#include "tests/gui/nimbrel_support.h"
#include "tests/support/log_capture.h"

namespace test {

// The newsgroups of a summary file as the portable reader counts them: name, threads, messages.
struct GroupCounts {
  std::string name;
  int threads;
  int messages;
};

inline std::vector<GroupCounts> ReadCounts(const std::string& path) {
  os::TextFile file;
  EXPECT_TRUE(file.Open(path, os::File::Mode::kRead)) << path;
  QrGroupSummaryList list;
  EXPECT_TRUE(QrReadSummary(file, list, nullptr, nullptr));
  std::vector<GroupCounts> counts;
  for (const QrGroupSummary* group : list)
    counts.push_back({group->name, group->threadCount, group->messageCount});
  list.DeleteAll();
  return counts;
}

// The article numbers of each newsgroup of a summary file.
inline std::map<std::string, std::multiset<std::string>> ArticlesOf(const std::string& path) {
  std::map<std::string, std::multiset<std::string>> articles;
  std::string group;
  for (const std::string& line : ReadLines(path)) {
    if (line.rfind("*** ", 0) == 0)
      group = line.substr(4);
    else if (!line.empty())
      articles[group].insert(line.substr(0, line.find(':')));
  }
  return articles;
}

inline std::vector<std::string> DirectoryListing(const std::string& dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA((dir + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(std::string(found.cFileName) + ":" + std::to_string(found.nFileSizeLow));
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  return names;
}

class Program : public testing::Test {
 protected:
  void SetUp() override {
    TakeLoggedLines();
    real_ = RealSummaryPath();
    os::GetCurrentDir(saved_dir_);
    // The default "summary.zip" is looked for in an empty directory.
    os::SetCurrentDir(work_.path());
  }
  void TearDown() override { os::SetCurrentDir(saved_dir_); }

  // The real summary (or `source`) as a packet in the scratch directory: summary.zip holding
  // SUMMARY, made anew.
  std::string RealPacket(const std::string& source = "") {
    const std::string text = work_.File("SUMMARY");
    WriteFileBytes(text, ReadFileBytes(source.empty() ? real_ : source));
    const std::string packet = work_.File("summary.zip");
    os::RemoveFile(packet);
    EXPECT_TRUE(PackWithArchiver(packet, text));
    os::RemoveFile(text);
    return packet;
  }
  // A summary text file of two newsgroups.
  std::string SmallSummary(const std::string& name = "small.txt") {
    const std::string path = work_.File(name);
    WriteFileBytes(path,
                   "\r\n*** comp.misc\r\n1:Hello\r\n2:Re: Hello\r\n3:Other\r\n\r\n"
                   "*** alt.test\r\n7:Test\r\n\r\n");
    return path;
  }

  ProgramSettings settings_;
  ScratchDir work_;
  FileDialogAnswers dialogs_;
  std::string real_;
  std::string saved_dir_;
};

#define REQUIRE_REAL_DATA() \
  if (real_.empty()) GTEST_SKIP() << "the real summary (../shared/data/real) is missing"

}  // namespace test
