// Subject threading: normalization, the folded order, merging and the line texts.
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "app/THRDSET.h"
#include "app/THREAD.h"

namespace {

class ThreadListTest : public testing::Test {
 protected:
  void SetUp() override { threadPreselect = 0; }
  void TearDown() override { threadPreselect = 0; }

  std::vector<std::string> Subjects() const {
    std::vector<std::string> subjects;
    for (std::size_t i = 0; i < list_.GetSize(); ++i) subjects.push_back(list_.GetAt(i)->subject);
    return subjects;
  }

  QrThreadList list_;
};

TEST(NormalizeSubject, RemovesSpacesAndReplyPrefixesOnly) {
  struct Case {
    std::string raw;
    std::string normalized;
    bool reply;
  } cases[] = {
      {"Hello", "Hello", false},
      {"  Hello  ", "Hello", false},
      {"Re: Hello", "Hello", true},
      {"RE:  hello  ", "hello", true},
      {"rE:x", "x", true},
      {"Re: Re:Re: x", "x", true},
      {"  re: RE: x y ", "x y", true},
      {"Re:", "", true},
      {"   ", "", false},
      {"", "", false},
      {"Re x", "Re x", false},
      {"Re : x", "Re : x", false},
      {"Fwd: x", "Fwd: x", false},
      {"AW: x", "AW: x", false},
      {"\tHello", "\tHello", false},  // only the space counts as blank
      {"Re:\tx", "\tx", true},        // not even after a prefix
      {"Hello\t", "Hello\t", false},
      {"x Re: y", "x Re: y", false},  // a prefix only at the start
  };
  for (const Case& c : cases) {
    bool reply = !c.reply;
    EXPECT_EQ(QrNormalizeSubject(c.raw, reply), c.normalized) << "[" << c.raw << "]";
    EXPECT_EQ(reply, c.reply) << "[" << c.raw << "]";
  }
}

TEST(CompareSubjects, FoldsOnlyCapitalsAndComparesBytesUnsigned) {
  struct Case {
    std::string a, b;
    int sign;
  } cases[] = {
      {"apple", "APPLE", 0},
      {"Apple", "banana", -1},
      {"app", "apple", -1},
      {"", "a", -1},
      {"", "", 0},
      // The six characters between the capitals and the small letters sort before letters.
      {"[x", "apple", -1},
      {"\\x", "A", -1},
      {"]", "a", -1},
      {"^", "Z", -1},
      {"_misc", "Apple", -1},
      {"`", "a", -1},
      {"Z", "_", 1},
      {"@", "A", -1},
      {"{", "z", 1},
      {"\xE9", "z", 1},  // high bytes are unsigned and not folded
      {"\xC9", "\xE9", -1},
  };
  for (const Case& c : cases) {
    const int result = QrCompareSubjects(c.a, c.b);
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    const int reverse = QrCompareSubjects(c.b, c.a);
    EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.b << " vs " << c.a;
  }
}

TEST_F(ThreadListTest, RepliesAndCaseVariantsJoinTheFirstArticlesThread) {
  QrThread* created = list_.Add(1, "Re: Hello");
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(list_.Add(2, "Hello"), nullptr);
  EXPECT_EQ(list_.Add(3, "RE:  hello  "), nullptr);
  ASSERT_EQ(list_.GetSize(), 1u);
  const QrThread& thread = *list_.GetAt(0);
  EXPECT_EQ(thread.subject, "Hello");
  EXPECT_EQ(thread.articles, (std::vector<QrArticleNumber>{1, 2, 3}));
  EXPECT_FALSE(thread.replyOnly);
  EXPECT_EQ(thread.LineText(), "3\tHello");
  EXPECT_EQ(thread.status, QrThread::New);
  EXPECT_FALSE(thread.notListed);
}

TEST_F(ThreadListTest, AThreadOfRepliesOnlyShowsTheReplyPrefix) {
  list_.Add(7, "Re: Hello");
  list_.Add(8, "re: HELLO");
  ASSERT_EQ(list_.GetSize(), 1u);
  EXPECT_TRUE(list_.GetAt(0)->replyOnly);
  EXPECT_EQ(list_.GetAt(0)->LineText(), "2\tRe: Hello");
}

TEST_F(ThreadListTest, TheFirstSpellingIsKept) {
  list_.Add(1, "hello");
  list_.Add(2, "Hello");
  ASSERT_EQ(list_.GetSize(), 1u);
  EXPECT_EQ(list_.GetAt(0)->subject, "hello");
}

TEST_F(ThreadListTest, EmptyAndTabLedSubjectsAreThreadsOfTheirOwn) {
  list_.Add(1, "Re:");
  list_.Add(2, "   ");
  list_.Add(3, "\tHello");
  list_.Add(4, "Hello");
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"", "\tHello", "Hello"}));
  EXPECT_EQ(list_.GetAt(0)->articles, (std::vector<QrArticleNumber>{1, 2}));
  EXPECT_FALSE(list_.GetAt(0)->replyOnly);
}

