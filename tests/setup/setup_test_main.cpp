// The setup tests' main: no real message box of the toolkit ever shows.
#include <gtest/gtest.h>

#include <objbase.h>

#include "tests/setup/setup_support.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Sets the routine that fails on any box a test did not expect.
  { test::SetupBoxRecorder unexpected_boxes_fail; }
  ::CoInitialize(nullptr);
  const int status = RUN_ALL_TESTS();
  ::CoUninitialize();
  return status;
}
