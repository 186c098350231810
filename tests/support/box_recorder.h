// Records the message boxes a test causes and answers them from a script.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/msgbox.h"

namespace test {

struct RecordedBox {
  std::string text;
  unsigned type;
  unsigned help_id;
};

class BoxRecorder {
 public:
  // `answers` are given in turn; after them OK boxes get OK, Abort/Retry/Ignore boxes Ignore,
  // and questions Cancel.
  explicit BoxRecorder(std::deque<int> answers = {});
  BoxRecorder(const BoxRecorder&) = delete;
  BoxRecorder& operator=(const BoxRecorder&) = delete;
  ~BoxRecorder();

  // Runs `hook` with each box before it is answered, as if inside the box's message loop.
  void OnEachBox(std::function<void(const RecordedBox&)> hook) { hook_ = std::move(hook); }

  const std::vector<RecordedBox>& boxes() const { return boxes_; }
  std::vector<std::string> texts() const;

 private:
  static int Answer(void* self, const std::string& text, unsigned type, unsigned help_id);

  std::deque<int> answers_;
  std::vector<RecordedBox> boxes_;
  std::function<void(const RecordedBox&)> hook_;
  win::MessageBoxHandler previous_;
};

// The answer a box gets when the script says nothing.
int DefaultAnswer(unsigned type);

}  // namespace test