TEST_F(ThreadListTest, ThreadsAreListedInFoldedSubjectOrder) {
  for (const char* subject : {"banana", "Apple", "cherry", "_misc"}) list_.Add(1, subject);
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"_misc", "Apple", "banana", "cherry"}));
  // Adding after the list was read puts the new thread in its place.
  list_.Add(2, "Re: BANANA split");
  list_.Add(3, "[x]");
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"[x]", "_misc", "Apple", "banana", "BANANA split",
                                                  "cherry"}));
}

TEST_F(ThreadListTest, DuplicateArticleNumbersAreKept) {
  list_.Add(5, "x");
  list_.Add(5, "x");
  EXPECT_EQ(list_.GetAt(0)->articles.size(), 2u);
  EXPECT_EQ(list_.GetAt(0)->LineText(), "2\tx");
}

TEST_F(ThreadListTest, NewThreadsStartSelectedWhenPreselectIsOn) {
  list_.Add(1, "a");
  threadPreselect = 1;
  list_.Add(2, "b");
  list_.Add(3, "A");  // joins "a", which keeps its value
  EXPECT_FALSE(list_.GetAt(0)->selected);
  EXPECT_TRUE(list_.GetAt(1)->selected);
}

// The list built from the front, one comparison at a time, as a reference for the hashed one.
struct WalkedThread {
  std::string subject;
  std::vector<QrArticleNumber> articles;
  bool reply_only = true;
};

std::vector<WalkedThread> ThreadByWalking(
    const std::vector<std::pair<QrArticleNumber, std::string>>& articles) {
  std::vector<WalkedThread> list;
  for (const auto& [number, raw] : articles) {
    bool reply = false;
    const std::string subject(QrNormalizeSubject(raw, reply));
    auto at = list.begin();
    while (at != list.end() && QrCompareSubjects(subject, at->subject) > 0) ++at;
    if (at == list.end() || QrCompareSubjects(subject, at->subject) != 0)
      at = list.insert(at, WalkedThread{subject, {}, true});
    at->articles.push_back(number);
    if (!reply) at->reply_only = false;
  }
  return list;
}

