// The summary file: reading it into group summaries, classifying threads, writing it back.
#include <gtest/gtest.h>

#include <random>

#include "app/SUMMFILE.h"
#include "app/THRDSET.h"
#include "platform/os/clock.h"
#include "platform/os/dirs.h"
#include "tests/core/summary_support.h"
#include "tests/support/box_recorder.h"
#include "tests/support/scratch_dir.h"

namespace {

class NameRecorder : public QrSummaryReadCallback {
 public:
  void GroupStarted(const std::string& name) override { names.push_back(name); }
  std::vector<std::string> names;
};

// One article as a test sees it: newsgroup, number, subject of its thread.
using Article = std::tuple<std::string, QrArticleNumber, std::string>;

// Enough records that a newsgroup's file is read beside the threading, as a large newsgroup's
// is, and not at once as a small one's.
constexpr int kRecordsOfALargeFile = 1500;

// A newsgroup file holding `records` and then many others.
std::string LargeDatabaseFile(const std::string& records) {
  std::string file = "Date\tMarked\tSubject\r\n" + records;
  for (int i = 0; i < kRecordsOfALargeFile; ++i)
    file += "2026-01-01\tR\tan earlier thread " + std::to_string(i) + "\r\n";
  return file;
}

// Gives each newsgroup a large file of marks made today, which a save keeps.
void MarkManyThreads(const std::vector<std::string>& newsgroups) {
  for (const std::string& name : newsgroups) {
    QrThreadDatabase database(name);
    for (int i = 0; i < kRecordsOfALargeFile; ++i)
      database.SetMark("an earlier thread " + std::to_string(i), true);
  }
}

class SummaryFileTest : public testing::Test {
 protected:
  void SetUp() override {
    QrThreadDatabaseIndex::Instance().Reset();
    threadDirectory = dir_.File("threads");
    os::CreateDir(threadDirectory);
    threadExpiration = 7;
    threadPreselect = 0;
  }
  void TearDown() override {
    list_.DeleteAll();
    QrThreadDatabaseIndex::Instance().Reset();
    threadPreselect = 0;
  }

  void Read(const std::string& bytes) {
    list_.DeleteAll();
    test::WriteFileBytes(dir_.File("summary"), bytes);
    os::TextFile file;
    ASSERT_TRUE(file.Open(dir_.File("summary"), os::File::Mode::kRead));
    ASSERT_TRUE(QrReadSummary(file, list_, nullptr, &names_, &bad_lines_));
  }

  // Every article in written order: newsgroup by newsgroup, thread by thread.
  std::vector<Article> Articles() const {
    std::vector<Article> articles;
    for (const QrGroupSummary* group : list_)
      for (std::size_t i = 0; i < group->threads->GetSize(); ++i)
        for (QrArticleNumber number : group->threads->GetAt(i)->articles)
          articles.emplace_back(group->name, number, group->threads->GetAt(i)->subject);
    return articles;
  }

  std::vector<std::string> GroupNames() const {
    std::vector<std::string> names;
    for (const QrGroupSummary* group : list_) names.push_back(group->name);
    return names;
  }

  std::string WriteReduced() {
    os::TextFile file;
    EXPECT_TRUE(file.Open(dir_.File("reduced"), os::File::Mode::kCreate));
    EXPECT_TRUE(QrWriteReducedSummary(file, list_));
    EXPECT_TRUE(file.Close());
    return test::ReadFileBytes(dir_.File("reduced"));
  }

