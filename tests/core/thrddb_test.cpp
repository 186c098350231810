// The thread database: numbering in Index.TDB, reading and writing the newsgroup files,
// expiration, the inert state and every failure report.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "app/SAFEWRT.h"
#include "app/THRDDB.h"
#include "app/THRDSET.h"
#include "platform/os/dirs.h"
#include "tests/support/box_recorder.h"
#include "tests/support/scratch_dir.h"

namespace {

os::Seconds clock_now = 0;
os::Seconds FixedClock() { return clock_now; }

// A local time, in 64 bits on every target (the days it is used with have no clock change).
os::Seconds LocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  os::Seconds midnight = 0;
  std::int64_t date_year = 0;
  EXPECT_TRUE(os::LocalMidnight(year, month, day, midnight, date_year));
  return midnight + hour * 3600 + minute * 60 + second;
}

class ThreadDatabaseTest : public testing::Test {
 protected:
  void SetUp() override {
    QrThreadDatabaseIndex::Instance().Reset();
    threadDirectory = dir_.path();
    threadExpiration = 7;
    clock_now = LocalTime(2026, 1, 10, 12);
    os::SetClock(&FixedClock);
  }
  void TearDown() override {
    QrThreadDatabaseIndex::Instance().Reset();
    os::SetClock(nullptr);
  }

  // What the end of the program does: the index is written and forgotten.
  static void EndRun() { QrThreadDatabaseIndex::Instance().Save(); }
  std::string Contents(const std::string& name) const {
    return test::ReadFileBytes(dir_.File(name));
  }
  void Write(const std::string& name, const std::string& bytes) const {
    test::WriteFileBytes(dir_.File(name), bytes);
  }
  std::string FileNameOf(const std::string& newsgroup) const {
    return QrThreadDatabase(newsgroup).fileName;
  }

  test::ScratchDir dir_;
};

TEST_F(ThreadDatabaseTest, AnEmptyDirectoryNumbersNewsgroupsInTheOrderRead) {
  EXPECT_EQ(FileNameOf("comp.a"), "00000001.TDB");
  EXPECT_EQ(FileNameOf("comp.b"), "00000002.TDB");
  EXPECT_EQ(FileNameOf(""), "Global.TDB");
  EXPECT_EQ(FileNameOf("comp.a"), "00000001.TDB");
  EXPECT_EQ(FileNameOf("comp.c"), "00000003.TDB");
  // Numbers are written only at the end, and opening alone creates no newsgroup file.
  EXPECT_FALSE(os::FileExists(dir_.File("Index.TDB")));
  EndRun();
  EXPECT_EQ(Contents("Index.TDB"), "Newsgroup\tIndex\r\ncomp.a\t1\r\ncomp.b\t2\r\ncomp.c\t3\r\n");
  EXPECT_FALSE(os::FileExists(dir_.File("00000001.TDB")));
  EXPECT_FALSE(os::FileExists(dir_.File("Global.TDB")));
  // The next run reads them back and writes nothing when it allocates nothing.
  EXPECT_EQ(FileNameOf("comp.b"), "00000002.TDB");
  Write("Index.TDB", "changed\r\ncomp.b\t2\r\n");
  EndRun();
  EXPECT_EQ(Contents("Index.TDB"), "changed\r\ncomp.b\t2\r\n");
}

TEST_F(ThreadDatabaseTest, TheNextNumberFollowsTheHighestRead) {
  Write("Index.TDB",
        "anything\r\nx\t3\r\ny\t 9\nx\t5\r\nz\t+4\r\n" + std::string(1, '\t') + "6\r\n");
  EXPECT_EQ(FileNameOf("x"), "00000003.TDB");  // the first entry of a name counts
  EXPECT_EQ(FileNameOf("z"), "00000004.TDB");
  EXPECT_EQ(FileNameOf("new"), "00000010.TDB");
  EndRun();
  EXPECT_EQ(Contents("Index.TDB"),
            "Newsgroup\tIndex\r\nx\t3\r\ny\t9\r\nx\t5\r\nz\t4\r\n\t6\r\nnew\t10\r\n");
}

