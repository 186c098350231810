// What the setup tests share: scratch directories, a recorder of the toolkit's message boxes,
// steps run while a dialog waits for its answer, and files read back whole.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace setup {
class Dialogs;
}

namespace test {

// A fresh directory under the temporary directory, removed with everything in it.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory();
  // The directory, ending in a backslash.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void RemoveTree(const std::string& directory);
bool WriteFileText(const std::string& path, const std::string& text);
bool ReadFileText(const std::string& path, std::string& text);
bool Exists(const std::string& path);
// The names in a directory (no "." or ".."), sorted.
std::vector<std::string> NamesIn(const std::string& directory);
// Whether a key under HKEY_CURRENT_USER is there.
bool KeyExists(const std::string& key);

// Records the toolkit's message boxes while it exists; each answers OK.
class SetupBoxRecorder {
 public:
  SetupBoxRecorder();
  SetupBoxRecorder(const SetupBoxRecorder&) = delete;
  SetupBoxRecorder& operator=(const SetupBoxRecorder&) = delete;
  ~SetupBoxRecorder();
  std::vector<std::string> texts;
};

// Steps that run, one by one from a timer, whenever their condition holds: the way a test
// answers a dialog that the toolkit is waiting on.
class UiSteps {
 public:
  UiSteps();
  UiSteps(const UiSteps&) = delete;
  UiSteps& operator=(const UiSteps&) = delete;
  ~UiSteps();
  void When(std::function<bool()> ready, std::function<void()> step);
  bool done() const { return steps_.empty(); }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  struct Step {
    std::function<bool()> ready;
    std::function<void()> run;
  };
  std::deque<Step> steps_;
  UINT_PTR timer_ = 0;
  bool running_ = false;
};

// Answers the toolkit's dialogs as a user would, one after the other: each answer waits until
// its dialog is on top and takes input. Keeps what each dialog showed.
class DialogAnswers {
 public:
  explicit DialogAnswers(setup::Dialogs& dialogs) : dialogs_(dialogs) {}
  void On(int id, std::function<void(HWND)> answer);
  bool done() const { return steps_.done(); }

  std::vector<int> seen;
  // Where across the screen each dialog's middle was, and its text from "InfoText".
  std::vector<LONG> middles;
  std::vector<std::string> info_texts;

 private:
  setup::Dialogs& dialogs_;
  UiSteps steps_;
};

// The target and working directory a shortcut file holds, read back through the shell.
bool ReadShortcut(const std::string& path, std::string& target, std::string& directory);

// Clicks button `id` of `dialog` as the user would.
void ClickButton(HWND dialog, int id);
// A dialog that takes input again: the one waiting for its answer.
bool IsAnswerable(HWND dialog);
std::string ControlText(HWND dialog, int id);
// Handles waiting messages for `milliseconds`.
void PumpFor(DWORD milliseconds);
// Shows what is on screen until the picture script has taken it (a marker file in
// NIMBREL_SCREENSHOT_MARKER), and a little longer.
void HoldForThePicture();

}  // namespace test
