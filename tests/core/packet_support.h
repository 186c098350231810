// What the packet tests share: the real archiver, our test command, isolated settings, ZIP
// listings.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/isolated_settings.h"
#include "tests/support/scratch_dir.h"

namespace test {

// The archiver's console program and our test command, as paths this target can start.
std::string ArchiverPath();
std::string TestCommandPath();

// The "Packets" section of a settings store of the test's own.
class PacketSettings : public IsolatedSettings {
 public:
  void Set(const char* name, const std::string& value);
  void SetInt(const char* name, int value);
};

// Points the system's directory for temporary files at `dir` for the object's lifetime.
class TempDirOverride {
 public:
  explicit TempDirOverride(const std::string& dir);
  ~TempDirOverride();

 private:
  struct Saved {
    std::string name;
    bool had;
    std::string value;
  };
  std::vector<Saved> saved_;
};

// The member names of a whole ZIP archive's central directory; empty when it is incomplete.
std::vector<std::string> ZipMemberNames(const std::string& bytes);
// The lines of a text file, without their line feeds.
std::vector<std::string> ReadLines(const std::string& path);
// The lines of a text, without their line ends (LF or CR LF).
std::vector<std::string> SplitLines(const std::string& text);
// Polls `ready` for at most `seconds`; true when it came true.
bool WaitUntil(const std::function<bool()>& ready, int seconds = 30);

}  // namespace test
