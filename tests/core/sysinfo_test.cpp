// The OS facts and the log's sections that describe the machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "framework/QRLOG.h"
#include "framework/QRLOGENT.h"
#include "framework/SYSINFO.h"
#include "platform/os/clock.h"
#include "platform/os/dirs.h"
#include "tests/support/box_recorder.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_dir.h"

namespace {

// One packed version with the text and the three flags it must decode to; `text` also names the
// case when a flag check fails.
struct VersionCase {
  std::uint32_t packed;
  const char* text;
  bool nt, win32s, windows95;
};

TEST(SystemFacts, DecodeThePackedVersion) {
  // The low byte is the major version, the next byte the minor, and the high word the build. In
  // 0x1DB10106 these are 6, 1 and 0x1DB1, which is 7601. A set top bit means the system is not NT
  // and is left out of the build: 0x83B6 gives 0x03B6, or 950. Among those, major 3 is Win32s and
  // major 4 is Windows 95.
  const VersionCase cases[] = {
      {0x1DB10106, "Windows NT 6.1 Build 7601", true, false, false},
      {0x04213303, "Windows NT 3.51 Build 1057", true, false, false},
      {0x80000B03, "Win32s 3.11 Build 0", false, true, false},
      {0x83B60004, "Windows 95 4.0 Build 950", false, false, true},
      {0xC0000A04, "Windows 95 4.10 Build 16384", false, false, true},
  };
  for (const VersionCase& c : cases) {
    const QrSystemFacts facts = QrDecodeVersion(c.packed);
    EXPECT_EQ(facts.version_string, c.text);
    EXPECT_EQ(facts.windows_nt, c.nt) << c.text;
    EXPECT_EQ(facts.win32s, c.win32s) << c.text;
    EXPECT_EQ(facts.windows95, c.windows95) << c.text;
  }
}

// The globals filled at start must agree with a fresh reading, so a test that replaces the facts
// has to put them back.
TEST(SystemFacts, AreWorkedOutAtStart) {
  const QrSystemFacts facts = QrReadSystemFacts();
  EXPECT_EQ(osVersionString, facts.version_string);
  EXPECT_EQ(runningUnderWindowsNT, facts.windows_nt);
  EXPECT_EQ(runningUnderWin32s, facts.win32s);
  EXPECT_EQ(runningUnderWindows95, facts.windows95);
  // Wine reports Windows NT; elsewhere the system names itself.
  if (facts.has_packed_version) {
    // rfind with position 0 can match only at the front, so a result of 0 means "starts with". The
    // same idiom is used throughout these tests.
    EXPECT_EQ(std::string(osVersionString).rfind("Windows NT ", 0), 0u) << osVersionString;
  }
  EXPECT_TRUE(QrReportsProcessFacts());
}

// Shared by all the tests here and only ever moved forward, so tests should rely on differences
// and not on its value.
os::Seconds fake_now = 5000000;
os::Seconds FakeClock() { return fake_now; }

// Order and blank lines are kept, and so is a last line without a line end. "a\r\n\r\nb" gives
// "a", "" and "b", while a final line end adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The formats of the header's values, checked by hand: the C++ library's regex header draws
// a warning from the compiler when the sanitizers instrument it.
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kLowerHex = "0123456789abcdef";
constexpr std::string_view kUpperHex = "0123456789ABCDEF";

// Takes the run of characters from `set` at the front of `text`; true when there was one.
bool TakeRun(std::string_view& text, std::string_view set) {
  // When every character is in `set` the search returns npos, which min brings down to the length
  // of the text.
  const std::size_t length = std::min(text.find_first_not_of(set), text.size());
  text.remove_prefix(length);
  return length > 0;
}

// Leaves `text` as it was when the word is not in front. A text shorter than the word simply
// compares unequal, because substr stops at the end.
bool Take(std::string_view& text, std::string_view word) {
  if (text.substr(0, word.size()) != word) return false;
  text.remove_prefix(word.size());
  return true;
}

bool IsLowerHex(std::string_view text) { return TakeRun(text, kLowerHex) && text.empty(); }

// "0x" and lower-case hex digits without a leading zero.
bool IsPrefixedLowerHex(std::string_view text) {
  // "0x1000" passes; "0x01000" and "0x0" fail on the leading zero.
  return Take(text, "0x") && !text.starts_with('0') && IsLowerHex(text);
}

// "0x" and eight upper-case hex digits.
bool IsAddress(std::string_view text) {
  return text.size() == 10 && Take(text, "0x") && TakeRun(text, kUpperHex) && text.empty();
}

// A number and a name in parentheses.
bool IsKeyboardType(std::string_view text) {
  // Once " (" is taken, more than the closing parenthesis must remain: "4 (x)" passes and "4 ()"
  // does not.
  return TakeRun(text, kDigits) && Take(text, " (") && text.size() > 1 && text.ends_with(')');
}

bool IsScreenSize(std::string_view text) {
  return TakeRun(text, kDigits) && Take(text, "x") && TakeRun(text, kDigits) && text.empty();
}

// Two digits, ":", two digits, ":", two digits, taken from the front of `text`.
bool TakeClock(std::string_view& text) {
  // Only the form is checked, not the range of each part. On failure some of `text` may already be
  // gone, so callers must stop there, as the && chains do.
  for (int part = 0; part < 3; ++part) {
    if (part > 0 && !Take(text, ":")) return false;
    if (text.size() < 2 || kDigits.find(text[0]) == std::string_view::npos ||
        kDigits.find(text[1]) == std::string_view::npos)
      return false;
    text.remove_prefix(2);
  }
  return true;
}

bool IsKernelAndUserTime(std::string_view text) {
  return TakeClock(text) && Take(text, ", user time ") && TakeClock(text) && text.empty();
}

// One to three digits and "%".
bool IsPercentage(std::string_view text) {
  // The length limits the digits: "7%" has two characters and "100%" has four. After the digits
  // only the sign may be left.
  return text.size() >= 2 && text.size() <= 4 && TakeRun(text, kDigits) && text == "%";
}

bool IsFraction(std::string_view text) {
  return TakeRun(text, kDigits) && Take(text, "/") && TakeRun(text, kDigits) && text.empty();
}

// Accepts "has 2 buttons" and "has 2 buttons, swapped", with nothing else after the count.
bool IsMouse(std::string_view text) {
  if (text == "not present") return true;
  return Take(text, "has ") && TakeRun(text, kDigits) && Take(text, " buttons") &&
         (text.empty() || text == ", swapped");
}

// Writes a fresh log with one entry to its own file and returns the lines of the file.
class SectionsTest : public testing::Test {
 protected:
  // The fake clock has to be in place before a test makes its log, so that elapsed times depend on
  // `fake_now` alone.
  void SetUp() override { previous_clock_ = os::SetClock(FakeClock); }
  void TearDown() override { os::SetClock(previous_clock_); }