// A line that gives no number a file can have, or one an earlier line holds, would have its
// newsgroup share another's file: it stays in the file as it stands, is never used, and is
// reported once at each load. An empty line holds nothing and goes.
TEST_F(ThreadDatabaseTest, IndexLinesWithoutAUsableNumberAreKeptAsTheyStandAndNeverUsed) {
  const std::string kept_lines =
      "negative\t-5\r\nwrapped\t4294967295\r\nzero\t0\r\nnine digits\t100000000\r\n"
      "no tab here\r\nunreadable\tabc\r\ntwice\t7\r\n";
  Write("Index.TDB", "Newsgroup\tIndex\r\nok\t7\r\n" + kept_lines + "\r\nlast\t8\r\n");
  test::BoxRecorder boxes;
  EXPECT_EQ(FileNameOf("ok"), "00000007.TDB");
  EXPECT_EQ(FileNameOf("negative"), "00000009.TDB");
  EXPECT_EQ(FileNameOf("wrapped"), "00000010.TDB");
  EXPECT_EQ(FileNameOf("twice"), "00000011.TDB");
  EXPECT_EQ(FileNameOf("last"), "00000008.TDB");
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57461u);
  EXPECT_EQ(boxes.texts()[0], "The thread index file " + dir_.File("Index.TDB") +
                                  " has lines that give no usable number. They are kept as they "
                                  "stand and not used. Lines: 7; the first of them: negative\t-5");
  EndRun();
  EXPECT_EQ(Contents("Index.TDB"), "Newsgroup\tIndex\r\nok\t7\r\n" + kept_lines +
                                       "last\t8\r\nnegative\t9\r\nwrapped\t10\r\ntwice\t11\r\n");
  EXPECT_EQ(FileNameOf("negative"), "00000009.TDB");
  EXPECT_EQ(boxes.boxes().size(), 2u) << "a new load reports them again";
}

TEST_F(ThreadDatabaseTest, PastTheHighestNumberANewNewsgroupGetsNoFile) {
  Write("Index.TDB", "Newsgroup\tIndex\r\nnear the end\t99999998\r\n");
  test::BoxRecorder boxes;
  EXPECT_EQ(FileNameOf("last one"), "99999999.TDB");
  {
    QrThreadDatabase database("too many");
    EXPECT_EQ(database.fileName, "");
    database.SetMark("remembered", true);
    EXPECT_EQ(database.Lookup("remembered"), 0) << "inert, as with a directory of no use";
  }
  EXPECT_EQ(FileNameOf("more"), "");
  ASSERT_EQ(boxes.boxes().size(), 1u) << "once per load";
  EXPECT_EQ(boxes.boxes()[0].help_id, 57462u);
  EXPECT_EQ(boxes.texts()[0], "The thread index file " + dir_.File("Index.TDB") +
                                  " has no number left for the newsgroup too many. The threads "
                                  "of newsgroups new to it are not remembered.");
  EndRun();
  EXPECT_EQ(Contents("Index.TDB"),
            "Newsgroup\tIndex\r\nnear the end\t99999998\r\nlast one\t99999999\r\n");
  EXPECT_EQ(FileNameOf("last one"), "99999999.TDB");
  EXPECT_EQ(FileNameOf("near the end"), "99999998.TDB");
}

// A run that died after a save and before its end wrote the index could leave files of numbers
// it had handed out: those numbers stay theirs.
TEST_F(ThreadDatabaseTest, ANumberIsNeverHandedOutWhileAFileOfThatNumberExists) {
  Write("Index.TDB", "Newsgroup\tIndex\r\na\t1\r\n");
  Write("00000002.TDB", "Date\tMarked\tSubject\r\n2026-01-09\tS\tsomeone else's\r\n");
  Write("00000003.TDB", "Date\tMarked\tSubject\r\n");
  EXPECT_EQ(FileNameOf("b"), "00000004.TDB");
  EXPECT_EQ(QrThreadDatabase("b").Lookup("someone else's"), 0);
}

// Each save writes Index.TDB, on the disk, before the first newsgroup file whose number only it
// holds: a crash after the save (before the end of the run writes the index) loses no number,
// and no newsgroup inherits another's records.
TEST_F(ThreadDatabaseTest, ACrashAfterASaveLeavesEveryNumberedFileInTheIndex) {
  Write("Index.TDB", "Newsgroup\tIndex\r\nold\t1\r\n");
  {
    QrThreadDatabase old_group("old");
    old_group.SetMark("Known", true);
  }
  EXPECT_EQ(Contents("Index.TDB"), "Newsgroup\tIndex\r\nold\t1\r\n")
      << "nothing new to write for a file the index holds";
  EXPECT_EQ(FileNameOf("opened only"), "00000002.TDB");
  {
    QrThreadDatabase group("comp.first");
    group.SetMark("Cross-posted", false);
  }
  EXPECT_EQ(Contents("Index.TDB"),
            "Newsgroup\tIndex\r\nold\t1\r\nopened only\t2\r\ncomp.first\t3\r\n");
  EXPECT_TRUE(os::FileExists(dir_.File("00000003.TDB")));
  QrThreadDatabaseIndex::Instance().Reset();  // killed: the end of the run never comes

  EXPECT_EQ(FileNameOf("alt.never.seen"), "00000004.TDB");
  EXPECT_EQ(QrThreadDatabase("alt.never.seen").Lookup("Cross-posted"), 0);
  EXPECT_EQ(QrThreadDatabase("comp.first").Lookup("Cross-posted"), 2);
}

