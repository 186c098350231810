// The move of the thread database and its rules between thread directories: everything goes,
// or nothing does; and the index of a run that moved it is saved where it now lies.
#include <gtest/gtest.h>

#include <map>

#include "app/RULEFILE.h"
#include "app/THRDDB.h"
#include "app/THRDMOVE.h"
#include "app/THRDSET.h"
#include "platform/os/dirs.h"
#include "platform/os/search.h"
#include "tests/support/box_recorder.h"
#include "tests/support/scratch_dir.h"

namespace {

// The files of a directory that a search for "*" finds, with their contents.
std::map<std::string, std::string> FilesIn(const std::string& dir) {
  std::map<std::string, std::string> files;
  os::FileSearch search;
  std::string name;
  for (bool found = search.First(os::JoinPath(dir, "*"), name); found; found = search.Next(name))
    files[name] = test::ReadFileBytes(os::JoinPath(dir, name));
  return files;
}

class ThreadMoveTest : public testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = scratch_.File("old");
    new_dir_ = scratch_.File("new");
    ASSERT_TRUE(os::CreateDir(old_dir_));
    ASSERT_TRUE(os::CreateDir(new_dir_));
    for (const auto& [name, bytes] : database_)
      test::WriteFileBytes(os::JoinPath(old_dir_, name), bytes);
    // Neither a file of another kind nor a directory that matches is part of the database.
    test::WriteFileBytes(os::JoinPath(old_dir_, "notes.txt"), "keep");
    ASSERT_TRUE(os::CreateDir(os::JoinPath(old_dir_, "Sub.TDB")));
  }

  test::ScratchDir scratch_;
  std::string old_dir_, new_dir_;
  const std::map<std::string, std::string> database_ = {
      {"Index.TDB", "Newsgroup\tIndex\r\ncomp.a\t1\r\ncomp.b\t2\r\n"},
      {"Global.TDB", "Date\tMarked\tSubject\r\n"},
      {"00000001.TDB", "Date\tMarked\tSubject\r\n2026-01-09\tR\tOne\r\n"},
      {"00000002.TDB", "Date\tMarked\tSubject\r\n2026-01-09\tS\tTwo\r\n"},
      {"Rules.txt", "skip\t*\tany\t0\t-\tfor sale\r\n"}};
};

