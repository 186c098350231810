// The main of every test executable: a home directory of the run's own, and no real message
// box ever (a box that a test did not expect fails that test).
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/msgbox.h"
#include "platform/os/env.h"
#include "tests/support/box_recorder.h"
#include "tests/support/scratch_dir.h"

namespace test {
namespace {

int UnexpectedBox(void*, const std::string& text, unsigned type, unsigned) {
  ADD_FAILURE() << "unexpected message box: " << text;
  return DefaultAnswer(type);
}

std::string home_directory;

}  // namespace

const std::string& TestHomeDirectory() { return home_directory; }

}  // namespace test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  win::SetMessageBoxRoutine(test::UnexpectedBox, nullptr);

  // Kept for the whole run: the log and other home-directory users cache the path.
  static test::ScratchDir home;
  test::home_directory = home.path() + (home.path().find('\\') != std::string::npos ? "\\" : "/");
  os::UnsetEnv("HOMEDRIVE");
  os::SetEnv("HOMEPATH", home.path());
  os::UnsetEnv("QR_ALWAYS_LOG");
  return RUN_ALL_TESTS();
}
