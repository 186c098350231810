// Scratch directories and whole-file helpers for tests.
#include "tests/support/scratch_dir.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/os/dirs.h"

namespace test {
namespace {

// Makes directories under the system's temporary one and removes them with their contents, beside
// helpers for whole files. A name joins a random number drawn once per process and an atomic
// counter, both in hex, so names within a run differ even across threads: run 1a2b gives 1a2b-0,
// then 1a2b-1.
std::string UniqueName() {
  static std::atomic<unsigned> counter{0};
  static const unsigned run = std::random_device{}();
  std::ostringstream name;
  name << "nimbrel-test-" << std::hex << run << '-' << counter++;
  return name.str();
}

}  // namespace

ScratchDir::ScratchDir() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / UniqueName();
  std::filesystem::create_directories(dir);
  path_ = dir.string();
  std::string full;
  if (os::GetFullPath(path_, full)) path_ = full;
  while (path_.size() > 1 && (path_.back() == '\\' || path_.back() == '/')) path_.pop_back();
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // A test may have taken away its rights to the directory, which would stop the removal. Errors
  // are ignored, as a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::File(const std::string& name) const { return os::JoinPath(path_, name); }

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace test