TEST_F(ThreadListTest, GivesExactlyTheListThatWalkingFromTheFrontBuilds) {
  // Subjects of up to 20 characters around the folding's edges ('@', 'A', 'Z', '[', '`',
  // 'a', 'z', '{', a high byte), each spelt in random letter case and prefixed at random.
  std::mt19937 random(12345);
  const std::string alphabet = "@AZ[`az{\xC1 \tbY";
  std::vector<std::string> bases;
  for (int i = 0; i < 300; ++i) {
    std::string base;
    const int length = static_cast<int>(random() % 21);
    for (int k = 0; k < length; ++k) base += alphabet[random() % alphabet.size()];
    bases.push_back(base);
  }
  const char* prefixes[] = {"", "Re: ", "RE:", "re: rE: ", " Re:  ", "Re "};
  std::vector<std::pair<QrArticleNumber, std::string>> articles;
  for (int i = 0; i < 5000; ++i) {
    std::string subject = bases[random() % bases.size()];
    for (char& c : subject)
      if (random() % 2 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c ^= 0x20;
    articles.emplace_back(static_cast<QrArticleNumber>(i), prefixes[random() % 6] + subject);
  }
  std::size_t created = 0;
  for (const auto& [number, subject] : articles)
    if (list_.Add(number, subject) != nullptr) ++created;
  const std::vector<WalkedThread> expected = ThreadByWalking(articles);
  ASSERT_EQ(list_.GetSize(), expected.size());
  EXPECT_EQ(created, expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const QrThread& thread = *list_.GetAt(i);
    EXPECT_EQ(thread.subject, expected[i].subject) << i;
    EXPECT_EQ(thread.articles, expected[i].articles) << i;
    EXPECT_EQ(thread.replyOnly, expected[i].reply_only) << i;
  }
}

// Random subjects of a few hundred threads, spelt and prefixed in turn.
std::vector<std::pair<QrArticleNumber, std::string>> ManyArticles(std::size_t count) {
  std::mt19937 random(321);
  const char* prefixes[] = {"", "Re: ", "RE:", "re: rE: "};
  std::vector<std::pair<QrArticleNumber, std::string>> articles;
  for (std::size_t i = 0; i < count; ++i) {
    std::string subject = "topic " + std::to_string(random() % 700) + std::string(random() % 40, 'q');
    if (random() % 2) subject[0] = 'T';
    articles.emplace_back(static_cast<QrArticleNumber>(i), prefixes[random() % 4] + subject);
  }
  return articles;
}

void ExpectSameThreads(const QrThreadList& list, const QrThreadList& expected) {
  ASSERT_EQ(list.GetSize(), expected.GetSize());
  for (std::size_t i = 0; i < expected.GetSize(); ++i) {
    EXPECT_EQ(list.GetAt(i)->subject, expected.GetAt(i)->subject) << i;
    EXPECT_TRUE(list.GetAt(i)->articles ==
                std::vector<QrArticleNumber>(expected.GetAt(i)->articles.begin(),
                                             expected.GetAt(i)->articles.end()))
        << i;
    EXPECT_EQ(list.GetAt(i)->replyOnly, expected.GetAt(i)->replyOnly) << i;
  }
}

// A list split in shards part way, its shards then filled side by side from threads of their
// own, and read, added to and read again, is the list that adding each article in turn builds.
TEST_F(ThreadListTest, AListSplitInShardsFilledSideBySideIsTheSameList) {
  const auto articles = ManyArticles(20000);
  QrThreadList expected;
  for (const auto& [number, subject] : articles) expected.Add(number, subject);
  for (const std::size_t split_at : {std::size_t{0}, std::size_t{3000}}) {
    QrThreadList list;
    std::size_t created = 0;
    for (std::size_t i = 0; i < split_at; ++i)
      if (list.Add(articles[i].first, articles[i].second) != nullptr) ++created;
    list.Split(3);
    ASSERT_EQ(list.ShardCount(), 3u);
    const std::size_t half = (split_at + articles.size()) / 2;
    std::vector<std::size_t> created_by(3, 0);
    std::vector<std::thread> fillers;
    for (std::size_t shard = 0; shard < 3; ++shard)
      fillers.emplace_back([&, shard] {
        for (std::size_t i = split_at; i < half; ++i) {
          const QrPreparedSubject subject = QrPrepareSubject(articles[i].second);
          if (list.ShardOf(subject.hash) == shard && list.Add(articles[i].first, subject))
            ++created_by[shard];
        }
      });
    for (std::thread& filler : fillers) filler.join();
    for (std::size_t n : created_by) created += n;
    EXPECT_GT(list.GetAt(0)->articles.size(), 0u);  // read once before the rest is added
    for (std::size_t i = half; i < articles.size(); ++i)
      if (list.Add(articles[i].first, articles[i].second) != nullptr) ++created;
    EXPECT_EQ(created, expected.GetSize());
    ExpectSameThreads(list, expected);
    std::size_t visited = 0;
    list.ForEach([&visited](const QrThread&) { ++visited; });
    EXPECT_EQ(visited, expected.GetSize());
  }
}

// Threads live in their list's arena: a subject longer than one of its blocks, and a thread
// whose numbers outgrow the room beside it again and again while others grow too.
TEST_F(ThreadListTest, KeepsSubjectsLongerThanABlockAndNumbersThatKeepGrowing) {
  const std::string long_subject(QrArena::kLargestBlockSize + 100, 'L');
  std::vector<QrArticleNumber> long_numbers, busy_numbers, other_numbers;
  for (QrArticleNumber n = 0; n < 3000; ++n) {
    if (n % 3 == 0) {
      list_.Add(n, (n % 2 ? "Re: " : "") + long_subject);
      long_numbers.push_back(n);
    } else if (n % 3 == 1) {
      list_.Add(n, "busy");
      busy_numbers.push_back(n);
    } else {
      list_.Add(n, "other " + std::to_string(n % 40));
      if (n % 40 == 2) other_numbers.push_back(n);
    }
  }
  ASSERT_EQ(list_.GetSize(), 2u + 40u);
  // "busy", the long subject of L's, "other 0", "other 1", "other 10" to "other 19", "other 2"...
  EXPECT_EQ(list_.GetAt(0)->articles, busy_numbers);
  EXPECT_EQ(list_.GetAt(1)->subject, long_subject);
  EXPECT_EQ(list_.GetAt(1)->articles, long_numbers);
  EXPECT_FALSE(list_.GetAt(1)->replyOnly);
  EXPECT_EQ(list_.GetAt(14)->subject, "other 2");
  EXPECT_EQ(list_.GetAt(14)->articles, other_numbers);
}

}  // namespace
