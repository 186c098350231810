// The message-box recorder.
#include "tests/support/box_recorder.h"

namespace test {

// Each box is stored, passed to the hook and then answered from the script or, once that is empty,
// by its button set. Every recorder keeps the routine it replaced and puts it back at its end, so
// nested recorders must end in reverse order.
int DefaultAnswer(unsigned type) {
  switch (type & win::kBoxButtonMask) {
    case win::kBoxAbortRetryIgnore: return win::kAnswerIgnore;
    case win::kBoxYesNoCancel:
    case win::kBoxOkCancel:
    case win::kBoxRetryCancel: return win::kAnswerCancel;
    case win::kBoxYesNo: return win::kAnswerNo;
    default: return win::kAnswerOk;
  }
}

BoxRecorder::BoxRecorder(std::deque<int> answers)
    : answers_(std::move(answers)), previous_(win::SetMessageBoxRoutine(Answer, this)) {}

BoxRecorder::~BoxRecorder() { win::SetMessageBoxRoutine(previous_.routine, previous_.context); }

std::vector<std::string> BoxRecorder::texts() const {
  std::vector<std::string> result;
  for (const RecordedBox& box : boxes_) result.push_back(box.text);
  return result;
}

int BoxRecorder::Answer(void* self, const std::string& text, unsigned type, unsigned help_id) {
  BoxRecorder& recorder = *static_cast<BoxRecorder*>(self);
  recorder.boxes_.push_back({text, type, help_id});
  if (recorder.hook_) {
    const RecordedBox box = recorder.boxes_.back();  // the hook may cause boxes of its own
    recorder.hook_(box);
  }
  // The script is read after the hook, so boxes caused by the hook take their answers first: with
  // {1, 2}, the inner box gets 1 and the outer 2.
  if (recorder.answers_.empty()) return DefaultAnswer(type);
  const int answer = recorder.answers_.front();
  recorder.answers_.pop_front();
  return answer;
}

}  // namespace test
