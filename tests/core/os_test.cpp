// The OS facade: text files, file errors, environment, locks and waits, and the clock.
#include <gtest/gtest.h>

#include <ctime>
#include <random>
#include <thread>
#include <vector>

#include "platform/os/clock.h"
#include "platform/os/dirs.h"
#include "platform/os/env.h"
#include "platform/os/file.h"
#include "platform/os/settings.h"
#include "platform/os/sync.h"
#include "tests/support/isolated_settings.h"
#include "tests/support/scratch_dir.h"

namespace {

TEST(TextFile, WritesCrLfAndAppendsAtTheEnd) {
  test::ScratchDir dir;
  const std::string path = dir.File("t.txt");
  os::TextFile file;
  ASSERT_TRUE(file.Open(path, os::File::Mode::kCreate));
  ASSERT_TRUE(file.WriteString("one\ntwo\n"));
  ASSERT_TRUE(file.Close());
  ASSERT_TRUE(file.Open(path, os::File::Mode::kWrite));
  ASSERT_TRUE(file.SeekToEnd());
  ASSERT_TRUE(file.WriteString("three\n"));
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(test::ReadFileBytes(path), "one\r\ntwo\r\nthree\r\n");

  os::TextFile soup(os::TextFile::LineEnds::kLf);
  ASSERT_TRUE(soup.Open(path, os::File::Mode::kCreate));
  soup.WriteString("a\nb\n");
  soup.Close();
  EXPECT_EQ(test::ReadFileBytes(path), "a\nb\n");
}

TEST(TextFile, ReadsLinesInPiecesOfAtMostTheGivenLength) {
  test::ScratchDir dir;
  const std::string path = dir.File("r.txt");
  test::WriteFileBytes(path, "abcdefg\r\nhi\nlone\rcr\r\n" + std::string(40000, 'x'));
  os::TextFile file;
  ASSERT_TRUE(file.Open(path, os::File::Mode::kRead));
  std::vector<std::string> pieces;
  std::string piece;
  while (file.ReadString(piece, 5)) pieces.push_back(piece);
  EXPECT_EQ(file.error(), 0u);
  ASSERT_GE(pieces.size(), 6u);
  EXPECT_EQ((std::vector<std::string>(pieces.begin(), pieces.begin() + 6)),
            (std::vector<std::string>{"abcde", "fg\n", "hi\n", "lone\r", "cr\n", "xxxxx"}));
  EXPECT_EQ(pieces.size(), 6u + 40000 / 5 - 1);
}

// What the pieces must be: a CR just before a line feed is dropped, a piece ends after its
// line feed or at max_chars characters.
std::vector<std::string> ExpectedPieces(const std::string& bytes, std::size_t max_chars) {
  std::vector<std::string> pieces;
  std::string piece;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    piece += bytes[i];
    if (bytes[i] == '\n' || piece.size() == max_chars)
      pieces.push_back(std::move(piece)), piece.clear();
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

// Pieces taken in place and pieces assembled across the buffer's end must be the same, from a
// file and from the same bytes in memory, and so must the size; line breaks fall at random
// against the buffer's and the pieces' boundaries.
TEST(TextFile, ReadsTheSamePiecesInPlaceAndAcrossTheBuffer) {
  test::ScratchDir dir;
  const std::string path = dir.File("r.txt");
  std::mt19937 random(7);
  std::string bytes;
  while (bytes.size() < 70000)
    bytes += "ab\r\n"[random() % 4] + std::string(random() % 3 ? 0 : random() % 9, 'x');
  test::WriteFileBytes(path, bytes);
  const std::string original = bytes;
  for (const bool from_memory : {false, true}) {
    for (const std::size_t max_chars : {1u, 2u, 3u, 7u, 131u}) {
      os::TextFile file;
      if (from_memory)
        file.OpenMemoryForReading(bytes);
      else
        ASSERT_TRUE(file.Open(path, os::File::Mode::kRead));
      std::uint64_t size = 0;
      ASSERT_TRUE(file.GetSize(size));
      EXPECT_EQ(size, bytes.size()) << "every byte, the CRs dropped in reading too";
      std::vector<std::string> pieces;
      std::string_view piece;
      std::string copied;
      for (bool in_place = true;
           in_place ? file.ReadPiece(piece, max_chars) : file.ReadString(copied, max_chars);
           in_place = !in_place)
        pieces.emplace_back(in_place ? std::string(piece) : copied);
      EXPECT_EQ(file.error(), 0u);
      EXPECT_EQ(pieces, ExpectedPieces(bytes, max_chars)) << max_chars << " " << from_memory;
    }
  }
  EXPECT_EQ(bytes, original) << "reading from memory leaves the bytes alone";
}

// Blocks of whole lines, taken after some pieces were read and of sizes on both sides of the
// buffer's: together they are the rest of the file, each but the last ends a line or, in a line
// longer than a buffer, one of its pieces, none takes much more room than asked, and their
// pieces read in memory are the ones the file gives there.
TEST(TextFile, ReadsBlocksOfWholeLinesThatGiveTheFilesPieces) {
  test::ScratchDir dir;
  const std::string path = dir.File("r.txt");
  std::mt19937 random(11);
  std::string bytes;
  while (bytes.size() < 300000) {
    bytes += "ab\r\n"[random() % 4] + std::string(random() % 3 ? 0 : random() % 9, 'x');
    if (random() % 500 == 0) bytes += std::string(70000 + random() % 1000, 'L');  // past a buffer
    if (random() % 700 == 0) {
      // Past several buffers, with lone CRs in it and a CR LF at its end.
      for (int i = 0; i < 300000; ++i) bytes += random() % 50 ? 'M' : '\r';
      bytes += "\r\n";
    }
  }
  bytes += "no line feed at the end";
  test::WriteFileBytes(path, bytes);
  constexpr std::size_t kPiece = 131;
  const std::vector<std::string> expected = ExpectedPieces(bytes, kPiece);
  for (const std::size_t pieces_first : {0u, 1u, 5u}) {
    for (const std::size_t at_least : {0u, 1u, 100u, 65536u, 100000u}) {
      os::TextFile file;
      ASSERT_TRUE(file.Open(path, os::File::Mode::kRead));
      std::vector<std::string> pieces;
      std::string_view piece;
      while (pieces.size() < pieces_first && file.ReadPiece(piece, kPiece))
        pieces.emplace_back(piece);
      std::string block;
      std::vector<std::string> blocks;
      while (file.ReadLines(block, at_least, kPiece) && !block.empty()) {
        blocks.push_back(block);
        os::TextFile in_memory;
        in_memory.OpenMemoryForReading(block);
        while (in_memory.ReadPiece(piece, kPiece)) pieces.emplace_back(piece);
      }
      EXPECT_EQ(file.error(), 0u);
      ASSERT_FALSE(blocks.empty());
      std::size_t cut_in_a_line = 0;
      for (std::size_t i = 0; i + 1 < blocks.size(); ++i) {
        ASSERT_GE(blocks[i].size(), at_least);
        ASSERT_LE(blocks[i].size(), at_least + 2 * 65536);
        if (blocks[i].back() != '\n') ++cut_in_a_line;
      }
      EXPECT_GT(cut_in_a_line, 0u) << at_least;
      std::string rest;
      for (const std::string& each : blocks) rest += each;
      if (pieces_first == 0) {
        EXPECT_EQ(rest, bytes) << at_least;
      }
      EXPECT_EQ(pieces, expected) << pieces_first << " " << at_least;
    }
  }
}

TEST(TextFile, WritesIntoMemoryAsIntoAFileAndReadsItBackFromTheStart) {
  std::string sink = "kept ";
  os::TextFile file;
  file.OpenMemoryForWriting(sink);
  EXPECT_TRUE(file.is_open());
  ASSERT_TRUE(file.WriteString("one\ntwo\n" + std::string(20000, 'x')));
  ASSERT_TRUE(file.Close());
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(sink, "kept one\r\ntwo\r\n" + std::string(20000, 'x'));

  file.OpenMemoryForReading(sink);
  std::string piece;
  ASSERT_TRUE(file.ReadString(piece, 131));
  ASSERT_TRUE(file.ReadString(piece, 131));
  EXPECT_EQ(piece, "two\n");
  ASSERT_TRUE(file.SeekToStart());
  ASSERT_TRUE(file.ReadString(piece, 131));
  EXPECT_EQ(piece, "kept one\n");
}

TEST(File, FailuresCarryTheSystemCode) {
  test::ScratchDir dir;
  os::File file;
  EXPECT_FALSE(file.Open(dir.File("missing.txt"), os::File::Mode::kRead));
  EXPECT_EQ(file.error(), 2u);  // ERROR_FILE_NOT_FOUND and ENOENT alike
  os::TextFile text;
  EXPECT_FALSE(text.Open(dir.File("missing.txt"), os::File::Mode::kWrite));
  EXPECT_EQ(text.error(), 2u);
}

TEST(Dirs, MoveReplacesAndFullPathsAreAbsolute) {
  test::ScratchDir dir;
  test::WriteFileBytes(dir.File("a"), "new");
  test::WriteFileBytes(dir.File("b"), "old");
  ASSERT_TRUE(os::MoveFileReplacing(dir.File("a"), dir.File("b")));
  EXPECT_EQ(test::ReadFileBytes(dir.File("b")), "new");
  EXPECT_FALSE(os::FileExists(dir.File("a")));

  std::string full;
  ASSERT_TRUE(
      os::GetFullPath(dir.File("x") + os::kPathSeparator + ".." + os::kPathSeparator + "b", full));
  EXPECT_EQ(full, dir.File("b"));

  EXPECT_FALSE(os::IsRelativePath(full));
  EXPECT_FALSE(os::IsRelativePath(std::string(1, os::kPathSeparator) + "b"));
  EXPECT_TRUE(os::IsRelativePath("b"));
  EXPECT_TRUE(os::IsRelativePath(os::JoinPath("..", "b")));
}

TEST(Dirs, DurableMoveReplacesAndAsideNeverDoes) {
  test::ScratchDir dir;
  os::TextFile text;
  ASSERT_TRUE(text.Open(dir.File("a"), os::File::Mode::kCreate));
  ASSERT_TRUE(text.WriteString("synced\n"));
  ASSERT_TRUE(text.Sync());
  ASSERT_TRUE(text.Close());
  test::WriteFileBytes(dir.File("b"), "old");
  ASSERT_TRUE(os::MoveFileDurably(dir.File("a"), dir.File("b")));
  EXPECT_EQ(test::ReadFileBytes(dir.File("b")), "synced\r\n");
  EXPECT_FALSE(os::FileExists(dir.File("a")));

  test::WriteFileBytes(dir.File("c"), "taken");
  EXPECT_FALSE(os::MoveFileAside(dir.File("b"), dir.File("c")));
  EXPECT_EQ(test::ReadFileBytes(dir.File("c")), "taken");
  ASSERT_TRUE(os::MoveFileAside(dir.File("b"), dir.File("d")));
  EXPECT_EQ(test::ReadFileBytes(dir.File("d")), "synced\r\n");
  ASSERT_TRUE(os::CreateDir(dir.File("e")));
  EXPECT_FALSE(os::MoveFileAside(dir.File("e"), dir.File("f"))) << "a directory stays";
  EXPECT_FALSE(os::MoveFileAside(dir.File("missing"), dir.File("g")));
  EXPECT_EQ(os::LastError(), 2u);
}

TEST(Environment, SetsReadsAndUnsets) {
  EXPECT_TRUE(os::SetEnv("NIMBREL_TEST_VAR", "value"));
  std::string value;
  EXPECT_TRUE(os::GetEnv("NIMBREL_TEST_VAR", value));
  EXPECT_EQ(value, "value");
  EXPECT_TRUE(os::UnsetEnv("NIMBREL_TEST_VAR"));
  EXPECT_FALSE(os::GetEnv("NIMBREL_TEST_VAR", value));
}

os::Seconds FixedClock() { return 42; }

TEST(Clock, CanBeSetAndRestored) {
  const os::ClockFunction previous = os::SetClock(FixedClock);
  EXPECT_EQ(os::Now(), 42);
  os::SetClock(previous);
  EXPECT_GT(os::Now(), 1700000000);
}

// Numbers handed one at a time to three takers through one slot: each hand-over waits for the
// slot in turn, and the end reaches every taker at once.
TEST(Sync, HandsOverBetweenThreadsAndWakesEveryWaiter) {
  os::Mutex mutex;
  os::ConditionVariable changed;
  int slot = 0;  // 0: empty
  bool ended = false;
  long long taken_sum = 0;
  std::vector<std::thread> takers;
  for (int i = 0; i < 3; ++i)
    takers.emplace_back([&] {
      std::unique_lock<os::Mutex> lock(mutex);
      for (;;) {
        changed.wait(lock, [&] { return slot != 0 || ended; });
        if (slot == 0) return;
        taken_sum += slot;
        slot = 0;
        changed.notify_all();
      }
    });
  for (int number = 1; number <= 2000; ++number) {
    std::unique_lock<os::Mutex> lock(mutex);
    changed.wait(lock, [&] { return slot == 0; });
    slot = number;
    changed.notify_all();
  }
  {
    std::unique_lock<os::Mutex> lock(mutex);
    changed.wait(lock, [&] { return slot == 0; });
    ended = true;
  }
  changed.notify_all();
  for (std::thread& taker : takers) taker.join();
  EXPECT_EQ(taken_sum, 2000LL * 2001 / 2);
}

TEST(Sync, TryLockFailsOnlyWhileAnotherThreadHoldsTheLock) {
  os::Mutex mutex;
  ASSERT_TRUE(mutex.try_lock());
  bool taken_elsewhere = true;
  std::thread([&] { taken_elsewhere = mutex.try_lock(); }).join();
  EXPECT_FALSE(taken_elsewhere);
  mutex.unlock();
  std::thread([&] {
    taken_elsewhere = mutex.try_lock();
    if (taken_elsewhere) mutex.unlock();
  }).join();
  EXPECT_TRUE(taken_elsewhere);
}

// The system's clock is read without the run time; it must say what the run time says.
TEST(Clock, SystemClockAgreesWithTheRunTime) {
  const auto run_time = static_cast<os::Seconds>(std::time(nullptr));
  EXPECT_NEAR(static_cast<double>(os::SystemNow()), static_cast<double>(run_time), 2.0);
}

}  // namespace

namespace {

// Each test starts from an empty store: the test prefix's key on Wine, a scratch INI file here.
class SettingsTest : public testing::Test {
 protected:
  test::IsolatedSettings settings_;
  test::ScratchDir dir_;
};

TEST_F(SettingsTest, MissingValuesAndSectionsAreReportedAsMissing) {
  std::string text;
  std::int32_t number = 5;
  EXPECT_FALSE(os::ReadSettingString("Threads", "Thread Directory", text));
  EXPECT_FALSE(os::ReadSettingInt("Threads", "Expiration", number));
  EXPECT_EQ(number, 5);
}

TEST_F(SettingsTest, StringsAndIntegersRoundTripBySectionAndName) {
  ASSERT_TRUE(os::WriteSettingString("Packets", "Unpack Command", "pkunzip -o"));
  ASSERT_TRUE(os::WriteSettingInt("Threads", "Expiration", -3));
  ASSERT_TRUE(os::WriteSettingInt("Threads", "Preselect", 1));
  ASSERT_TRUE(os::WriteSettingString("Packets", "Unpack Command", "7za x -y"));
  std::string text;
  std::int32_t number = 0;
  ASSERT_TRUE(os::ReadSettingString("Packets", "Unpack Command", text));
  EXPECT_EQ(text, "7za x -y");
  ASSERT_TRUE(os::ReadSettingInt("Threads", "Expiration", number));
  EXPECT_EQ(number, -3);
  EXPECT_FALSE(os::ReadSettingInt("Packets", "Unpack Command", number));
  EXPECT_FALSE(os::ReadSettingString("Threads", "Unpack Command", text));
}

// A name that starts with "[" and a value that ends with "]" make a line that looks like a
// section header in the profile file; they read back as what was written, and so do the
// values after them.
TEST_F(SettingsTest, ValuesThatLookLikeSectionHeadersReadBackAsWritten) {
  const struct {
    const char* name;
    const char* value;
  } cases[] = {{"[Threads", "x]"}, {"[Packets]", ""}, {"[", "]"}, {"plain", "[not a section]"}};
  for (const auto& c : cases) ASSERT_TRUE(os::WriteSettingString("Options", c.name, c.value));
  ASSERT_TRUE(os::WriteSettingInt("Options", "after", 7));
  for (const auto& c : cases) {
    std::string text;
    ASSERT_TRUE(os::ReadSettingString("Options", c.name, text)) << c.name;
    EXPECT_EQ(text, c.value);
  }
  std::int32_t number = 0;
  ASSERT_TRUE(os::ReadSettingInt("Options", "after", number));
  EXPECT_EQ(number, 7);
  std::string text;
  EXPECT_FALSE(os::ReadSettingString("Threads", "x", text));
}

}  // namespace