  test::ScratchDir dir_;
  QrGroupSummaryList list_;
  NameRecorder names_;
  QrSummaryBadLines bad_lines_;
};

TEST_F(SummaryFileTest, CountsArticlesAndThreadsPerNewsgroup) {
  Read("\r\n*** comp.misc\r\n12:Hello\r\n13:Re: Hello\r\n14:Other\r\n");
  ASSERT_EQ(list_.GetCount(), 1u);
  const QrGroupSummary& group = *list_.GetAt(0);
  EXPECT_EQ(group.name, "comp.misc");
  EXPECT_EQ(group.messageCount, 3);
  EXPECT_EQ(group.threadCount, 2);
  EXPECT_EQ(group.threadCount, static_cast<std::int32_t>(group.threads->GetSize()));
  EXPECT_FALSE(group.viewed);
  EXPECT_FALSE(group.threadWindowOpen);
  EXPECT_EQ(names_.names, (std::vector<std::string>{"comp.misc"}));
}

TEST_F(SummaryFileTest, TellsTheThreeKindsOfLineApart) {
  Read(
      "9:before any header\n"
      "*** a\n"
      "12 :x\n 12:x\nx12:y\n:x\n12\n***a\n**** b\n"
      "12:\n"
      "0007:seven\n"
      "*** a\n"
      "1:  Re: spaced \n"
      "***  blank name\n"
      "*** \n"
      "2:in the unnamed group\n");
  EXPECT_EQ(GroupNames(), (std::vector<std::string>{"a", "a", " blank name", ""}));
  EXPECT_EQ(names_.names, GroupNames());
  EXPECT_EQ(
      Articles(),
      (std::vector<Article>{
          {"a", 12, ""}, {"a", 7, "seven"}, {"a", 1, "spaced"}, {"", 2, "in the unnamed group"}}));
}

TEST_F(SummaryFileTest, ReadsLinesInPiecesOf131Characters) {
  const std::string name_part(136, 'n');
  // A header of 140 characters: its name is cut to 127, and the last 9 form a line of their own.
  Read("\n*** " + name_part.substr(0, 127) + "9:abcdefg\n" + "5:" + std::string(129, 's') +
       "6:next\n");
  ASSERT_EQ(list_.GetCount(), 1u);
  EXPECT_EQ(list_.GetAt(0)->name, name_part.substr(0, 127));
  const std::string name = name_part.substr(0, 127);
  EXPECT_EQ(Articles(),
            (std::vector<Article>{
                {name, 9, "abcdefg"}, {name, 6, "next"}, {name, 5, std::string(129, 's')}}));
}

// The lines are read ahead in chunks of a few thousand: a summary far longer than one, with
// headers, long lines in pieces and empty subjects on both sides of the chunks' edges, threads
// exactly as adding each line's article in turn does.
TEST_F(SummaryFileTest, ASummaryOfManyChunksThreadsAsLineByLine) {
  std::string bytes = "\r\n";
  std::vector<std::pair<std::string, std::vector<std::pair<QrArticleNumber, std::string>>>> groups;
  QrArticleNumber number = 1;
  for (int group = 0; group < 7; ++group) {
    groups.emplace_back("g" + std::to_string(group),
                        std::vector<std::pair<QrArticleNumber, std::string>>());
    bytes += "*** " + groups.back().first + "\r\n";
    for (int article = 0; article < 3000; ++article, ++number) {
      std::string subject = article % 97 == 0 ? "" : "Re: topic " + std::to_string(article % 613);
      if (article % 211 == 0) subject += std::string(300, 'x');  // read in pieces
      bytes += std::to_string(number) + ":" + subject + "\r\n";
      // Only the first piece of a long line is its subject; the rest are not article lines.
      groups.back().second.emplace_back(
          number, subject.substr(0, kSummaryLinePiece - std::to_string(number).size() - 1));
    }
  }
  Read(bytes);
  ASSERT_EQ(list_.GetCount(), groups.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    QrGroupSummary expected(groups[g].first, nullptr);
    for (const auto& [article, subject] : groups[g].second) expected.AddArticle(article, subject);
    const QrGroupSummary& read = *list_.GetAt(g);
    EXPECT_EQ(read.name, expected.name);
    EXPECT_EQ(read.messageCount, expected.messageCount);
    ASSERT_EQ(read.threads->GetSize(), expected.threads->GetSize()) << read.name;
    for (std::size_t t = 0; t < read.threads->GetSize(); ++t) {
      const QrThread& a = *read.threads->GetAt(t);
      const QrThread& b = *expected.threads->GetAt(t);
      ASSERT_EQ(a.subject, b.subject);
      ASSERT_TRUE(a.articles == std::vector<QrArticleNumber>(b.articles.begin(), b.articles.end()));
      ASSERT_EQ(a.replyOnly, b.replyOnly);
    }
  }
}

// Every number up to the largest an article number holds comes back as it was; a larger one is
// a bad line, left out and counted, never turned into another article's number.
TEST_F(SummaryFileTest, ArticleNumbersComeBackAsTheyWereOrAreLeftOutAsBadLines) {
  Read(
      "\n*** g\n"
      "2147483648:a\n4294967296:b\n9223372036854775807:c\n18446744073709551615:d\n"
      "18446744073709551616:e\n99999999999999999999999999:f\n"
      "00000000000000000000000042:g\n");
  EXPECT_EQ(Articles(), (std::vector<Article>{{"g", 2147483648u, "a"},
                                              {"g", 4294967296u, "b"},
                                              {"g", 9223372036854775807u, "c"},
                                              {"g", 18446744073709551615u, "d"},
                                              {"g", 42u, "g"}}));
  EXPECT_EQ(list_.GetAt(0)->messageCount, 5);
  EXPECT_EQ(bad_lines_.count, 2u);
  EXPECT_EQ(bad_lines_.first, "18446744073709551616:e");
  EXPECT_EQ(WriteReduced(),
            "\r\n*** g\r\n2147483648:a\r\n4294967296:b\r\n9223372036854775807:c\r\n"
            "18446744073709551615:d\r\n42:g\r\n");
  Read("\n*** g\n1:a\n");
  EXPECT_EQ(bad_lines_.count, 0u) << "each reading counts its own";
}

TEST_F(SummaryFileTest, NewThreadsAreClassifiedByTheFirstRecordOfTheirSubject) {
  test::WriteFileBytes(os::JoinPath(threadDirectory, "Index.TDB"), "Newsgroup\tIndex\r\ng\t1\r\n");
  test::WriteFileBytes(os::JoinPath(threadDirectory, "00000001.TDB"),
                       "Date\tMarked\tSubject\r\n2026-01-01\tR\tread\r\n"
                       "2026-01-01\tS\tskipped\r\n2026-01-01\tR\tskipped\r\n"
                       "2026-01-01\tX\tother\r\n");
  threadPreselect = 1;
  Read("\n*** g\n1:Re: read\n2:skipped\n3:other\n4:new\n5:READ\n6:read\n");
  const QrThreadList& threads = *list_.GetAt(0)->threads;
  struct Expected {
    const char* subject;
    std::uint8_t status;
    bool selected;
  } expected[] = {{"new", QrThread::New, true},
                  {"other", QrThread::Skipped, false},
                  {"read", QrThread::PreviouslyRead, true},
                  {"skipped", QrThread::Skipped, false}};
  ASSERT_EQ(threads.GetSize(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(threads.GetAt(i)->subject, expected[i].subject);
    EXPECT_EQ(threads.GetAt(i)->status, expected[i].status) << expected[i].subject;
    EXPECT_EQ(threads.GetAt(i)->selected, expected[i].selected) << expected[i].subject;
  }
  // "READ" joined the thread of "read", which was classified once.
  EXPECT_EQ(threads.GetAt(2)->articles, (std::vector<QrArticleNumber>{1, 5, 6}));
}

// A large newsgroup's database is read while its articles are threaded, a small one's at once:
// every newsgroup is classified by its own file, and one that cannot be read is reported once,
// in its turn.
TEST_F(SummaryFileTest, EachNewsgroupIsClassifiedByItsOwnDatabaseReadBesideTheThreading) {
  test::WriteFileBytes(os::JoinPath(threadDirectory, "Index.TDB"),
                       "Newsgroup\tIndex\r\na\t1\r\nb\t2\r\nc\t3\r\n");
  test::WriteFileBytes(os::JoinPath(threadDirectory, "00000001.TDB"),
                       LargeDatabaseFile("2026-01-01\tR\tx\r\n"));
  ASSERT_TRUE(os::CreateDir(os::JoinPath(threadDirectory, "00000002.TDB")));  // unreadable
  test::WriteFileBytes(os::JoinPath(threadDirectory, "00000003.TDB"),
                       "Date\tMarked\tSubject\r\n2026-01-01\tS\tx\r\n");
  test::BoxRecorder boxes;
  Read("\n*** a\n1:x\n2:y\n*** b\n3:x\n*** c\n4:x\n5:Re: x\n");
  ASSERT_EQ(list_.GetCount(), 3u);
  const struct {
    std::size_t group;
    std::uint8_t status_of_x;
  } expected[] = {{0, QrThread::PreviouslyRead}, {1, QrThread::New}, {2, QrThread::Skipped}};
  for (const auto& e : expected) {
    const QrThreadList& threads = *list_.GetAt(e.group)->threads;
    EXPECT_EQ(threads.GetAt(0)->subject, "x");
    EXPECT_EQ(threads.GetAt(0)->status, e.status_of_x) << list_.GetAt(e.group)->name;
    EXPECT_EQ(list_.GetAt(e.group)->database->IsBeingRead(), false);
  }
  EXPECT_EQ(list_.GetAt(0)->threads->GetAt(1)->status, QrThread::New);  // y
  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_EQ(boxes.texts()[0].rfind("Could not open thread database file 00000002.TDB.", 0), 0u)
      << boxes.texts()[0];
}

// A newsgroup listed more than once has one file: each listing's save reads what the one
// before it wrote, so the marks of every listing are kept. Listed one after another, and
// taking turns with other newsgroups, whose files the save reads ahead meanwhile: within the
// few it opens ahead and beyond them; the files are large, as most are read beside.
TEST_F(SummaryFileTest, ANewsgroupListedOftenKeepsTheMarksOfEveryListing) {
  const std::vector<std::vector<std::string>> turns = {
      {"a"},
      {"b", "c"},
      {"d", "e", "f", "g", "h"},
      {"i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s"},
  };
  for (const std::vector<std::string>& names : turns) MarkManyThreads(names);
  for (const std::vector<std::string>& names : turns) {
    std::string bytes = "\n";
    for (int i = 0; i < 24; ++i)
      bytes += "*** " + names[i % names.size()] + "\n" + std::to_string(i) + ":subject " +
               std::to_string(i) + "\n";
    Read(bytes);
    for (QrGroupSummary* group : list_) group->viewed = true;
    WriteReduced();
    for (int i = 0; i < 24; ++i) {
      QrThreadDatabase marks(names[i % names.size()]);
      EXPECT_EQ(marks.Lookup("subject " + std::to_string(i)), 2) << marks.fileName << " " << i;
    }
  }
}

TEST_F(SummaryFileTest, WritesThePiecesWithCrLfLineEnds) {
  Read("\n*** g\n12:Re: Hello\n13:hello\n*** h\n1:x\n");
  EXPECT_EQ(WriteReduced(), "\r\n*** g\r\n12:Hello\r\n13:Hello\r\n\r\n*** h\r\n1:x\r\n");
}

TEST_F(SummaryFileTest, AViewedNewsgroupKeepsItsSelectedThreadsAndRecordsItsListedOnes) {
  Read("\n*** looked\n1:A\n2:B\n3:C\n4:Re: A\n*** other\n5:B\n6:A\n");
  QrGroupSummary& looked = *list_.GetAt(0);
  looked.viewed = true;
  looked.threads->GetAt(0)->selected = true;   // A
  looked.threads->GetAt(1)->selected = false;  // B
  looked.threads->GetAt(2)->notListed = true;  // C, never shown
  EXPECT_EQ(WriteReduced(),
            "\r\n*** looked\r\n1:A\r\n4:A\r\n3:C\r\n\r\n*** other\r\n6:A\r\n5:B\r\n");
  QrThreadDatabase looked_marks("looked");
  EXPECT_EQ(looked_marks.Lookup("A"), 1);
  EXPECT_EQ(looked_marks.Lookup("B"), 2);
  EXPECT_EQ(looked_marks.Lookup("C"), 0);
  EXPECT_TRUE(QrThreadDatabase("other").records.empty());
  EXPECT_FALSE(os::FileExists(os::JoinPath(threadDirectory, "00000002.TDB")));
}

// A crash part way through an earlier save leaves temporary files beside the databases: a save
// removes those of its newsgroups' files and of Index.TDB, rewritten or not, and leaves the
// others alone.
TEST_F(SummaryFileTest, ASaveRemovesTheTemporaryFilesACrashLeftOfItsNewsgroupsFiles) {
  test::WriteFileBytes(os::JoinPath(threadDirectory, "Index.TDB"),
                       "Newsgroup\tIndex\r\nlooked\t1\r\nother\t2\r\nelsewhere\t3\r\n");
  for (const char* name :
       {"00000001.TDB.tmp", "00000002.TDB.tmp", "00000003.TDB.tmp", "Index.TDB.tmp"})
    test::WriteFileBytes(os::JoinPath(threadDirectory, name), "Date\tMarked\tSub");
  Read("\n*** looked\n1:A\n*** other\n5:B\n");
  list_.GetAt(0)->viewed = true;
  WriteReduced();
  EXPECT_FALSE(os::FileExists(os::JoinPath(threadDirectory, "00000001.TDB.tmp")));
  EXPECT_FALSE(os::FileExists(os::JoinPath(threadDirectory, "00000002.TDB.tmp")));
  EXPECT_FALSE(os::FileExists(os::JoinPath(threadDirectory, "Index.TDB.tmp")))
      << "the index, which this save need not write, numbers nothing new";
  EXPECT_TRUE(os::FileExists(os::JoinPath(threadDirectory, "00000003.TDB.tmp")));
  EXPECT_EQ(QrThreadDatabase("looked").Lookup("A"), 2);
}

TEST(SummaryThreading, ThreadingWorkersOnlyWhenTwoOrMoreAreLeftBesideTheReading) {
  const struct {
    unsigned processors;
    std::size_t workers;
  } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 2}, {6, 3}, {7, 4}, {8, 4}, {15, 4}};
  for (const auto& c : cases)
    EXPECT_EQ(QrThreadingWorkersFor(c.processors), c.workers) << c.processors << " processors";
}

