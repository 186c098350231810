// What the installer and the uninstaller share: dialogs shown through the toolkit and their
// events, the message queue drained between them, symbols read with their overflow check, and
// the one way of giving up and of ending.
#pragma once

#include <windows.h>

#include <string>

#include "setup/toolkit/operations.h"

namespace setup {

// How setup reads a dialog's event: by the sum of its first two characters.
enum class DialogEvent { kContinue, kExit, kCancel, kBack, kOther };
DialogEvent ClassifyEvent(const char* event);

// One run of setup against the toolkit. Each step returns false once the run has ended (the
// toolkit is shut down by then), and the caller then stops too.
class SetupSession {
 public:
  SetupSession(const SetupSession&) = delete;
  SetupSession& operator=(const SetupSession&) = delete;

 protected:
  explicit SetupSession(Toolkit& toolkit) : toolkit_(toolkit) {}
  virtual ~SetupSession() = default;

  bool RunDialog(int dialog_id, const char* procedure, int help_id, const char* help_procedure,
                 DialogEvent& event, int event_buffer_size = kEventBufferSize);
  bool CloseDialogs(int count);
  bool CloseAllDialogs() { return CloseDialogs(-1); }
  bool DrainMessageQueue();
  bool ReadSymbol(const char* name, char* buffer, int size);
  // Shows an information dialog with `text` until it is answered, then closes it.
  bool ShowNotice(int dialog_id, const std::string& text);
  // The failure path: says once, in dialog 400, that setup did not complete and what that
  // leaves, then ends. A failure on the way ends at once.
  bool AbortSetup();
  bool Check(bool succeeded) { return succeeded || AbortSetup(); }
  bool End();
  // Ends without shutting the toolkit down: for a frame that never came up.
  bool EndAtOnce() {
    ended_ = true;
    return false;
  }

  // What dialog 400 says when the run gives up now.
  virtual std::string WhatIsLeft() const = 0;
  // Frees what the run took beyond the toolkit, once the toolkit is shut down.
  virtual void ReleaseResources() {}

  static constexpr int kEventBufferSize = 15;
  static constexpr int kBillboardEventBufferSize = 16;
  static constexpr int kPathBufferSize = 255;
  // The dialog library names the dialogs built into the setup program.
  static constexpr char kDialogLibrary[] = "mscuistf.dll";

  Toolkit& toolkit_;
  bool aborting = false;

 private:
  void ShutDown();

  bool ended_ = false;
};

}  // namespace setup
