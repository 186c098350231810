// Shared helpers of the packet tests.
#include "tests/core/packet_support.h"

#include <chrono>
#include <thread>

#include "platform/os/dirs.h"
#include "platform/os/env.h"
#include "platform/os/settings.h"

namespace test {
namespace {

// A build path is a POSIX path; a Win32 program under Wine reaches it through drive Z:.
std::string TargetPath(std::string path) {
  // Only an absolute POSIX path on a backslash target is rewritten: "/b/tool" becomes "Z:\b\tool".
  // A relative path, an empty one or one that already has a drive letter comes back as it is.
  if (os::kPathSeparator != '\\' || path.empty() || path.front() != '/') return path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return "Z:" + path;
}

}  // namespace

std::string ArchiverPath() { return TargetPath(NIMBREL_ARCHIVER); }

std::string TestCommandPath() { return TargetPath(NIMBREL_TEST_COMMAND); }

void PacketSettings::Set(const char* name, const std::string& value) {
  os::WriteSettingString("Packets", name, value);
}

void PacketSettings::SetInt(const char* name, int value) {
  os::WriteSettingInt("Packets", name, value);
}

TempDirOverride::TempDirOverride(const std::string& dir) {
  // POSIX programs look at TMPDIR, Win32 ones at TMP and TEMP, so one list serves both targets.
  for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
    Saved saved{name, false, ""};
    // The old value must be read before SetEnv replaces it. `had` keeps a variable that was unset
    // apart from one that was set but empty.
    saved.had = os::GetEnv(name, saved.value);
    saved_.push_back(saved);
    os::SetEnv(name, dir);
  }
}

TempDirOverride::~TempDirOverride() {
  for (const Saved& saved : saved_) {
    if (saved.had)
      os::SetEnv(saved.name, saved.value);
    else
      os::UnsetEnv(saved.name);
  }
}

namespace {

// Reads `count` bytes, at most 4, as a little-endian number, starting from the highest byte: 2E 01
// gives 0x012E. The caller makes sure that the bytes exist.
unsigned Little(const std::string& bytes, std::size_t at, int count) {
  unsigned value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

std::vector<std::string> ZipMemberNames(const std::string& bytes) {
  // The end record (22 bytes, no comment here) gives the count and the directory's offset.
  if (bytes.size() < 22 || Little(bytes, bytes.size() - 22, 4) != 0x06054b50) return {};
  const std::size_t end = bytes.size() - 22;
  const unsigned count = Little(bytes, end + 10, 2);
  std::size_t at = Little(bytes, end + 16, 4);
  std::vector<std::string> names;
  for (unsigned i = 0; i < count; ++i) {
    // An entry's fixed part is 46 bytes and must end before the end record. One bad entry discards
    // the names gathered so far, so a caller never gets a partial list.
    if (at + 46 > end || Little(bytes, at, 4) != 0x02014b50) return {};
    const unsigned name_length = Little(bytes, at + 28, 2);
    const unsigned extra_length = Little(bytes, at + 30, 2);
    const unsigned comment_length = Little(bytes, at + 32, 2);
    names.push_back(bytes.substr(at + 46, name_length));
    // Three variable fields follow the fixed part; a 7-byte name alone puts the next entry 53
    // bytes on.
    at += 46 + name_length + extra_length + comment_length;
  }
  return names;
}

std::vector<std::string> ReadLines(const std::string& path) {
  return SplitLines(ReadFileBytes(path));
}

// "a\r\n\nb" gives "a", "" and "b". A final line feed adds no empty line, and empty text gives no
// lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

bool WaitUntil(const std::function<bool()>& ready, int seconds) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!ready()) {
    // The deadline is checked only after a failed poll, so `ready` runs at least once, even with
    // `seconds` 0.
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace test
