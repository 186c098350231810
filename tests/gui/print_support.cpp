// The tests' printer: answered print dialogs and the test print queue's finished jobs.
#include "tests/gui/print_support.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/os/env.h"
#include "tests/support/scratch_dir.h"

namespace test {

namespace {

// Gives the folder of the queue's finished files, or an empty string when the variable is unset or
// empty, which HavePrintQueue reads as no queue.
std::string QueueDir() {
  std::string dir;
  if (!os::GetEnv("NIMBREL_PRINT_DIR", dir) || dir.empty()) return "";
  // A leading slash marks a Unix path, which Wine reaches through drive Z: by default: /tmp/q
  // becomes Z:\tmp\q, and the result Z:\tmp\q\out.
  if (dir.front() == '/') {
    std::replace(dir.begin(), dir.end(), '/', '\\');
    dir = "Z:" + dir;
  }
  return dir + "\\out";
}

// Returns bare names without the folder, sorted because FindNextFileA promises no order; no match
// gives an empty list.
std::vector<std::string> FilesIn(const std::string& dir, const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA((dir + "\\" + pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(found.cFileName);
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

std::string Attribute(const std::string& tag, const std::string& name) {
  // The leading space keeps a name from matching the tail of a longer one. For xMin the match is 7
  // characters, the name's 4 plus space, equals sign and quote, hence the 3 below.
  const std::size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return "";
  const std::size_t start = at + name.size() + 3;
  return tag.substr(start, tag.find('"', start) - start);
}

// The words of pdftotext's -bbox page: <page ...><word xMin="" yMin="" ...>text</word>.
std::vector<PrintedWord> ParseWords(const std::string& html) {
  std::vector<PrintedWord> words;
  int page = 0;
  for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    // Counted before the page's words are met, so page numbers start at 1.
    if (html.compare(at, 6, "<page ") == 0) ++page;
    if (html.compare(at, 6, "<word ") != 0) continue;
    const std::size_t tag_end = html.find('>', at);
    const std::string tag = html.substr(at, tag_end - at);
    const std::size_t text_end = html.find("</word>", tag_end);
    words.push_back({std::atof(Attribute(tag, "xMin").c_str()),
                     std::atof(Attribute(tag, "yMin").c_str()), page,
                     html.substr(tag_end + 1, text_end - tag_end - 1)});
  }
  return words;
}

std::string TitleOf(const std::string& info) {
  const std::size_t at = info.find("Title:");
  if (at == std::string::npos) return "";
  std::size_t start = info.find_first_not_of(' ', at + 6);
  std::string title = info.substr(start, info.find('\n', start) - start);
  // Older poppler puts the title in parentheses.
  if (title.size() >= 2 && title.front() == '(' && title.back() == ')')
    title = title.substr(1, title.size() - 2);
  return title;
}

}  // namespace

// The handler is given this object's address, so the object must stay where it is until the
// destructor puts the previous handler back.
PrintDialogAnswers::PrintDialogAnswers() : previous_(win::SetPrintDialogRoutine(Reply, this)) {}

PrintDialogAnswers::~PrintDialogAnswers() {
  win::SetPrintDialogRoutine(previous_.routine, previous_.context);
}

int PrintDialogAnswers::Reply(void* self, PRINTDLGA& dialog, DWORD& extended_error) {
  auto* answers = static_cast<PrintDialogAnswers*>(self);
  // Copied before any field is filled in, so requests() shows what the caller asked for.
  answers->requests_.push_back(dialog);
  // Runs before the script is read, so an Answer() made in this step can still decide this dialog.
  if (answers->while_shown_) answers->while_shown_();
  Scripted next = {IDOK, 0};
  if (!answers->answers_.empty()) {
    next = answers->answers_.front();
    answers->answers_.pop_front();
  }
  extended_error = next.extended_error;
  if (next.answer != IDOK) return next.answer;
  PRINTDLGA printer = {};
  printer.lStructSize = sizeof printer;
  // PD_RETURNDEFAULT fetches the default printer without showing a dialog, and needs hDevMode and
  // hDevNames null, as the zeroed struct leaves them.
  printer.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
  if (!::PrintDlgA(&printer)) {
    extended_error = ::CommDlgExtendedError();
    return IDCANCEL;
  }
  dialog.hDC = printer.hDC;
  dialog.hDevMode = printer.hDevMode;
  dialog.hDevNames = printer.hDevNames;
  return IDOK;
}

bool HavePrintQueue() { return !QueueDir().empty(); }

void ClearPrintedJobs() {
  const std::string dir = QueueDir();
  for (const std::string& name : FilesIn(dir, "*")) ::DeleteFileA((dir + "\\" + name).c_str());
}

// Returns whatever is finished at the deadline, so the result may hold fewer jobs than `count`, or
// more.
std::vector<PrintedJob> WaitForPrintedJobs(std::size_t count, int seconds) {
  const std::string dir = QueueDir();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::vector<std::string> done = FilesIn(dir, "*.pdf.txt");
  while (done.size() < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    done = FilesIn(dir, "*.pdf.txt");
  }
  std::vector<PrintedJob> jobs;
  for (const std::string& name : done) {
    // Only the .pdf.txt file marks a job as done, so its .info and .bbox must be written before
    // it. Cutting 4 characters turns a.pdf.txt into a.pdf, the stem of all three.
    const std::string pdf = dir + "\\" + name.substr(0, name.size() - 4);
    jobs.push_back({ReadFileBytes(pdf + ".txt"), TitleOf(ReadFileBytes(pdf + ".info")),
                    ParseWords(ReadFileBytes(pdf + ".bbox"))});
  }
  return jobs;
}

}  // namespace test
