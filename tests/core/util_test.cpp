// The home directory, the directory guard and pair replacement.
#include <gtest/gtest.h>

#include "framework/QRUTIL.h"
#include "platform/os/dirs.h"
#include "platform/os/env.h"
#include "tests/support/box_recorder.h"
#include "tests/support/scratch_dir.h"

namespace {

// Sets HOMEDRIVE and HOMEPATH for one test and puts back what was there.
class HomeEnvironment {
 public:
  // The flags keep an unset variable apart from one set to an empty string, so that the destructor
  // can unset it again instead of leaving an empty value behind.
  HomeEnvironment() {
    had_drive_ = os::GetEnv("HOMEDRIVE", drive_);
    had_path_ = os::GetEnv("HOMEPATH", path_);
  }
  ~HomeEnvironment() {
    Restore("HOMEDRIVE", had_drive_, drive_);
    Restore("HOMEPATH", had_path_, path_);
  }
  void Set(const char* drive, const char* path) {
    // A null argument unsets the variable. The empty string in its place only keeps a std::string
    // from being built from a null pointer; Restore does not use it when had is false.
    Restore("HOMEDRIVE", drive != nullptr, drive != nullptr ? drive : "");
    Restore("HOMEPATH", path != nullptr, path != nullptr ? path : "");
  }

 private:
  static void Restore(const char* name, bool had, const std::string& value) {
    if (had)
      os::SetEnv(name, value);
    else
      os::UnsetEnv(name);
  }
  bool had_drive_, had_path_;
  std::string drive_, path_;
};

// A string rather than a char, because a literal plus a char would move the pointer instead of
// appending.
const std::string sep(1, os::kPathSeparator);

TEST(HomeDirectory, FollowsHomeDriveAndHomePath) {
  HomeEnvironment env;
  struct Case {
    const char* drive;
    const char* path;
    std::string expected;
  } cases[] = {
      {"C:", "\\users\\ann", "C:\\users\\ann" + sep},
      {nullptr, "/home/ann", "/home/ann" + sep},
      {"C:", "\\", "C:\\" + sep},  // the separator is added even after one
  };
  for (const Case& c : cases) {
    env.Set(c.drive, c.path);
    EXPECT_EQ(ComputeHomeDirectory(), c.expected) << (c.drive ? c.drive : "") << c.path;
  }
}

TEST(HomeDirectory, WithoutHomePathIsTheCurrentDirectory) {
  HomeEnvironment env;
  // The drive stays set, so the case shows that a drive without a path does not make a home
  // directory.
  env.Set("C:", nullptr);
  test::ScratchDir dir;
  std::string before;
  ASSERT_TRUE(os::GetCurrentDir(before));
  ASSERT_TRUE(os::SetCurrentDir(dir.path()));
  // The directory is read back, not taken from dir.path(), so the comparison holds even if the
  // system spells the path in another way.
  std::string current;
  os::GetCurrentDir(current);
  EXPECT_EQ(ComputeHomeDirectory(), current + sep);

  // A root already ends with its separator and gets no second one.
  std::string root = current.substr(0, current.find(os::kPathSeparator) + 1);
  // The text up to and including the first separator is the root: "/tmp/x" gives "/", and
  // "C:\tmp\x" gives "C:\".
  ASSERT_TRUE(os::SetCurrentDir(root));
  EXPECT_EQ(ComputeHomeDirectory(), root);
  // Leaves the scratch directory for good before dir is destroyed at the end of the test, and
  // gives later tests the directory they expect.
  os::SetCurrentDir(before);
}

TEST(HomeDirectory, IsWorkedOutOnceAndKept) {
  const std::string first = GetHomeDirectory();
  EXPECT_EQ(first, test::TestHomeDirectory());
  HomeEnvironment env;
  // Working the directory out again would now give "elsewhere" with a separator, so an unchanged
  // answer shows that the first one was kept.
  env.Set(nullptr, "elsewhere");
  EXPECT_EQ(GetHomeDirectory(), first);
}

class DirectoryGuardTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(os::GetCurrentDir(start_)); }
  // The current directory belongs to the whole process. TearDown also runs after a failed
  // assertion, so one failing test does not move the tests that follow.
  void TearDown() override { os::SetCurrentDir(start_); }
  static std::string Current() {
    std::string dir;
    os::GetCurrentDir(dir);
    return dir;
  }
  std::string start_;
};

TEST_F(DirectoryGuardTest, EntersAndRestores) {
  test::ScratchDir dir;
  {
    // The inner block ends the guard's life before the last check, and before dir is destroyed, so
    // the process is no longer inside the scratch directory by then.
    QrDirectoryGuard guard(dir.path());
    EXPECT_EQ(guard.state, QrDirectoryGuard::InPlace);
    EXPECT_TRUE(guard.mustRestore);
    EXPECT_EQ(guard.savedDirectory, start_);
    EXPECT_EQ(Current(), dir.path());
  }
  EXPECT_EQ(Current(), start_);
}

