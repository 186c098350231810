// The fixture of the window tests: an application, recorded help, and an owner window.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/window.h"
#include "tests/gui/gui_support.h"
#include "tests/support/log_capture.h"

namespace test {

class GuiTest : public testing::Test {
 protected:
  void SetUp() override { TakeLoggedLines(); }
  void TearDown() override {
    // Steps left over would outlive what they refer to.
    EXPECT_FALSE(app.steps_pending()) << "scripted steps never ran (did the dialog show?)";
    app.DropSteps();
    PumpUntilIdle();
    EXPECT_EQ(win::App::escaped_exceptions(), escaped_before_) << "an exception left a handler";
  }

  // A visible top-level window at `rect`, made the application's main window.
  win::Window& MainWindow(const RECT& rect) {
    owner_ = std::make_unique<win::Window>();
    EXPECT_TRUE(owner_->Create("Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect, nullptr));
    app.set_main_window(owner_.get());
    PumpUntilIdle();
    return *owner_;
  }

  TestApp app;
  HelpRecorder help;
  std::unique_ptr<win::Window> owner_;
  int escaped_before_ = win::App::escaped_exceptions();
};

inline RECT WindowRect(HWND hwnd) {
  RECT rect = {};
  ::GetWindowRect(hwnd, &rect);
  return rect;
}

inline POINT Centre(const RECT& rect) {
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

}  // namespace test