TEST_F(ThreadMoveTest, EveryDatabaseFileGoesWithOrWithoutATrailingSeparator) {
  const std::string separator(1, os::kPathSeparator);
  const std::pair<std::string, std::string> spellings[] = {
      {old_dir_, new_dir_}, {old_dir_ + separator, new_dir_ + separator}};
  test::BoxRecorder boxes;
  for (const auto& [from, to] : spellings) {
    SCOPED_TRACE(from + " -> " + to);
    ASSERT_TRUE(QrMoveThreadDatabase(from, to));
    EXPECT_EQ(FilesIn(new_dir_), database_);
    EXPECT_EQ(FilesIn(old_dir_), (std::map<std::string, std::string>{{"notes.txt", "keep"}}));
    ASSERT_TRUE(QrMoveThreadDatabase(to, from)) << "and back";
  }
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ThreadMoveTest, NothingToMoveIsNoFailure) {
  test::ScratchDir empty;
  test::BoxRecorder boxes;
  EXPECT_TRUE(QrMoveThreadDatabase(empty.path(), new_dir_));
  EXPECT_TRUE(QrMoveThreadDatabase(scratch_.File("missing"), new_dir_));
  // One directory spelt two ways: the files are where they are to go already.
  EXPECT_TRUE(QrMoveThreadDatabase(old_dir_, old_dir_ + os::kPathSeparator));
  EXPECT_EQ(FilesIn(old_dir_).size(), database_.size() + 1);
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ThreadMoveTest, AFailedMoveLeavesTheWholeDatabaseInTheOldDirectory) {
  struct Case {
    const char* what;
    std::string to;
    std::map<std::string, std::string> there;  // what the new directory holds before
  };
  // The last file the search finds fails, so that all the others have to come back.
  std::string name, last;
  os::FileSearch search;
  for (bool found = search.First(os::JoinPath(old_dir_, "*.TDB"), name); found;
       found = search.Next(name))
    last = name;
  ASSERT_NE(last, "");
  const Case cases[] = {
      {"a missing directory", scratch_.File("missing"), {}},
      {"a file of the same name there", new_dir_, {{"Index.TDB", "another index"}}},
      {"the last file found there", new_dir_, {{last, "someone else's"}}},
      {"rules there, which go last", new_dir_, {{"Rules.txt", "other rules"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, bytes] : c.there) test::WriteFileBytes(os::JoinPath(c.to, name), bytes);
    test::BoxRecorder boxes;
    EXPECT_FALSE(QrMoveThreadDatabase(old_dir_, c.to));
    std::map<std::string, std::string> old_files = database_;
    old_files["notes.txt"] = "keep";
    EXPECT_EQ(FilesIn(old_dir_), old_files);
    EXPECT_EQ(FilesIn(c.to), c.there);
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_EQ(boxes.texts()[0].rfind("Could not move thread database file ", 0), 0u)
        << boxes.texts()[0];
    EXPECT_EQ(boxes.boxes()[0].help_id, 57427u);
    for (const auto& [name, bytes] : c.there) os::RemoveFile(os::JoinPath(c.to, name));
  }
}

// Changing the thread directory as the Threads page does: the setting changes after the change
// of directory has been settled, and the index meets the new directory at its next use.
class ThreadDirectoryChangeTest : public ThreadMoveTest {
 protected:
  void SetUp() override {
    ThreadMoveTest::SetUp();
    QrThreadDatabaseIndex::Instance().Reset();
    threadExpiration = 7;
    threadDirectory = old_dir_;
  }
  void TearDown() override { QrThreadDatabaseIndex::Instance().Reset(); }

  QrThreadDirectoryChange Change(const std::string& to) {
    const QrThreadDirectoryChange change = QrChangeThreadDirectory(old_dir_, to);
    if (change != QrThreadDirectoryChange::kKept) threadDirectory = to;
    return change;
  }
  static void EndRun() { QrThreadDatabaseIndex::Instance().Save(); }

  // The memory of another run, in the new directory.
  const std::map<std::string, std::string> other_ = {
      {"Index.TDB", "Newsgroup\tIndex\r\nalt.other\t1\r\n"},
      {"00000001.TDB", "Date\tMarked\tSubject\r\n2026-01-09\tR\tOther's\r\n"},
      {"Rules.txt", "select\t*\tany\t0\t-\tother's rule\r\n"}};
};

// Two memories never mix: the question decides which one is used, and the other stays as it
// was, but for this run's numbers, which the old one gets first.
TEST_F(ThreadDirectoryChangeTest, ADirectoryHoldingAnotherMemoryIsUsedOnlyWhenAsked) {
  for (const auto& [name, bytes] : other_)
    test::WriteFileBytes(os::JoinPath(new_dir_, name), bytes);
  EXPECT_EQ(QrThreadDatabase("comp.b").fileName, "00000002.TDB");
  EXPECT_EQ(QrThreadDatabase("comp.first").fileName, "00000003.TDB");  // numbered in this run
  std::map<std::string, std::string> old_files = database_;
  old_files["Index.TDB"] = "Newsgroup\tIndex\r\ncomp.a\t1\r\ncomp.b\t2\r\ncomp.first\t3\r\n";
  old_files["notes.txt"] = "keep";

  test::BoxRecorder boxes({win::kAnswerNo, win::kAnswerYes});
  EXPECT_EQ(Change(new_dir_), QrThreadDirectoryChange::kKept);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57463u);
  EXPECT_EQ(boxes.texts()[0], "The folder " + new_dir_ +
                                  " already holds a thread memory. Use the memory that is there "
                                  "instead of the current one, which stays in " +
                                  old_dir_ + "?");
  EXPECT_EQ(FilesIn(old_dir_), old_files) << "this run's number went to the old memory";
  EXPECT_EQ(FilesIn(new_dir_), other_);

  EXPECT_EQ(Change(new_dir_), QrThreadDirectoryChange::kUsedThere);
  EXPECT_EQ(FilesIn(old_dir_), old_files) << "nothing moved";
  EXPECT_EQ(FilesIn(new_dir_), other_);
  QrRuleFile rules;
  ASSERT_TRUE(QrReadRulesFile(QrRulesPath(), rules));
  ASSERT_EQ(rules.RuleLines().size(), 1u);
  EXPECT_EQ(rules.lines[0].rule.text, "other's rule") << "the rules there come with it";
  {
    QrThreadDatabase first("comp.first");
    EXPECT_EQ(first.fileName, "00000002.TDB") << "numbered afresh in the memory there";
    EXPECT_EQ(first.Lookup("Other's"), 0);
    first.SetMark("First", true);
  }
  EXPECT_EQ(QrThreadDatabase("alt.other").Lookup("Other's"), 1);
  EndRun();
  EXPECT_EQ(test::ReadFileBytes(os::JoinPath(new_dir_, "Index.TDB")),
            "Newsgroup\tIndex\r\nalt.other\t1\r\ncomp.first\t2\r\n");
  EXPECT_EQ(FilesIn(old_dir_), old_files);
  EXPECT_EQ(boxes.boxes().size(), 2u);
}

