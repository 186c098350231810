// The shared pieces of the window tests.
#include "tests/gui/gui_support.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace test {

// Lets tests drive windows from their own thread by scripted idle steps, posted or real keys, and
// a timer that acts on a window once it shows. The typing and key helpers end in PumpUntilIdle, so
// the handlers have run by the time they return. That pump also does the idle work, which runs one
// queued step per call here; a step leaves the queue before it runs, because it may open a modal
// loop that goes idle again. A key release and a window step are awaited through shared state, one
// of each at a time.
bool TestApp::OnIdle(long count) {
  ++idle_calls;
  win::App::OnIdle(count);
  if (steps_.empty()) return false;
  std::function<void()> step = std::move(steps_.front());
  steps_.pop_front();
  step();
  return !steps_.empty();
}

// Installing the routine hands back the former one, which is kept for the destructor. The
// recorder's own address is the context, so it must stay where it is while installed.
HelpRecorder::HelpRecorder() : previous_(win::SetHelpRoutine(Record, this)) {}

// Puts back whatever was installed before, so nested recorders have to end in the reverse order of
// their creation.
HelpRecorder::~HelpRecorder() { win::SetHelpRoutine(previous_.routine, previous_.context); }

// Other help commands are left out, so an index here need not match the same index in calls().
std::vector<ULONG_PTR> HelpRecorder::contexts() const {
  std::vector<ULONG_PTR> result;
  for (const RecordedHelp& call : calls_)
    if (call.command == win::kHelpContext) result.push_back(call.data);
  return result;
}

bool HelpRecorder::Record(void* self, HWND window, const std::string& file, UINT command,
                          ULONG_PTR data) {
  static_cast<HelpRecorder*>(self)->calls_.push_back({window, file, command, data});
  return true;
}

// Idle work may post new messages, so the queue is looked at again after it, and only a queue
// still empty ends the pump. The limit of 100 rounds keeps a window that goes on producing
// messages from hanging a test. With no application object a plain dispatch loop does the work.
void PumpUntilIdle() {
  win::App* app = win::App::Current();
  for (int round = 0; round < 100; ++round) {
    MSG msg;
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (app != nullptr) app->DoIdleWork();
      if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) return;
    }
    if (app != nullptr) {
      if (!app->PumpWaitingMessages()) return;
    } else {
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
    }
  }
}

void FocusOn(HWND window) {
  HWND top = ::GetAncestor(window, GA_ROOT);
  ::SetActiveWindow(top);
  ::SetFocus(window);
}

void TypeInto(HWND edit, const std::string& text) {
  ::SendMessageA(edit, EM_SETSEL, 0, -1);
  ::SendMessageA(edit, WM_CLEAR, 0, 0);
  // The cast keeps a character above 127 from being sign-extended: 0xE9 must arrive as 0xE9, not
  // as 0xFFFFFFE9.
  for (char c : text) ::PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
  PumpUntilIdle();
}

void TypeWide(HWND edit, const std::u16string& text) {
  ::SendMessageW(edit, EM_SETSEL, 0, -1);
  ::SendMessageW(edit, WM_CLEAR, 0, 0);
  // Sends one message per UTF-16 unit, so a character beyond the basic plane arrives as its two
  // surrogates.
  for (char16_t c : text) ::PostMessageW(edit, WM_CHAR, c, 1);
  PumpUntilIdle();
}