// With Index.TDB that cannot be written, a newsgroup file it would not hold is not written
// either: one report, and the files the index holds are written as ever.
TEST_F(ThreadDatabaseTest, AnIndexThatCannotBeWrittenKeepsNewNumbersOffTheDisk) {
  Write("Index.TDB", "Newsgroup\tIndex\r\nold\t1\r\n");
  FileNameOf("old");
  ASSERT_TRUE(os::CreateDir(dir_.File("Index.TDB.tmp")));  // in the way of the rewrite
  test::BoxRecorder boxes;
  for (const char* group : {"new.one", "new.two", "old"}) {
    QrThreadDatabase database(group);
    database.SetMark("marked", true);
  }
  EXPECT_FALSE(os::FileExists(dir_.File("00000002.TDB")));
  EXPECT_FALSE(os::FileExists(dir_.File("00000003.TDB")));
  EXPECT_TRUE(os::FileExists(dir_.File("00000001.TDB")));
  EndRun();
  ASSERT_EQ(boxes.boxes().size(), 1u) << boxes.texts()[1];
  EXPECT_EQ(boxes.boxes()[0].help_id, 57423u);
  EXPECT_EQ(Contents("Index.TDB"), "Newsgroup\tIndex\r\nold\t1\r\n");
  os::RemoveDir(dir_.File("Index.TDB.tmp"));
}

TEST_F(ThreadDatabaseTest, ALongNewsgroupNameIsStoredAndReadBackWhole) {
  const std::string long_name(300, 'n');
  EXPECT_EQ(FileNameOf(long_name), "00000001.TDB");
  EndRun();
  EXPECT_EQ(FileNameOf("short"), "00000002.TDB");
  EXPECT_EQ(FileNameOf(long_name), "00000001.TDB");
}

