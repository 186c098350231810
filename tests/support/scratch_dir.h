// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <string>

namespace test {

class ScratchDir {
 public:
  ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir();

  // The directory, without a trailing separator.
  const std::string& path() const { return path_; }
  // A path inside the directory.
  std::string File(const std::string& name) const;

 private:
  std::string path_;
};

// Reads a whole file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// The home directory the test run was given (with a trailing separator).
const std::string& TestHomeDirectory();

}  // namespace test
