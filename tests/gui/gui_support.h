// What the window tests share: an application that runs scripted steps when idle, a help
// recorder, and helpers that drive windows with messages.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/help.h"

namespace test {

// The application of the tests, made without the program's WinMain. Steps given to Then run
// one by one whenever a message loop (the main one or a modal dialog's) has nothing to do.
class TestApp : public win::App {
 public:
  void Then(std::function<void()> step) { steps_.push_back(std::move(step)); }
  bool steps_pending() const { return !steps_.empty(); }
  void DropSteps() { steps_.clear(); }
  bool OnIdle(long count) override;

  int idle_calls = 0;

 private:
  std::deque<std::function<void()>> steps_;
};

struct RecordedHelp {
  HWND window;
  std::string file;
  UINT command;
  ULONG_PTR data;
};

// Records the help calls made while it exists; no help window opens.
class HelpRecorder {
 public:
  HelpRecorder();
  HelpRecorder(const HelpRecorder&) = delete;
  HelpRecorder& operator=(const HelpRecorder&) = delete;
  ~HelpRecorder();

  const std::vector<RecordedHelp>& calls() const { return calls_; }
  // The topics of the context calls, in order.
  std::vector<ULONG_PTR> contexts() const;

 private:
  static bool Record(void* self, HWND window, const std::string& file, UINT command,
                     ULONG_PTR data);

  std::vector<RecordedHelp> calls_;
  win::HelpHandler previous_;
};

// Handles every waiting message and the idle work, until nothing is left.
void PumpUntilIdle();
// Makes `window`'s top-level window active and gives `window` the focus.
void FocusOn(HWND window);
// Types `text` into an edit control, replacing what it held, as keyboard characters would.
void TypeInto(HWND edit, const std::string& text);
// The same as a keyboard in any script types: one WM_CHAR a character.
void TypeWide(HWND edit, const std::u16string& text);
std::string TextOf(HWND window);
// Sends a command as a button click or a menu choice would.
void Click(HWND dialog, int id);
// Presses `key` on the window that has the focus, as the keyboard does: its messages go
// through the message loop (accelerators, dialog keys) with Ctrl or Alt held when asked.
enum KeyModifiers { kNoModifier = 0, kCtrlHeld = 1, kAltHeld = 2, kShiftHeld = 4 };
void PressKey(UINT key, int modifiers = kNoModifier);
// Presses `key` as a user does, through the system's input (SendInput), so that the window with
// the focus gets every message a real key brings, those the system makes of it among them.
// Input goes to the foreground window: the focus window's top-level window is made that first.
// Returns once the key's release has been handled; false when it never came.
bool PressRealKey(UINT key, int modifiers = kNoModifier);
// Runs `step` once a top-level window of this thread captioned `caption` is shown, from
// within whatever message loop is running then (a modal dialog's): the way to act on a
// dialog that a command runs. The keys held for the command are let go first.
void WhenWindowShows(const std::string& caption, std::function<void(HWND)> step);
// Whether the step of WhenWindowShows ran; one that did not is dropped.
bool WindowStepRan();
// Shows what is on screen until scripts/screenshot has taken its picture, and a little longer.
void ShowForThePicture();

}  // namespace test