TEST(ThreadRecord, LinesAreReadAsTheirPatternSays) {
  struct Case {
    std::string line;
    bool matches;
    os::Seconds time;
    char mark;
    std::string subject;
  } cases[] = {
      {"2024-05-07\tR\tHello", true, LocalTime(2024, 5, 7), 'R', "Hello"},
      {"2024-5-7 R Re subject", true, LocalTime(2024, 5, 7), 'R', "Re subject"},
      {"2024-05-07\tX\t\t  tabbed", true, LocalTime(2024, 5, 7), 'X', "tabbed"},
      {"2024-05-07R x", true, LocalTime(2024, 5, 7), 'R', "x"},
      {"2024-05-07\tS\tends here\rand not here", true, LocalTime(2024, 5, 7), 'S', "ends here"},
      {" 2024-05-07\tS\tx", true, LocalTime(2024, 5, 7), 'S', "x"},
      {"2024-05-07\tR\t", false, 0, 0, ""},  // an empty subject does not match
      {"2024-05-07\tR", false, 0, 0, ""},
      {"2024-05-07", false, 0, 0, ""},
      {"2024/05/07\tR\tx", false, 0, 0, ""},
      {"2024 -05-07\tR\tx", false, 0, 0, ""},
      {"Date\tMarked\tSubject", false, 0, 0, ""},
      {"99999999999-1-1\tR\tx", false, 0, 0, ""},
      // It comes to the year 1000001, which would be written back beyond what a reader takes.
      {"1000000-13-01\tR\tx", false, 0, 0, ""},
      {"", false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    QrThreadRecord record;
    ASSERT_EQ(QrParseThreadRecord(c.line, record), c.matches) << c.line;
    if (!c.matches) continue;
    EXPECT_EQ(record.time, c.time) << c.line;
    EXPECT_EQ(record.mark, c.mark) << c.line;
    EXPECT_EQ(record.subject, c.subject) << c.line;
  }
}

TEST_F(ThreadDatabaseTest, LookupClassifiesByTheFirstRecordWithTheExactSubject) {
  Write("Index.TDB", "Newsgroup\tIndex\r\ng\t1\r\n");
  Write("00000001.TDB",
        "2026-01-05\tR\tlost as the header\r\n"
        "2026-01-05\tX\tsecond\r\n"
        "#2026-01-05\tR\tcomment\r\n"
        "2026-01-06\tR\tsecond\r\n"
        "not a record\r\n"
        "2026-01-05\tR\tCase\n"
        "2026-01-05\tS\tskipped\r\n");
  QrThreadDatabase database("g");
  EXPECT_EQ(database.records.size(), 4u);
  struct Case {
    const char* subject;
    int status;
  } cases[] = {
      {"lost as the header", 0},
      {"second", 2},
      {"comment", 0},
      {"Case", 1},
      {"case", 0},
      {"skipped", 2},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(database.Lookup(c.subject), c.status) << c.subject;
}

TEST_F(ThreadDatabaseTest, MarksAreWrittenWithTodaysDateAndTheFirstDuplicateIsUpdated) {
  Write("Index.TDB", "Newsgroup\tIndex\r\ng\t1\r\n");
  Write("00000001.TDB",
        "Date\tMarked\tSubject\r\n"
        "2026-01-05\tX\tdup\r\n"
        "2026-01-05\tR\tdup\r\n"
        "2026-01-04\tR\tkept\r\n");
  {
    QrThreadDatabase database("g");
    database.SetMark("dup", true);
    database.SetMark("new one", false);
    database.SetMark("\ttab-led", true);
    EXPECT_EQ(database.Lookup("dup"), 1);
    EXPECT_EQ(database.Lookup("new one"), 2);
  }
  EXPECT_EQ(Contents("00000001.TDB"),
            "Date\tMarked\tSubject\r\n"
            "2026-01-10\tR\tdup\r\n"
            "2026-01-05\tR\tdup\r\n"
            "2026-01-04\tR\tkept\r\n"
            "2026-01-10\tS\tnew one\r\n"
            "2026-01-10\tR\t\ttab-led\r\n");
  // A subject led by a tab comes back without it, so it is new again next time.
  QrThreadDatabase again("g");
  EXPECT_EQ(again.Lookup("\ttab-led"), 0);
  EXPECT_EQ(again.Lookup("tab-led"), 1);
}

TEST_F(ThreadDatabaseTest, ADatabaseThatWasOnlyReadIsNotWritten) {
  Write("Index.TDB", "Newsgroup\tIndex\r\ng\t1\r\n");
  const std::string old = "Date\tMarked\tSubject\r\n2020-01-01\tR\told\r\n";
  Write("00000001.TDB", old);
  { QrThreadDatabase database("g"); }
  EXPECT_EQ(Contents("00000001.TDB"), old);
}

// The files are reached by their full paths: the current directory is neither used nor moved,
// however the thread directory is spelt, and a save's batch writes where the read found them.
TEST_F(ThreadDatabaseTest, FilesAreReadAndWrittenWhereverTheCurrentDirectoryIs) {
  const std::string parent = os::DirectoryOf(dir_.path());
  const std::string name = dir_.path().substr(parent.size() + 1);
  test::ScratchDir elsewhere;
  const struct {
    const char* spelling;
    std::string thread_directory;
    std::string current_directory;
  } cases[] = {
      {"full", dir_.path(), elsewhere.path()},
      {"with a separator at the end", dir_.path() + os::kPathSeparator, elsewhere.path()},
      {"relative to the current directory", name, parent},
  };
  std::string started_in;
  ASSERT_TRUE(os::GetCurrentDir(started_in));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spelling);
    QrThreadDatabaseIndex::Instance().Reset();
    Write("Index.TDB", "Newsgroup\tIndex\r\ng\t1\r\nh\t2\r\n");
    Write("00000001.TDB", "Date\tMarked\tSubject\r\n2026-01-05\tR\told\r\n");
    ASSERT_TRUE(os::SetCurrentDir(c.current_directory));
    threadDirectory = c.thread_directory;
    {
      QrRewriteBatch batch;
      QrThreadDatabase g("g");
      EXPECT_EQ(g.Lookup("old"), 1);
      g.SetMark("old", false);
      QrThreadDatabase h("h");
      h.SetMark("new", true);
    }
    std::string now_in;
    EXPECT_TRUE(os::GetCurrentDir(now_in));
    EXPECT_TRUE(os::SetCurrentDir(started_in));
    EXPECT_EQ(now_in, c.current_directory);
    EXPECT_EQ(Contents("00000001.TDB"), "Date\tMarked\tSubject\r\n2026-01-10\tS\told\r\n");
    EXPECT_EQ(Contents("00000002.TDB"), "Date\tMarked\tSubject\r\n2026-01-10\tR\tnew\r\n");
    EXPECT_FALSE(os::FileExists(elsewhere.File("00000001.TDB")));
    EXPECT_FALSE(os::FileExists(elsewhere.File("00000002.TDB")));
  }
  threadDirectory = dir_.path();
}

