// Our setup toolkit over plain Win32: the frame, symbols, dialogs, INF, copy list and program
// groups behind the operations the installer drives.
#pragma once

#include "setup/toolkit/copylist.h"
#include "setup/toolkit/dialogs.h"
#include "setup/toolkit/frame.h"
#include "setup/toolkit/inf.h"
#include "setup/toolkit/operations.h"
#include "setup/toolkit/symbols.h"

namespace setup {

// Holds the whole state of one setup run and offers it to the installer as a set of plain calls.
// Most calls check their arguments and pass them to one member; the copy list is the meeting
// point, filled from the INF or file by file, then copied, then read again to measure and record
// what was installed. Symbols carry text between the installer and the dialogs. InitializeFrame
// and FInitializeInstall belong at the start, and the two Terminate calls at the end, where the
// destructor makes them again.
class Win32Toolkit : public Toolkit {
 public:
  Win32Toolkit() : dialogs_(symbols_) {}
  ~Win32Toolkit() override;

  int InitializeFrame(const char* command_line) override;
  HWND HwndFrame() override { return frame_.hwnd(); }
  HINSTANCE HinstFrame() override { return frame_.instance(); }
  bool FInitializeInstall(HINSTANCE instance, HWND frame) override;
  bool FSetBitmap(const char* dialog_library, int bitmap_id) override;
  void TerminateFrame() override;
  void TerminateInstall() override;

  int CbGetSymbolValue(const char* name, char* buffer, int buffer_size) override;
  bool FSetSymbolValue(const char* name, const char* value) override;

  bool FDoDialogExt(HWND frame, const char* dialog_library, int dialog_id, const char* procedure,
                    const char* help_library, int help_id, const char* help_procedure) override;
  bool FKillNDialogs(int count) override;
  // The result is the cursor shown before, meant for FRestoreCursor, which falls back to the arrow
  // when it is null.
  HCURSOR HShowWaitCursor() override;
  bool FRestoreCursor(HCURSOR previous) override;
  void DoMsgBox(const char* text, const char* caption, UINT type) override;

  // `check` and `mode` have no effect in this implementation.
  bool FOpenInf(const char* path, int check, int mode) override;
  bool FValidDir(const char* directory) override;
  void ResetCopyList() override { copy_list_.Reset(); }
  bool FAddSectionFilesToCopyList(const char* section, const char* source_directory,
                                  const char* destination_directory) override;
  bool FAddToBillboardList(const char* dialog_library, int dialog_id, const char* procedure,
                           int ticks) override;
  void ProSetPos(int x, int y) override { copy_list_.SetGaugePosition(x, y); }
  int GrcCopyFilesInCopyList(HINSTANCE instance) override;

  bool FCreateProgManGroup(const char* group, const char* group_file, int options) override;
  bool FShowProgManGroup(const char* group, const char* show_command, int options) override;
  bool FCreateProgManItem(const char* group, const char* item, const char* command,
                          int options) override;

  bool FAddFileToCopyList(const char* source, const char* destination) override;
  // Measures the copied files as they are on disk, so it has a meaning only after
  // GrcCopyFilesInCopyList.
  long KbCopiedSize() override;
  bool FWriteFileList(const char* path) override;
  int GrcRemoveFilesInList(const char* path) override;
  // A missing or empty argument gives kRemoveIncomplete without a message box; failures during the
  // removal show one.
  int GrcRemoveFiles(const char* directory, const char* pattern) override;
  // Gives -1 when the value cannot be read, otherwise its whole length, which may be larger than
  // the buffer.
  int CbGetRegValue(const char* key, const char* name, char* buffer, int buffer_size) override;
  bool FSetRegValue(const char* key, const char* name, const char* value) override;
  bool FSetRegNumber(const char* key, const char* name, DWORD value) override;
  bool FDeleteRegKey(const char* key, bool only_if_empty) override;
  bool FRemoveProgManItem(const char* group, const char* item) override;
  bool FRemoveProgManGroup(const char* group) override;

  // What the tests look at.
  Dialogs& dialogs() { return dialogs_; }
  const CopyList& copy_list() const { return copy_list_; }

 private:
  Frame frame_;
  Symbols symbols_;
  // Has to stay below symbols_: members are built in the order of declaration, and the constructor
  // passes symbols_ to this one.
  Dialogs dialogs_;
  Inf inf_;
  CopyList copy_list_;
  // True while a successful CoInitialize still waits for its CoUninitialize.
  bool com_started_ = false;
};

// Whether a dialog-library name names the dialogs built into the setup program.
bool IsBuiltInDialogLibrary(const char* name);

}  // namespace setup