TEST_F(DirectoryGuardTest, TheCurrentDirectoryChangesNothing) {
  QrDirectoryGuard guard(start_);
  // The state is InPlace here just as after a real change; mustRestore is what tells the two
  // apart.
  EXPECT_EQ(guard.state, QrDirectoryGuard::InPlace);
  EXPECT_FALSE(guard.mustRestore);
}

TEST_F(DirectoryGuardTest, AMissingDirectoryFallsBackToTheTemporaryOne) {
  test::ScratchDir dir;
  std::string temp;
  ASSERT_TRUE(os::GetTempDir(temp));
  std::string temp_full;
  {
    QrDirectoryGuard guard(dir.File("missing"));
    EXPECT_EQ(guard.state, QrDirectoryGuard::TempFallback);
    EXPECT_TRUE(guard.mustRestore);
    std::string current = Current();
    // The temporary directory may come with a trailing separator that the current directory lacks:
    // "/tmp/" is compared as "/tmp". The size check keeps a lone "/" whole.
    if (temp.size() > 1 && temp.back() == os::kPathSeparator) temp.pop_back();
    EXPECT_EQ(current, temp);
  }
  EXPECT_EQ(Current(), start_);
}

TEST_F(DirectoryGuardTest, NestedGuardsEachRestoreWhatTheyFound) {
  test::ScratchDir outer_dir;
  test::ScratchDir inner_dir;
  {
    QrDirectoryGuard outer(outer_dir.path());
    {
      QrDirectoryGuard inner(inner_dir.path());
      EXPECT_EQ(inner.savedDirectory, outer_dir.path());
      EXPECT_EQ(Current(), inner_dir.path());
    }
    EXPECT_EQ(Current(), outer_dir.path());
  }
  EXPECT_EQ(Current(), start_);
}

TEST_F(DirectoryGuardTest, NoUsableDirectoryIsReportedAndChangesNothing) {
  test::ScratchDir dir;
  std::string tmp, temp_var, tmpdir;
  const bool had_tmp = os::GetEnv("TMP", tmp), had_temp = os::GetEnv("TEMP", temp_var),
             had_tmpdir = os::GetEnv("TMPDIR", tmpdir);
  const std::string nowhere = dir.File("nowhere");
  // All three variables name a directory that is never created, so the fallback fails as well,
  // whichever of them the lookup uses.
  os::SetEnv("TMP", nowhere);
  os::SetEnv("TEMP", nowhere);
  os::SetEnv("TMPDIR", nowhere);
  test::BoxRecorder boxes;
  {
    QrDirectoryGuard guard(dir.File("missing"));
    EXPECT_EQ(guard.state, QrDirectoryGuard::InPlace);
    EXPECT_FALSE(guard.mustRestore);
    EXPECT_EQ(Current(), start_);
  }
  // Runs before the assertions on the boxes, since a failing ASSERT returns from the test at once
  // and would leave the variables pointing nowhere.
  auto put_back = [](const char* name, bool had, const std::string& value) {
    if (had)
      os::SetEnv(name, value);
    else
      os::UnsetEnv(name);
  };
  put_back("TMP", had_tmp, tmp);
  put_back("TEMP", had_temp, temp_var);
  put_back("TMPDIR", had_tmpdir, tmpdir);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this checks how the text
  // begins and leaves open what follows the blank line.
  EXPECT_EQ(boxes.boxes()[0].text.rfind(
                "Could not set the current directory to " + dir.File("missing") + ".\n\n", 0),
            0u)
      << boxes.boxes()[0].text;
  EXPECT_EQ(boxes.boxes()[0].help_id, 57353u);
}

TEST(ReplaceCharPair, ReplacesEveryPairInPlace) {
  struct Case {
    std::string text;
    const char* from;
    const char* to;
    std::string expected;
  } cases[] = {
      {"a~~b~~", "~~", "\r\n", "a\r\nb\r\n"},
      {"a\r\nb\r\n", "\r\n", "~~", "a~~b~~"},
      {"~~~", "~~", "\r\n", "\r\n~"},
      {"none", "~~", "\r\n", "none"},
      {"", "~~", "\r\n", ""},
  };
  // Taken by non-const reference because the replacement is made in the text itself. In "~~~" the
  // first two characters are replaced and the third, having no partner left, stays.
  for (Case& c : cases) {
    ReplaceCharPair(c.text, c.from, c.to);
    EXPECT_EQ(c.text, c.expected);
  }
}

}  // namespace