// After a move the index is read again from the moved Index.TDB, which already holds this
// run's numbers: every line once, each number once.
TEST_F(ThreadDirectoryChangeTest, AMoveTakesThisRunsNumbersAlongAndTheIndexIsReadOnce) {
  EXPECT_EQ(QrThreadDatabase("comp.new").fileName, "00000003.TDB");
  test::BoxRecorder boxes;
  EXPECT_EQ(Change(new_dir_ + os::kPathSeparator), QrThreadDirectoryChange::kMoved);
  EXPECT_EQ(test::ReadFileBytes(os::JoinPath(new_dir_, "Index.TDB")),
            "Newsgroup\tIndex\r\ncomp.a\t1\r\ncomp.b\t2\r\ncomp.new\t3\r\n");
  EXPECT_EQ(QrThreadDatabase("comp.a").Lookup("One"), 1);
  EXPECT_EQ(QrThreadDatabase("comp.later").fileName, "00000004.TDB");
  EndRun();
  EXPECT_EQ(test::ReadFileBytes(os::JoinPath(new_dir_, "Index.TDB")),
            "Newsgroup\tIndex\r\ncomp.a\t1\r\ncomp.b\t2\r\ncomp.new\t3\r\ncomp.later\t4\r\n");
  EXPECT_FALSE(os::FileExists(os::JoinPath(old_dir_, "Index.TDB")));
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.texts()[0];
}

TEST_F(ThreadDirectoryChangeTest, AnEmptyDirectoryTextMovesNothing) {
  test::BoxRecorder boxes;
  EXPECT_EQ(Change(""), QrThreadDirectoryChange::kKept);
  std::map<std::string, std::string> old_files = database_;
  old_files["notes.txt"] = "keep";
  EXPECT_EQ(FilesIn(old_dir_), old_files);
  EXPECT_TRUE(boxes.boxes().empty());
}

// A run numbers newsgroups beyond an existing index, marks them, moves the database and ends:
// the next run, in the new directory, finds each newsgroup's records under its own number,
// though it meets the newsgroups in another order.
TEST(ThreadIndexAfterAMove, IsSavedWhereTheSettingPoints) {
  test::ScratchDir old_dir, new_dir;
  QrThreadDatabaseIndex& index = QrThreadDatabaseIndex::Instance();
  index.Reset();
  threadExpiration = 7;
  threadDirectory = old_dir.path();
  test::WriteFileBytes(old_dir.File("Index.TDB"), "Newsgroup\tIndex\r\nold.group\t1\r\n");
  test::BoxRecorder boxes;
  {
    QrThreadDatabase first("comp.first");
    QrThreadDatabase second("comp.second");
    first.SetMark("First", false);
    second.SetMark("Second", true);
  }
  ASSERT_TRUE(QrMoveThreadDatabase(old_dir.path(), new_dir.path()));
  threadDirectory = new_dir.path();
  index.Save();
  EXPECT_EQ(test::ReadFileBytes(new_dir.File("Index.TDB")),
            "Newsgroup\tIndex\r\nold.group\t1\r\ncomp.first\t2\r\ncomp.second\t3\r\n");
  EXPECT_FALSE(os::FileExists(old_dir.File("Index.TDB")));

  EXPECT_EQ(QrThreadDatabase("comp.new").fileName, "00000004.TDB");
  EXPECT_EQ(QrThreadDatabase("comp.second").Lookup("Second"), 1);
  EXPECT_EQ(QrThreadDatabase("comp.first").Lookup("First"), 2);
  EXPECT_EQ(QrThreadDatabase("comp.new").Lookup("Second"), 0);
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.texts()[0];
  index.Reset();
}

}  // namespace