  std::vector<std::string> WriteFreshLog(os::Seconds running_for = 0) {
    const std::string name = "sections.txt";
    QrLog log;
    // The clock moves after the log is made and before it is written, so `running_for` is what the
    // file shows as elapsed time.
    fake_now += running_for;
    log.Append(new QrMessageEntry("the entry"));
    log.WriteLogFile(name.c_str());
    return Lines(test::ReadFileBytes(test::TestHomeDirectory() + name));
  }

  // The value after `label` on the line that starts with it, or "(missing)".
  static std::string Value(const std::vector<std::string>& lines, const std::string& label) {
    // The first matching line wins. "(missing)" keeps an absent line apart from one whose value is
    // empty.
    for (const std::string& line : lines)
      if (line.rfind(label, 0) == 0) return line.substr(label.size());
    return "(missing)";
  }

  os::ClockFunction previous_clock_ = nullptr;
};

TEST_F(SectionsTest, HeaderLinesComeInOrderWithTheirFormats) {
  const std::vector<std::string> lines = WriteFreshLog();
  // Lines that only Windows can fill are expected only when there is a packed version; the others
  // are expected on every system.
  const bool windows = QrReadSystemFacts().has_packed_version;
  std::vector<std::string> expected = {"\tNimbrel version ", "\tOS Version "};
  if (windows) expected.insert(expected.end(), {"\tSystem directory ", "\tWindows directory "});
  expected.push_back("\tCurrent directory ");
  if (windows)
    expected.insert(expected.end(), {"\tKeyboard type ", "\tKeyboard subtype ",
                                     "\tNumber function keys: ", "\tProcessor type "});
  expected.insert(expected.end(), {"\tActive processor mask ", "\tNumber of processors "});
  if (windows) expected.insert(expected.end(), {"\tOEM ID ", "\tMin address ", "\tMax address "});
  expected.insert(expected.end(), {"\tPage size ", "\tAllocation granularity "});
  if (windows) expected.insert(expected.end(), {"\tScreen size ", "\tMouse "});

  std::vector<std::string> header;
  // The header is everything before the entry, and each of its lines must begin with a tab.
  for (const std::string& line : lines) {
    if (line == "the entry") break;
    ASSERT_EQ(line.substr(0, 1), "\t") << line;
    header.push_back(line);
  }
  // `at` never goes back, so a line that comes too early is not found and the assertion fails.
  // Other lines may stand between the expected ones.
  std::size_t at = 0;
  for (const std::string& prefix : expected) {
    while (at < header.size() && header[at].rfind(prefix, 0) != 0) ++at;
    ASSERT_LT(at, header.size()) << "no " << prefix << " in order";
  }
  EXPECT_EQ(header[0], "\tNimbrel version 1.0.0.0");
  EXPECT_EQ(Value(lines, "\tOS Version "), osVersionString);
  std::string current;
  ASSERT_TRUE(os::GetCurrentDir(current));
  EXPECT_EQ(Value(lines, "\tCurrent directory "), current);

  // The mask is written without "0x", unlike the page size and the granularity below.
  EXPECT_TRUE(IsLowerHex(Value(lines, "\tActive processor mask ")));
  EXPECT_TRUE(IsPrefixedLowerHex(Value(lines, "\tPage size ")));
  EXPECT_TRUE(IsPrefixedLowerHex(Value(lines, "\tAllocation granularity ")));
  if (windows) {
    EXPECT_TRUE(IsAddress(Value(lines, "\tMin address ")));
    EXPECT_TRUE(IsAddress(Value(lines, "\tMax address ")));
    EXPECT_TRUE(IsKeyboardType(Value(lines, "\tKeyboard type ")));
    EXPECT_TRUE(IsScreenSize(Value(lines, "\tScreen size ")));
    EXPECT_TRUE(IsMouse(Value(lines, "\tMouse ")));
  }
}

TEST_F(SectionsTest, ClosingSectionsShowMemoryAndTimes) {
  // 26 hours shows as 02:00:00: the hours start again after 24 and the day is not shown.
  const std::vector<std::string> lines = WriteFreshLog(26 * 3600);
  EXPECT_EQ(Value(lines, "\tElapsed time "), "02:00:00");
  EXPECT_TRUE(IsKernelAndUserTime(Value(lines, "\tKernel time ")));
  EXPECT_TRUE(IsPercentage(Value(lines, "\tMemory load ")));
  EXPECT_TRUE(IsFraction(Value(lines, "\tPhysical memory avail/total ")));
  // The times come last, after the object counts.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2].rfind("\tElapsed time ", 0), 0u);
  EXPECT_EQ(lines.back().rfind("\tKernel time ", 0), 0u);
}

TEST_F(SectionsTest, WithoutNtThereAreNoProcessorMemoryOrProcessTimeLines) {
  // 0xC0000004 has the top bit set, major 4, minor 0 and build 0x4000, which is 16384. The call
  // returns the facts it replaces.
  const QrSystemFacts previous = QrSetSystemFacts(QrDecodeVersion(0xC0000004));
  const std::vector<std::string> lines = WriteFreshLog();
  // The facts are global, so they are put back as soon as the log is written, before anything is
  // checked.
  QrSetSystemFacts(previous);
  EXPECT_EQ(Value(lines, "\tOS Version "), "Windows 95 4.0 Build 16384");
  for (const char* absent : {"\tProcessor type ", "\tActive processor mask ", "\tPage size ",
                             "\tMemory load ", "\tPhysical memory ", "\tKernel time "})
    EXPECT_EQ(Value(lines, absent), "(missing)") << absent;
  // Elapsed time needs no NT and stays; it is zero because the clock did not move.
  EXPECT_EQ(Value(lines, "\tElapsed time "), "00:00:00");
}

// Runs `body` with `dir` current, restoring the current directory after.
template <typename Body>
void InDirectory(const std::string& dir, Body body) {
  std::string saved;
  ASSERT_TRUE(os::GetCurrentDir(saved));
  // Nothing has changed yet at this point, so leaving early needs no restoring. The skip returns
  // from this function only, and the calling test goes on after it.
  if (!os::SetCurrentDir(dir)) GTEST_SKIP() << "cannot make " << dir << " current";
  // With a lambda as the body, a failed ASSERT or a skip inside it returns only from the lambda,
  // so the directory is still restored below.
  body();
  ASSERT_TRUE(os::SetCurrentDir(saved));
}

TEST_F(SectionsTest, ACurrentDirectoryThatCannotBeHadIsReported) {
  test::ScratchDir scratch;
  const std::string gone = scratch.File("gone");
  ASSERT_TRUE(os::CreateDir(gone));
  // The directory is removed while it is current, which leaves the process without a current
  // directory it can name.
  InDirectory(gone, [&] {
    // Windows keeps the current directory from being removed.
    if (!os::RemoveDir(gone)) GTEST_SKIP() << "the current directory cannot be removed here";
    test::BoxRecorder boxes;
    const std::vector<std::string> lines = WriteFreshLog();
    // Exactly one box is expected. The assertion also guards the indexing below.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].help_id, 57352u);
    EXPECT_EQ(boxes.boxes()[0].text.rfind("Could not get the current directory.\n\n", 0), 0u);
    EXPECT_EQ(Value(lines, "\tCurrent directory "), "(missing)");
    EXPECT_NE(Value(lines, "\tOS Version "), "(missing)") << "the header goes on";
  });
}

TEST_F(SectionsTest, ADirectoryLongerThan261CharactersIsAnAssertion) {
  test::ScratchDir scratch;
  std::string deep = scratch.path();
  // Each level adds 40 characters and a separator and is created before the next. From a path of
  // 20 characters, six levels give 266, the first length past 261.
  while (deep.size() <= 261) {
    deep = os::JoinPath(deep, std::string(40, 'd'));
    if (!os::CreateDir(deep)) GTEST_SKIP() << "cannot make a directory that deep here";
  }
  InDirectory(deep, [&] {
    test::BoxRecorder boxes;
    const std::vector<std::string> lines = WriteFreshLog();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(
        boxes.boxes()[0].text.rfind("Assertion \"0\" failed in file \"framework/SYSRPT.cpp\"", 0),
        0u)
        << boxes.boxes()[0].text;
    // After the assertion box the line is left out of the log entirely, not written with a
    // shortened path.
    EXPECT_EQ(Value(lines, "\tCurrent directory "), "(missing)");
  });
}

}  // namespace
