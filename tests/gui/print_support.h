// The tests' printer: the print dialog answered with the default printer's device context, and
// the jobs that the test print queue (scripts/print-queue) turned into text.
#pragma once

#include <windows.h>

#include <commdlg.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/printdialog.h"

namespace test {

// Answers the print dialog from a script (after it, OK) and records each request's owner and
// flags. OK hands back the default printer's device context, as the real dialog would.
class PrintDialogAnswers {
 public:
  PrintDialogAnswers();
  PrintDialogAnswers(const PrintDialogAnswers&) = delete;
  PrintDialogAnswers& operator=(const PrintDialogAnswers&) = delete;
  ~PrintDialogAnswers();

  void Answer(int answer, DWORD extended_error = 0) {
    answers_.push_back({answer, extended_error});
  }
  const std::vector<PRINTDLGA>& requests() const { return requests_; }
  // Runs `step` while each dialog is up, before it is answered: what a user may do meanwhile.
  void WhileShown(std::function<void()> step) { while_shown_ = std::move(step); }

 private:
  struct Scripted {
    int answer;
    DWORD extended_error;
  };
  static int Reply(void* self, PRINTDLGA& dialog, DWORD& extended_error);

  std::deque<Scripted> answers_;
  std::vector<PRINTDLGA> requests_;
  std::function<void()> while_shown_;
  win::PrintDialogHandler previous_;
};

// A finished job of the test print queue: its pages as text (a form feed after each), its
// title, and each word with its box in points: {x, y, text}.
struct PrintedWord {
  double x;
  double y;
  int page;
  std::string text;
};
struct PrintedJob {
  std::string text;
  std::string title;
  std::vector<PrintedWord> words;
};

// Whether the test print queue runs (NIMBREL_PRINT_DIR names its folder).
bool HavePrintQueue();
// Forgets the jobs printed so far.
void ClearPrintedJobs();
// The jobs finished since the last clear, waiting up to `seconds` for `count` of them.
std::vector<PrintedJob> WaitForPrintedJobs(std::size_t count, int seconds = 30);

#define REQUIRE_PRINT_QUEUE() \
  if (!HavePrintQueue()) GTEST_SKIP() << "no test print queue (NIMBREL_PRINT_DIR)"

}  // namespace test