// Cuts the text at 511 characters and gives an empty string when there is none or the call fails.
std::string TextOf(HWND window) {
  char text[512];
  const int length = ::GetWindowTextA(window, text, sizeof text);
  return std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

// Sent, not posted: a command that runs a modal dialog returns from here only when that dialog has
// closed.
void Click(HWND dialog, int id) {
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

namespace {

// Posted key messages do not change the thread's key state, which handlers read to see whether
// Ctrl or Alt is down, so it is written directly. The high bit, 0x80, means held.
void HoldModifiers(int modifiers) {
  BYTE keys[256];
  ::GetKeyboardState(keys);
  const BYTE ctrl = (modifiers & kCtrlHeld) ? 0x80 : 0;
  const BYTE alt = (modifiers & kAltHeld) ? 0x80 : 0;
  keys[VK_CONTROL] = keys[VK_LCONTROL] = ctrl;
  keys[VK_MENU] = keys[VK_LMENU] = alt;
  ::SetKeyboardState(keys);
}

}  // namespace

void PressKey(UINT key, int modifiers) {
  HWND target = ::GetFocus();
  if (target == nullptr) target = ::GetActiveWindow();
  HoldModifiers(modifiers);
  // With Alt held the system sends the keys as system keys, context bit set.
  const bool alt = (modifiers & kAltHeld) != 0;
  const LPARAM down = 1 | (alt ? LPARAM{1} << 29 : 0);
  // Bits 30 and 31 mark a release: a plain key goes down with 0x00000001 and up with 0xC0000001,
  // and with Alt the values are 0x20000001 and 0xE0000001.
  const LPARAM up = down | LPARAM{3} << 30;
  ::PostMessageA(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, down);
  ::PostMessageA(target, alt ? WM_SYSKEYUP : WM_KEYUP, key, up);
  PumpUntilIdle();
  // Let go only after the pump, since the handlers look at the modifiers while the messages are
  // dispatched.
  HoldModifiers(kNoModifier);
}

namespace {

// The releases of the key that PressRealKey waits for, as the message loops take them.
UINT awaited_key = 0;
bool awaited_key_released = false;

// Only removed messages count. PumpUntilIdle also peeks without removing, and a release seen that
// way has not been handled yet.
LRESULT CALLBACK WatchKeyRelease(int code, WPARAM wparam, LPARAM lparam) {
  const auto* msg = reinterpret_cast<const MSG*>(lparam);
  if (code == HC_ACTION && wparam == PM_REMOVE &&
      (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP) && msg->wParam == awaited_key)
    awaited_key_released = true;
  return ::CallNextHookEx(nullptr, code, wparam, lparam);
}

INPUT KeyInput(UINT key, bool release) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = static_cast<WORD>(key);
  input.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
  return input;
}

}  // namespace

bool PressRealKey(UINT key, int modifiers) {
  HWND focus = ::GetFocus();
  HWND top = focus != nullptr ? ::GetAncestor(focus, GA_ROOT) : ::GetActiveWindow();
  if (top != nullptr) ::SetForegroundWindow(top);
  PumpUntilIdle();
  std::vector<UINT> held;
  if (modifiers & kCtrlHeld) held.push_back(VK_CONTROL);
  if (modifiers & kAltHeld) held.push_back(VK_MENU);
  if (modifiers & kShiftHeld) held.push_back(VK_SHIFT);
  std::vector<INPUT> inputs;
  for (UINT modifier : held) inputs.push_back(KeyInput(modifier, false));
  inputs.push_back(KeyInput(key, false));
  inputs.push_back(KeyInput(key, true));
  // Modifiers are released in reverse order. Ctrl+Shift+F1 ends with Shift up and then Ctrl up, so
  // the first one pressed is the one awaited.
  for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier)
    inputs.push_back(KeyInput(*modifier, true));

  // The last release is the one to wait for: the messages before it are handled by then.
  awaited_key = held.empty() ? key : held.front();
  // The flag is reset and the hook set before the input is sent, or a quick release could pass
  // unseen.
  awaited_key_released = false;
  HHOOK hook = ::SetWindowsHookExA(WH_GETMESSAGE, WatchKeyRelease, nullptr, ::GetCurrentThreadId());
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  const DWORD give_up = ::GetTickCount() + 5000;
  // The signed difference stays right when the tick count wraps: from 0xFFFFFF00 the deadline is
  // 0x1288, still 5000 ahead.
  while (!awaited_key_released && static_cast<int>(give_up - ::GetTickCount()) > 0) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    PumpUntilIdle();
  }
  ::UnhookWindowsHookEx(hook);
  // The hook sees the release as it is fetched, before its dispatch; this handles anything that
  // followed from it.
  PumpUntilIdle();
  return awaited_key_released;
}

namespace {

struct WindowStep {
  std::string caption;
  std::function<void(HWND)> step;
  UINT_PTR timer = 0;
  bool ran = false;
};

// A single shared instance, because the timer callback has no argument through which to receive
// one.
WindowStep& PendingStep() {
  static WindowStep pending;
  return pending;
}

BOOL CALLBACK FindCaption(HWND hwnd, LPARAM found) {
  if (!::IsWindowVisible(hwnd) || TextOf(hwnd) != PendingStep().caption) return TRUE;
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;
}

void CALLBACK RunStepWhenShown(HWND, UINT, UINT_PTR, DWORD) {
  WindowStep& pending = PendingStep();
  HWND window = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), FindCaption, reinterpret_cast<LPARAM>(&window));
  if (window == nullptr) return;
  ::KillTimer(nullptr, pending.timer);
  pending.timer = 0;
  pending.ran = true;
  HoldModifiers(kNoModifier);
  // The timer is stopped and the step moved out before it runs, because the step may pump messages
  // or set up another step through WhenWindowShows.
  std::function<void(HWND)> step = std::move(pending.step);
  pending.step = nullptr;
  step(window);
}

}  // namespace

// Replaces a step still waiting. Call it before the command that opens a modal dialog, as that
// command does not return until the dialog closes.
void WhenWindowShows(const std::string& caption, std::function<void(HWND)> step) {
  WindowStep& pending = PendingStep();
  if (pending.timer != 0) ::KillTimer(nullptr, pending.timer);
  pending.caption = caption;
  pending.step = std::move(step);
  pending.ran = false;
  pending.timer = ::SetTimer(nullptr, 0, 20, RunStepWhenShown);
}

// Stopping the timer matters even after a failure: a step left behind could later run on another
// window with the same caption, when the variables it captured are gone.
bool WindowStepRan() {
  WindowStep& pending = PendingStep();
  if (pending.timer != 0) ::KillTimer(nullptr, pending.timer);
  pending.timer = 0;
  pending.step = nullptr;
  return pending.ran;
}

namespace {

// The picture's script waits for this file, written once the window is drawn.
const char* MarkerPath() { return std::getenv("NIMBREL_SCREENSHOT_MARKER"); }

void ShowFor(DWORD milliseconds) {
  const DWORD end = ::GetTickCount() + milliseconds;
  for (DWORD now = ::GetTickCount(); now < end; now = ::GetTickCount()) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
    PumpUntilIdle();
  }
}

}  // namespace

// Allows 1.5 seconds for drawing, then creates the empty marker file if its path is set, and keeps
// the window up for 4 seconds more.
void ShowForThePicture() {
  ShowFor(1500);
  if (const char* marker = MarkerPath(); marker != nullptr) {
    if (std::FILE* file = std::fopen(marker, "w")) std::fclose(file);
  }
  ShowFor(4000);
}

}  // namespace test
