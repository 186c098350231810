// The setup tests' shared pieces.
#include "tests/setup/setup_support.h"

#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>

#include "setup/toolkit/dialogs.h"
#include "setup/toolkit/files.h"
#include "setup/toolkit/resource_ids.h"
#include "setup/toolkit/texts.h"

namespace test {

// Gives the setup tests real directories, files, message-box records and dialog answers. Answers
// go from DialogAnswers::On into the UiSteps queue, and a timer runs the front step once its
// condition holds, so a test queues its clicks first and then calls a toolkit function that
// blocks. The timer callback gets no pointer of ours, so the live UiSteps sits in running_steps,
// which allows one such object at a time. A SetupBoxRecorder swaps the toolkit's message-box
// routine in, and on its end leaves one that aborts.
ScratchDirectory::ScratchDirectory() {
  char temp[MAX_PATH];
  ::GetTempPathA(sizeof temp, temp);
  static int count = 0;
  path_ = std::string(temp) + "nimbrel-setup-test-" + std::to_string(::GetCurrentProcessId()) +
          "-" + std::to_string(++count) + "\\";
  // Process ids come round again, so a run that died early may have left a directory of this very
  // name.
  RemoveTree(path_);
  ::CreateDirectoryA(path_.c_str(), nullptr);
}

ScratchDirectory::~ScratchDirectory() { RemoveTree(path_); }

// Works depth first, since RemoveDirectory takes only an empty directory. Read-only files are made
// normal before DeleteFile, which refuses them otherwise. Failures are not reported: a file held
// open stays, and so do the directories above it.
void RemoveTree(const std::string& directory) {
  std::string base = directory;
  if (!base.empty() && base.back() != '\\') base += '\\';
  for (const std::string& name : NamesIn(base)) {
    const std::string path = base + name;
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      RemoveTree(path);
    } else {
      ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      ::DeleteFileA(path.c_str());
    }
  }
  ::RemoveDirectoryA(base.c_str());
}

bool WriteFileText(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Closing flushes what is still buffered, so a full disk may show only here. The close comes
  // first in the expression so that it also happens after a short write.
  return std::fclose(file) == 0 && written;
}

bool ReadFileText(const std::string& path, std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  text.clear();
  char chunk[65536];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
    text.append(chunk, got);
  std::fclose(file);
  return true;
}

bool Exists(const std::string& path) {
  return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> NamesIn(const std::string& directory) { return setup::NamesIn(directory); }

bool KeyExists(const std::string& key) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
    return false;
  ::RegCloseKey(opened);
  return true;
}

namespace {

int RecordBox(void* recorder, HWND, const std::string& text, const std::string&, UINT) {
  static_cast<SetupBoxRecorder*>(recorder)->texts.push_back(text);
  return IDOK;
}

// Ends the test run at once, where a real box would wait for a click that no test makes.
int UnexpectedBox(void*, HWND, const std::string& text, const std::string&, UINT) {
  std::fprintf(stderr, "unexpected setup box: %s\n", text.c_str());
  std::abort();
}

UiSteps* running_steps = nullptr;

}  // namespace

SetupBoxRecorder::SetupBoxRecorder() { setup::SetSetupMessageBoxRoutine(RecordBox, this); }

// Puts in the aborting routine, not the one set before; main makes and drops a recorder just for
// this.
SetupBoxRecorder::~SetupBoxRecorder() { setup::SetSetupMessageBoxRoutine(UnexpectedBox, nullptr); }

UiSteps::UiSteps() {
  running_steps = this;
  // With no window, the timer's messages go to this thread's queue: Tick runs only while something
  // here dispatches messages, such as a waiting dialog or PumpFor. The system picks the id, which
  // KillTimer needs.
  timer_ = ::SetTimer(nullptr, 0, 25, Tick);
}

UiSteps::~UiSteps() {
  ::KillTimer(nullptr, timer_);
  running_steps = nullptr;
}

void UiSteps::When(std::function<bool()> ready, std::function<void()> step) {
  steps_.push_back({std::move(ready), std::move(step)});
}

void CALLBACK UiSteps::Tick(HWND, UINT, UINT_PTR, DWORD) {
  UiSteps* steps = running_steps;
  // A step may wait in a message loop of its own (a help dialog); no step runs inside another.
  if (steps == nullptr || steps->running_ || steps->steps_.empty()) return;
  if (!steps->steps_.front().ready()) return;
  // The step leaves the queue before it runs, so it can add steps, and done() is already true
  // during the last one.
  Step step = std::move(steps->steps_.front());
  steps->steps_.pop_front();
  steps->running_ = true;
  step.run();
  steps->running_ = false;
}

void DialogAnswers::On(int id, std::function<void(HWND)> answer) {
  steps_.When([this, id] { return dialogs_.TopId() == id && IsAnswerable(dialogs_.Top()); },
              [this, id, answer] {
                HWND dialog = dialogs_.Top();
                // What the dialog shows is noted before the answer, which may change it. The three
                // lists share an index.
                seen.push_back(id);
                RECT place;
                ::GetWindowRect(dialog, &place);
                middles.push_back((place.left + place.right) / 2);
                info_texts.push_back(ControlText(dialog, IDC_INFO_TEXT));
                answer(dialog);
              });
}

// Needs COM initialized on this thread, which main does.
bool ReadShortcut(const std::string& path, std::string& target, std::string& directory) {
  IShellLinkA* link = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
    return false;
  IPersistFile* file = nullptr;
  bool read = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
  if (read) {
    wchar_t wide[MAX_PATH];
    ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    char text[MAX_PATH] = {};
    read = SUCCEEDED(file->Load(wide, STGM_READ)) &&
           SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH));
    target = text;
    // Emptied so that a failed read of the directory does not hand back the target in its place.
    text[0] = '\0';
    read = read && SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH));
    directory = text;
    file->Release();
  }
  link->Release();
  return read;
}

// Sent, not posted: the dialog has handled the click when this returns, so a button that opens a
// loop of its own would hold the caller.
void ClickButton(HWND dialog, int id) {
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

bool IsAnswerable(HWND dialog) {
  return dialog != nullptr && ::IsWindowVisible(dialog) && ::IsWindowEnabled(dialog);
}

std::string ControlText(HWND dialog, int id) {
  char text[1024] = {};
  ::GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

void PumpFor(DWORD milliseconds) {
  const DWORD end = ::GetTickCount() + milliseconds;
  for (DWORD now = ::GetTickCount(); now < end; now = ::GetTickCount()) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
    MSG msg;
    // Empties the queue, because the wait above wakes only for input that is new since the last
    // look.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
}

// The first 1.5 seconds let the windows paint before the marker appears; the other 4 keep them up
// while the picture is taken.
void HoldForThePicture() {
  PumpFor(1500);
  if (const char* marker = std::getenv("NIMBREL_SCREENSHOT_MARKER"); marker != nullptr) {
    if (std::FILE* file = std::fopen(marker, "w")) std::fclose(file);
  }
  PumpFor(4000);
}

}  // namespace test