// The thread directory is listed once per load: a newsgroup is looked for on disk only when
// the listing holds its file or this run wrote it.
TEST_F(ThreadDatabaseTest, FilesAreLookedForByTheListingOfTheLoadAndWhatTheRunWrote) {
  Write("Index.TDB", "Newsgroup\tIndex\r\ng\t1\r\nh\t2\r\nk\t3\r\n");
  Write("00000001.TDB", "Date\tMarked\tSubject\r\n2026-01-09\tR\tlisted\r\n");
  EXPECT_EQ(QrThreadDatabase("g").Lookup("listed"), 1);
  {
    QrThreadDatabase database("h");
    database.SetMark("written", false);
  }
  EXPECT_EQ(QrThreadDatabase("h").Lookup("written"), 2);

  Write("00000003.TDB", "Date\tMarked\tSubject\r\n2026-01-09\tR\tlater\r\n");
  EXPECT_EQ(QrThreadDatabase("k").Lookup("later"), 0) << "not in the listing of this load";
  EndRun();
  EXPECT_EQ(QrThreadDatabase("k").Lookup("later"), 1);
}

// The Win32 run time's own time ends in January 2038; the database's dates do not.
TEST_F(ThreadDatabaseTest, RecordsDatedAfter2038AreReadMarkedAndExpiredAsAnyOther) {
  Write("Index.TDB", "Newsgroup\tIndex\r\ng\t1\r\n");
  const std::string records =
      "2038-01-20\tR\tin 2038\r\n2040-02-29\tS\tin 2040\r\n"
      "2099-12-31\tR\tin 2099\r\n";
  Write("00000001.TDB", "Date\tMarked\tSubject\r\n" + records);
  {
    QrThreadDatabase database("g");
    EXPECT_EQ(database.Lookup("in 2038"), 1);
    EXPECT_EQ(database.Lookup("in 2040"), 2);
    EXPECT_EQ(database.Lookup("in 2099"), 1);
    database.SetMark("today", true);
  }
  EXPECT_EQ(Contents("00000001.TDB"),
            "Date\tMarked\tSubject\r\n" + records + "2026-01-10\tR\ttoday\r\n")
      << "dates still to come are kept as they were";

  // Saved on the last day of 2099: the records of 2038 and 2040 have expired.
  clock_now = LocalTime(2099, 12, 31, 12);
  EXPECT_EQ(os::Now(), clock_now);
  {
    QrThreadDatabase database("g");
    database.SetMark("in 2040", true);
  }
  EXPECT_EQ(Contents("00000001.TDB"),
            "Date\tMarked\tSubject\r\n2099-12-31\tR\tin 2040\r\n2099-12-31\tR\tin 2099\r\n");
}

TEST_F(ThreadDatabaseTest, RecordsExpireAfterTheSetNumberOfDays) {
  struct Case {
    const char* name;
    const char* stored_date;
    os::Seconds now;
    std::int32_t expiration;
    bool survives;
  } cases[] = {
      {"marked on the 1st, rewritten on the 8th", "2026-01-01", LocalTime(2026, 1, 8, 23, 59, 59),
       7, true},
      {"marked on the 1st, rewritten on the 9th", "2026-01-01", LocalTime(2026, 1, 9), 7, false},
      {"0 days, the same day", "2026-01-09", LocalTime(2026, 1, 9, 23, 59, 59), 0, true},
      {"0 days, the day before", "2026-01-08", LocalTime(2026, 1, 9, 8), 0, false},
      {"a future date", "2026-03-01", LocalTime(2026, 1, 9), 0, true},
      {"a negative expiration", "2026-01-09", LocalTime(2026, 1, 9, 8), -1, false},
      {"a negative expiration, the future", "2026-01-11", LocalTime(2026, 1, 9, 8), -1, true},
  };
  for (const Case& c : cases) {
    QrThreadDatabaseIndex::Instance().Reset();
    Write("Index.TDB", "Newsgroup\tIndex\r\ng\t1\r\n");
    const std::string record_line = std::string(c.stored_date) + "\tR\tremembered\r\n";
    Write("00000001.TDB", "Date\tMarked\tSubject\r\n" + record_line);
    clock_now = c.now;
    threadExpiration = c.expiration;
    {
      QrThreadDatabase database("g");
      database.SetMark("marked now", true);
    }
    const bool survived = Contents("00000001.TDB").find(record_line) != std::string::npos;
    EXPECT_EQ(survived, c.survives) << c.name;
  }
}