TEST_F(SummaryFileTest, AWrittenSummaryReadsBackAsTheSameArticles) {
  Read(
      "\n*** comp.a\n3:Re: zeta\n1:Alpha\n2:  RE: alpha \n*** comp.b\n7:\tTabbed\n8:Re:\n"
      "*** comp.a\n9:x\n");
  const std::vector<Article> before = Articles();
  const std::vector<std::string> groups = GroupNames();
  const std::string written = WriteReduced();
  Read(written);
  EXPECT_EQ(GroupNames(), groups);
  EXPECT_EQ(Articles(), before);
  EXPECT_EQ(WriteReduced(), written);
}

// A large summary as a user's might be: CR LF and LF line ends, lines before the first header,
// long lines read in pieces, lone CRs, subjects spelt in either case, a newsgroup far larger
// than the rest and listed again at the end.
std::string LargeSummary() {
  std::mt19937 random(99);
  std::string bytes = "a first line\r\n5:an article before any header\r\n";
  const char* prefixes[] = {"", "Re: ", "RE: ", "re:re: "};
  QrArticleNumber number = 1;
  const auto add_group = [&](const std::string& name, int articles, int threads) {
    bytes += "*** " + name + (random() % 2 ? "\r\n" : "\n");
    for (int a = 0; a < articles; ++a) {
      const int thread = a < threads ? a : static_cast<int>(random() % threads);
      std::string subject = (random() % 2 ? "thread " : "THREAD ") + std::to_string(thread);
      if (random() % 400 == 0) subject += std::string(200, 'x');
      if (random() % 300 == 0) subject += "\r lone CR";
      bytes += std::to_string(number++) + ":" + prefixes[random() % 4] + subject +
               (random() % 3 ? "\r\n" : "\n");
    }
  };
  add_group("big", 30000, 9000);
  for (int group = 0; group < 40; ++group)
    add_group("small" + std::to_string(group), 200 + static_cast<int>(random() % 2000),
              50 + static_cast<int>(random() % 300));
  add_group("big", 500, 100);
  return bytes;
}

