// The default message box where there are no windows: the text on standard error, and the
// answer that lets the program go on. There is no beep.
#include <cstdio>

#include "platform/msgbox.h"

namespace win {

int DefaultMessageBox(void*, const std::string& text, unsigned type, unsigned) {
  std::fprintf(stderr, "Nimbrel: %s\n", text.c_str());
  switch (type & kBoxButtonMask) {
    case kBoxAbortRetryIgnore: return kAnswerIgnore;
    case kBoxYesNoCancel: return kAnswerCancel;  // keeps whatever the question was about
    case kBoxYesNo: return kAnswerNo;
    case kBoxRetryCancel: return kAnswerRetry;  // goes on waiting, as without a question
    default: return kAnswerOk;
  }
}

void DefaultBeep(unsigned) {}

}  // namespace win