TEST_F(ThreadDatabaseTest, AMissingThreadDirectoryIsReportedOnceAndStoresNothing) {
  threadDirectory = dir_.File("missing");
  test::BoxRecorder boxes;
  {
    QrThreadDatabase first("g");
    QrThreadDatabase global("");
    EXPECT_EQ(first.fileName, "");
    EXPECT_EQ(global.fileName, "Global.TDB");
    first.SetMark("x", true);
    global.SetMark("y", false);
    EXPECT_EQ(first.Lookup("x"), 0);
    EXPECT_FALSE(first.modified);
  }
  EndRun();
  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_EQ(boxes.texts()[0].rfind("Could not open thread index file " + threadDirectory + ".", 0),
            0u)
      << boxes.texts()[0];
  EXPECT_FALSE(os::DirExists(threadDirectory));

  // A change of the setting is tried afresh.
  threadDirectory = dir_.path();
  EXPECT_EQ(FileNameOf("g"), "00000001.TDB");
}

TEST_F(ThreadDatabaseTest, AnIndexThatCannotBeOpenedLeavesTheIndexUnloadedForTheRun) {
  ASSERT_TRUE(os::CreateDir(dir_.File("Index.TDB")));
  test::BoxRecorder boxes;
  EXPECT_EQ(FileNameOf("g"), "");
  EXPECT_EQ(FileNameOf("h"), "");
  EndRun();
  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_EQ(boxes.texts()[0].rfind("Could not open thread index file Index.TDB.", 0), 0u)
      << boxes.texts()[0];
  EXPECT_TRUE(os::DirExists(dir_.File("Index.TDB")));
  EXPECT_FALSE(os::FileExists(dir_.File("00000001.TDB")));
}

TEST_F(ThreadDatabaseTest, ANewsgroupFileThatCannotBeReadIsNotOverwrittenInTheSameRun) {
  Write("Index.TDB", "Newsgroup\tIndex\r\ng\t1\r\n");
  ASSERT_TRUE(os::CreateDir(dir_.File("00000001.TDB")));
  test::BoxRecorder boxes;
  {
    QrThreadDatabase database("g");
    database.SetMark("x", true);
  }
  EXPECT_TRUE(os::DirExists(dir_.File("00000001.TDB")));
  // Even once it could be read, the run that failed to read it leaves it alone.
  ASSERT_TRUE(os::RemoveDir(dir_.File("00000001.TDB")));
  const std::string unseen = "Date\tMarked\tSubject\r\n2026-01-09\tR\tunseen\r\n";
  Write("00000001.TDB", unseen);
  {
    QrThreadDatabase database("g");
    EXPECT_EQ(database.Lookup("unseen"), 0);
    database.SetMark("x", true);
  }
  EXPECT_EQ(Contents("00000001.TDB"), unseen);
  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_EQ(boxes.texts()[0].rfind("Could not open thread database file 00000001.TDB.", 0), 0u)
      << boxes.texts()[0];
  // The next run reads it again.
  EndRun();
  EXPECT_EQ(QrThreadDatabase("g").Lookup("unseen"), 1);
}

TEST_F(ThreadDatabaseTest, TheOldFilesSurviveAFailedRewrite) {
  Write("Index.TDB", "Newsgroup\tIndex\r\ng\t1\r\n");
  const std::string old = "Date\tMarked\tSubject\r\n2026-01-09\tR\told\r\n";
  Write("00000001.TDB", old);
  // The temporary files cannot be created where a directory holds their names.
  ASSERT_TRUE(os::CreateDir(dir_.File("00000001.TDB.tmp")));
  ASSERT_TRUE(os::CreateDir(dir_.File("Index.TDB.tmp")));
  test::BoxRecorder boxes;
  {
    QrThreadDatabase database("g");
    database.SetMark("x", true);
    EXPECT_EQ(FileNameOf("h"), "00000002.TDB");
  }
  EndRun();
  ASSERT_EQ(boxes.texts().size(), 2u);
  EXPECT_EQ(boxes.texts()[0].rfind("Could not create thread database file 00000001.TDB.", 0), 0u)
      << boxes.texts()[0];
  EXPECT_EQ(boxes.texts()[1].rfind("Could not create thread index file Index.TDB.", 0), 0u)
      << boxes.texts()[1];
  EXPECT_EQ(Contents("00000001.TDB"), old);
  EXPECT_EQ(Contents("Index.TDB"), "Newsgroup\tIndex\r\ng\t1\r\n");
}

