// What the installer and the uninstaller share: the toolkit's dialogs as they show them, the
// message queue drained between them, symbols read with their overflow check, and the one way
// of giving up and of ending.
#include "setup/SESSION.h"

namespace setup {

DialogEvent ClassifyEvent(const char* event) {
  const int sum = static_cast<signed char>(event[0]) +
                  (event[0] != '\0' ? static_cast<signed char>(event[1]) : 0);
  switch (sum) {
    case 'C' + 'O': return DialogEvent::kContinue;
    case 'E' + 'X': return DialogEvent::kExit;
    case 'C' + 'A': return DialogEvent::kCancel;
    case 'B' + 'A': return DialogEvent::kBack;
    default: return DialogEvent::kOther;
  }
}

bool SetupSession::RunDialog(int dialog_id, const char* procedure, int help_id,
                             const char* help_procedure, DialogEvent& event,
                             int event_buffer_size) {
  if (!Check(toolkit_.FDoDialogExt(toolkit_.HwndFrame(), kDialogLibrary, dialog_id, procedure,
                                   kDialogLibrary, help_id, help_procedure)) ||
      !DrainMessageQueue())
    return false;
  char text[kBillboardEventBufferSize] = {};
  if (!ReadSymbol("DLGEVENT", text, event_buffer_size)) return false;
  event = ClassifyEvent(text);
  return true;
}

bool SetupSession::CloseDialogs(int count) {
  return Check(toolkit_.FKillNDialogs(count)) && DrainMessageQueue();
}

// A quit message means the session is ending: setup gives up rather than carry on.
bool SetupSession::DrainMessageQueue() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return AbortSetup();
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return true;
}

bool SetupSession::ReadSymbol(const char* name, char* buffer, int size) {
  if (name == nullptr || name[0] == '\0') return AbortSetup();
  if (toolkit_.CbGetSymbolValue(name, buffer, size) >= size) {
    toolkit_.DoMsgBox("Buffer Overflow", "MS-Setup Error", MB_ICONSTOP);
    return AbortSetup();
  }
  return true;
}

bool SetupSession::ShowNotice(int dialog_id, const std::string& text) {
  if (!Check(toolkit_.FSetSymbolValue("InfoText", text.c_str()))) return false;
  for (;;) {
    DialogEvent event;
    if (!RunDialog(dialog_id, "FInfo0DlgProc", 0, nullptr, event)) return false;
    if (event == DialogEvent::kContinue || event == DialogEvent::kCancel) break;
  }
  return CloseDialogs(1);
}

bool SetupSession::AbortSetup() {
  if (ended_) return false;
  if (!aborting) {
    aborting = true;
    if (!CloseAllDialogs() || !ShowNotice(400, WhatIsLeft())) return false;
  }
  return End();
}

bool SetupSession::End() {
  ShutDown();
  ended_ = true;
  return false;
}

void SetupSession::ShutDown() {
  if (ended_) return;
  toolkit_.TerminateFrame();
  toolkit_.TerminateInstall();
  ReleaseResources();
}

}  // namespace setup