using test::Describe;

os::Seconds FixedNow() { return 1797000000; }

// Threaded on the caller's thread, by one worker and by several, with the large newsgroup
// split among them, a summary gives the same newsgroups, threads and classes, the same boxes,
// and the same saved summary and thread databases.
TEST_F(SummaryFileTest, ALargeSummaryThreadedByWorkersIsThreadedAsOnTheCallersThread) {
  // Bad lines in the first and in later blocks of the file.
  std::string summary = LargeSummary();
  ASSERT_GT(summary.size(), 1024u * 1024u);
  for (const std::size_t at : {summary.size() * 2 / 3, summary.size() / 3, std::size_t{20}}) {
    const std::size_t line_start = summary.find('\n', at) + 1;
    summary.insert(line_start, "1" + std::to_string(at) + "00000000000000000000:too large\n");
  }
  const os::ClockFunction previous_clock = os::SetClock(FixedNow);
  const QrSummaryThreading previous_threading = summaryThreading;
  summaryThreading.smallestBytes = 1024 * 1024;
  threadPreselect = 1;
  std::string expected_model, expected_saved;
  std::vector<std::string> expected_boxes, expected_names;
  for (const std::size_t workers : {0u, 1u, 4u}) {
    SCOPED_TRACE(workers);
    summaryThreading.workers = workers;
    QrThreadDatabaseIndex::Instance().Reset();
    threadDirectory = dir_.File("threads" + std::to_string(workers));
    os::CreateDir(threadDirectory);
    test::WriteFileBytes(os::JoinPath(threadDirectory, "Index.TDB"),
                         "Newsgroup\tIndex\r\nbig\t1\r\nsmall3\t2\r\nsmall7\t3\r\n");
    std::string records;
    for (int i = 0; i < 9000; i += 3)
      records += "2026-01-01\t" + std::string(i % 2 ? "R" : "S") + "\tthread " + std::to_string(i) +
                 "\r\n";
    test::WriteFileBytes(os::JoinPath(threadDirectory, "00000001.TDB"), LargeDatabaseFile(records));
    test::WriteFileBytes(os::JoinPath(threadDirectory, "00000002.TDB"),
                         "Date\tMarked\tSubject\r\n2026-01-01\tR\tTHREAD 1\r\n");
    ASSERT_TRUE(os::CreateDir(os::JoinPath(threadDirectory, "00000003.TDB")));  // unreadable
    names_.names.clear();
    test::BoxRecorder boxes;
    Read(summary);
    for (std::size_t i = 0; i < list_.GetCount(); i += 2) list_.GetAt(i)->viewed = true;
    std::string saved = WriteReduced();
    for (const char* name : {"Index.TDB", "00000001.TDB", "00000002.TDB", "00000004.TDB"})
      saved += test::ReadFileBytes(os::JoinPath(threadDirectory, name));
    if (workers == 0) {
      expected_model = Describe(list_);
      expected_saved = saved;
      expected_boxes = boxes.texts();
      expected_names = names_.names;
      ASSERT_EQ(expected_boxes.size(), 1u);
      EXPECT_EQ(bad_lines_.count, 3u);
      EXPECT_EQ(bad_lines_.first, "12000000000000000000000:too large");
      continue;
    }
    EXPECT_EQ(bad_lines_.count, 3u);
    EXPECT_EQ(bad_lines_.first, "12000000000000000000000:too large");
    EXPECT_TRUE(Describe(list_) == expected_model);
    EXPECT_TRUE(saved == expected_saved);
    EXPECT_EQ(boxes.texts(), expected_boxes);
    EXPECT_EQ(names_.names, expected_names);
  }
  summaryThreading = previous_threading;
  os::SetClock(previous_clock);
}

TEST_F(SummaryFileTest, AReadErrorIsReportedToTheCaller) {
  ASSERT_TRUE(os::CreateDir(dir_.File("a directory")));
  os::TextFile file;
  if (!file.Open(dir_.File("a directory"), os::File::Mode::kRead))
    GTEST_SKIP() << "this system does not open directories as files";
  EXPECT_FALSE(QrReadSummary(file, list_, nullptr, nullptr));
  EXPECT_NE(file.error(), 0u);
}

}  // namespace