// A save hands the rewrites to a batch: each file comes out as it would alone, a failed one
// leaves its old file whole, and the reports wait for the batch's end, in the newsgroups' order.
TEST_F(ThreadDatabaseTest, ABatchRewritesEachFileAsAloneAndReportsFailuresInOrderAtItsEnd) {
  Write("Index.TDB", "Newsgroup\tIndex\r\ng1\t1\r\ng2\t2\r\ng3\t3\r\ng4\t4\r\n");
  const std::string old = "Date\tMarked\tSubject\r\n2026-01-09\tR\told\r\n";
  for (const char* name : {"00000001.TDB", "00000002.TDB", "00000003.TDB", "00000004.TDB"})
    Write(name, old);
  ASSERT_TRUE(os::CreateDir(dir_.File("00000002.TDB.tmp")));
  ASSERT_TRUE(os::CreateDir(dir_.File("00000004.TDB.tmp")));
  test::BoxRecorder boxes;
  {
    QrRewriteBatch batch;
    ASSERT_EQ(QrRewriteBatch::Current(), &batch);
    for (const char* newsgroup : {"g1", "g2", "g3", "g4"}) {
      QrThreadDatabase database(newsgroup);
      database.SetMark("new", newsgroup[1] != '3');
    }
    EXPECT_TRUE(boxes.texts().empty());
    batch.Finish();
    EXPECT_EQ(QrRewriteBatch::Current(), nullptr);
    ASSERT_EQ(boxes.texts().size(), 2u);
    EXPECT_EQ(boxes.texts()[0].rfind("Could not create thread database file 00000002.TDB.", 0), 0u)
        << boxes.texts()[0];
    EXPECT_EQ(boxes.texts()[1].rfind("Could not create thread database file 00000004.TDB.", 0), 0u)
        << boxes.texts()[1];
  }
  EXPECT_EQ(boxes.texts().size(), 2u);  // finishing again does nothing
  EXPECT_EQ(Contents("00000001.TDB"), old + "2026-01-10\tR\tnew\r\n");
  EXPECT_EQ(Contents("00000002.TDB"), old);
  EXPECT_EQ(Contents("00000003.TDB"), old + "2026-01-10\tS\tnew\r\n");
  EXPECT_EQ(Contents("00000004.TDB"), old);
  EXPECT_FALSE(os::FileExists(dir_.File("00000001.TDB.tmp")));
  EXPECT_FALSE(os::FileExists(dir_.File("00000003.TDB.tmp")));
}

// A write routine that throws, alone or in a batch, leaves the old file whole and no temporary
// file; alone its exception reaches the caller, in a batch that rewrite fails.
TEST_F(ThreadDatabaseTest, ARewriteWhoseWriterThrowsLeavesNoTemporaryFile) {
  const std::string old = "Date\tMarked\tSubject\r\n";
  Write("00000001.TDB", old);
  const auto throwing = [](os::TextFile& file) -> bool {
    file.WriteString(std::string(100000, 'x'));
    throw std::runtime_error("writer failed");
  };
  os::ErrorCode error = 0;
  EXPECT_THROW(QrWriteReplacing(dir_.File("00000001.TDB"), throwing, error), std::runtime_error);
  EXPECT_EQ(Contents("00000001.TDB"), old);
  EXPECT_FALSE(os::FileExists(dir_.File("00000001.TDB.tmp")));

  std::vector<bool> written;
  {
    QrRewriteBatch batch;
    for (int i = 0; i < 3; ++i)
      batch.Rewrite(
          dir_.File(std::to_string(i) + ".TDB"),
          [throwing, i](os::TextFile& file) {
            return i == 1 ? throwing(file) : file.WriteString("Date\tMarked\tSubject\n");
          },
          [&](bool ok, os::ErrorCode, QrRewriteStep) { written.push_back(ok); });
  }
  EXPECT_EQ(written, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(Contents("0.TDB"), old);
  EXPECT_FALSE(os::FileExists(dir_.File("1.TDB")));
  EXPECT_FALSE(os::FileExists(dir_.File("1.TDB.tmp")));
}

os::ErrorCode FailDirectorySyncs(os::FileOperation operation) {
  return operation == os::FileOperation::kSyncDirectory ? 5 : 0;
}

// The files of a batch are in place when their directory cannot be synced: that is one report
// for the directory, not one for each newsgroup.
TEST_F(ThreadDatabaseTest, ADirectoryThatCannotBeSyncedIsReportedOnce) {
  Write("Index.TDB", "Newsgroup\tIndex\r\ng1\t1\r\ng2\t2\r\ng3\t3\r\n");
  test::BoxRecorder boxes;
  const os::FileFaultRoutine previous = os::SetFileFaultRoutine(FailDirectorySyncs);
  {
    QrRewriteBatch batch;
    for (const char* newsgroup : {"g1", "g2", "g3"})
      QrThreadDatabase(newsgroup).SetMark("new", true);
  }
  os::SetFileFaultRoutine(previous);
  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57438u);
  EXPECT_EQ(boxes.texts()[0].rfind("Could not write the changes to directory " +
                                       os::DirectoryOf(dir_.File("00000001.TDB")) + " to the disk.",
                                   0),
            0u)
      << boxes.texts()[0];
  for (const char* name : {"00000001.TDB", "00000002.TDB", "00000003.TDB"})
    EXPECT_EQ(Contents(name), "Date\tMarked\tSubject\r\n2026-01-10\tR\tnew\r\n") << name;
}

