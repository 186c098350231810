// The application object's life, its message loop and its message boxes.
#include "platform/ui/app.h"

#include "platform/msgbox.h"
#include "platform/strings.h"
#include "platform/ui/help.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/recentfiles.h"
#include "platform/ui/window.h"
#include "resources/messages.h"

namespace win {

// Keeps the one current application object and drives the thread's message queue for it. Run
// alternates between PumpWaitingMessages, which empties the queue and then does the idle work, and
// a sleep until something new arrives. A message goes through the PreTranslateMessage filters
// before it is translated and dispatched. WM_QUIT leaves its code in exit_code_, which
// ExitInstance hands back as Run's result. Message boxes come in through the static BoxRoutine,
// which turns its `self` pointer back into a virtual call.
WIN_DEFINE_CLASS(App, CObject)

namespace {

App* current_app = nullptr;
int escaped_exception_count = 0;

std::string ModuleDirectory(HINSTANCE instance) {
  char path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameA(instance, path, sizeof path);
  // A path too long for the buffer is cut and reported as the full buffer size, so that length
  // counts as failure and gives an empty directory.
  std::string directory(path, length < sizeof path ? length : 0);
  const std::size_t slash = directory.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : directory.substr(0, slash + 1);
}

}  // namespace

App::App() : instance_(::GetModuleHandleA(nullptr)), app_name_(LoadStringResource(MSG_APP_NAME)) {
  if (app_name_.empty()) app_name_ = "Nimbrel";
  help_directory_ = ModuleDirectory(instance_) + "help\\";
  current_app = this;
  SetApplicationMessageBox(BoxRoutine, this);
}

App::~App() {
  // The main window may be gone already: help mode ends without its prompt.
  main_window_ = nullptr;
  LeaveHelpMode();
  DeleteDocTemplates();
  // An application that a later one has replaced must not unhook its successor's message boxes.
  if (current_app == this) {
    SetApplicationMessageBox(nullptr, nullptr);
    current_app = nullptr;
  }
}

App* App::Current() { return current_app; }

bool App::InitInstance() { return true; }

int App::ExitInstance() { return exit_code_; }

int App::Run() {
  while (PumpWaitingMessages()) ::WaitMessage();
  return ExitInstance();
}

void App::ProcessMessage(MSG& msg) {
  if (PreTranslateMessage(msg)) return;
  ::TranslateMessage(&msg);
  ::DispatchMessageW(&msg);
}

bool App::PumpWaitingMessages() {
  // Messages are taken as Unicode, so that a character typed in any script reaches a control
  // whole: taken as ANSI, what the ANSI code page lacks would turn into a question mark.
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      exit_code_ = static_cast<int>(msg.wParam);
      quit_received_ = true;
      // Returns at once: messages still queued stay there and no idle work runs.
      return false;
    }
    ProcessMessage(msg);
  }
  DoIdleWork();
  return true;
}

void App::DoIdleWork() {
  MSG msg;
  // OnIdle(0) runs even if a message has come meanwhile; the queue is looked at only between
  // calls.
  for (long count = 0; OnIdle(count); ++count) {
    if (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) break;
  }
}

bool App::PreTranslateMessage(MSG& msg) {
  if (HandleHelpKeys(msg)) return true;
  for (HWND at = msg.hwnd; at != nullptr; at = ::GetParent(at)) {
    Window* window = Window::FromHandle(at);
    if (window != nullptr && window->PreTranslateMessage(msg)) return true;
    // For a top-level window GetParent gives its owner, so without this stop a dialog's messages
    // would also reach the filters of the frame that owns it.
    if (!(::GetWindowLongA(at, GWL_STYLE) & WS_CHILD)) break;
  }
  return false;
}

bool App::OnIdle(long count) {
  // The caption and the state of the buttons follow the active document.
  if (auto* frame = dynamic_cast<MdiFrame*>(main_window_);
      frame != nullptr && count == 0 && frame->hwnd() != nullptr) {
    frame->UpdateTitle();
    frame->UpdateCommandStates(nullptr);
  }
  // One pass is enough: false lets the loop sleep until the next message.
  return false;
}

bool App::OnCommand(UINT id, UINT code) {
  if (OnDocumentCommand(id, code)) return true;
  switch (id) {
    case kIdHelp: OnHelp(); return true;
    case kIdContextHelp: EnterHelpMode(); return true;
    case kIdHelpIndex:
    case kIdDefaultHelp: WinHelp(0, kHelpIndex); return true;
    case kIdHelpUsing: WinHelp(0, kHelpOnHelp); return true;
    default: return false;
  }
}

int App::DoMessageBox(const std::string& text, unsigned type, unsigned help_id) {
  return CallMessageBoxRoutine(text, type, help_id);
}

int App::BoxRoutine(void* self, const std::string& text, unsigned type, unsigned help_id) {
  return static_cast<App*>(self)->DoMessageBox(text, type, help_id);
}

int App::escaped_exceptions() { return escaped_exception_count; }

void App::NoteEscapedException(UINT msg) {
  ++escaped_exception_count;
  // %04X sets a least width, not a greatest: with eight digits the line takes 72 bytes, its end
  // included.
  char text[80];
  wsprintfA(text, "Nimbrel: an exception was stopped in the handler of message 0x%04X\n", msg);
  ::OutputDebugStringA(text);
}

int RunApplication(App& app) {
  if (!app.InitInstance()) return app.ExitInstance();
  return app.Run();
}

}  // namespace win