TEST_F(ThreadDatabaseTest, AThreadDirectoryRemovedDuringTheRunGetsNothingWrittenElsewhere) {
  test::ScratchDir other;
  threadDirectory = other.File("threads");
  ASSERT_TRUE(os::CreateDir(threadDirectory));
  test::BoxRecorder boxes;
  {
    QrThreadDatabase database("g");
    database.SetMark("x", true);
    ASSERT_TRUE(os::RemoveDir(threadDirectory));
  }
  EndRun();
  // One report; the index, inert from then on, writes nothing either.
  ASSERT_EQ(boxes.texts().size(), 1u);
  const std::string expected = "Could not create thread database file " +
                               os::JoinPath(threadDirectory, "00000001.TDB") + ".";
  EXPECT_EQ(boxes.texts()[0].rfind(expected, 0), 0u) << boxes.texts()[0];
  std::string temp_dir;
  ASSERT_TRUE(os::GetTempDir(temp_dir));
  EXPECT_FALSE(os::FileExists(os::JoinPath(temp_dir, "00000001.TDB")));
}

// Newsgroups without a file are not looked for on the disk, so the loss shows at the first
// look: here the write of the first newsgroup's marks. The same holds for a newsgroup whose
// file the listing holds, whose read finds the loss (reported as 57420).
TEST_F(ThreadDatabaseTest, AThreadDirectoryThatVanishesBeforeTheNewsgroupsAreReadIsReportedOnce) {
  test::ScratchDir other;
  threadDirectory = other.File("threads");
  ASSERT_TRUE(os::CreateDir(threadDirectory));
  test::BoxRecorder boxes;
  EXPECT_EQ(FileNameOf("first"), "00000001.TDB");
  ASSERT_TRUE(os::RemoveDir(threadDirectory));
  bool first = true;
  for (const char* newsgroup : {"comp.misc", "alt.test", "rec.arts"}) {
    QrThreadDatabase database(newsgroup);
    database.SetMark("subject", true);
    if (!first) {
      EXPECT_EQ(database.Lookup("subject"), 0) << "the index is inert for the rest of the run";
    }
    first = false;
  }
  EndRun();
  ASSERT_EQ(boxes.texts().size(), 1u) << boxes.texts()[1];
  const std::string expected = "Could not create thread database file " +
                               os::JoinPath(threadDirectory, "00000002.TDB") + ".";
  EXPECT_EQ(boxes.texts()[0].rfind(expected, 0), 0u) << boxes.texts()[0];
  EXPECT_EQ(boxes.boxes()[0].help_id, 57421u);
  EXPECT_FALSE(os::DirExists(threadDirectory)) << "nothing made the directory again";
}

TEST_F(ThreadDatabaseTest, AThreadDirectoryThatVanishesIsFoundOnceByTheReadOfAListedFile) {
  test::ScratchDir other;
  threadDirectory = other.File("threads");
  ASSERT_TRUE(os::CreateDir(threadDirectory));
  test::WriteFileBytes(os::JoinPath(threadDirectory, "Index.TDB"),
                       "Newsgroup\tIndex\r\nfirst\t1\r\nkept\t2\r\n");
  test::WriteFileBytes(os::JoinPath(threadDirectory, "00000002.TDB"), "Date\tMarked\tSubject\r\n");
  test::BoxRecorder boxes;
  EXPECT_EQ(FileNameOf("first"), "00000001.TDB");
  ASSERT_TRUE(os::RemoveFile(os::JoinPath(threadDirectory, "00000002.TDB")));
  ASSERT_TRUE(os::RemoveFile(os::JoinPath(threadDirectory, "Index.TDB")));
  ASSERT_TRUE(os::RemoveDir(threadDirectory));
  for (const char* newsgroup : {"kept", "alt.test"}) {
    QrThreadDatabase database(newsgroup);
    database.SetMark("subject", true);
    EXPECT_EQ(database.Lookup("subject"), 0) << "the index is inert for the rest of the run";
  }
  EndRun();
  ASSERT_EQ(boxes.texts().size(), 1u) << boxes.texts()[1];
  EXPECT_EQ(boxes.boxes()[0].help_id, 57420u);
  EXPECT_FALSE(os::DirExists(threadDirectory));
}

}  // namespace
