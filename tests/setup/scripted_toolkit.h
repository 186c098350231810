// A setup toolkit that answers the installer's dialogs from a script and records every call,
// for the tests of the installer's steps.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "setup/toolkit/operations.h"
#include "setup/toolkit/symbols.h"

namespace test {

// One dialog's answer: the event written to "DLGEVENT" and, for the destination dialog, the
// directory typed (none: the field is left as it was shown).
struct Answer {
  int dialog;
  std::string event;
  const char* typed = nullptr;
};

class ScriptedToolkit : public setup::Toolkit {
 public:
  std::deque<Answer> answers;
  std::vector<std::string> calls;
  // The dialogs shown, in order, and what "EditTextIn" held each time 300 was shown.
  std::vector<int> dialogs;
  std::vector<std::string> destination_shown;
  std::vector<std::string> boxes;
  std::string source_directory = "A:\\";
  int frame_result = 1;
  int copy_result = 0;
  // The dialog on whose showing a quit message is posted; 0 for none.
  int quit_on_dialog = 0;
  // The dialog whose showing fails; 0 for none.
  int fail_dialog = 0;
  int open_dialogs = 0;
  // Text values under HKEY_CURRENT_USER, by "key|name"; FSetRegValue writes here too.
  std::map<std::string, std::string> registry;
  // The result of each removal of files; 0 for done.
  int remove_result = 0;
  // The operation whose name fails; empty for none.
  std::string failing_operation;

  int InitializeFrame(const char* command_line) override;
  HWND HwndFrame() override { return nullptr; }
  HINSTANCE HinstFrame() override { return ::GetModuleHandleA(nullptr); }
  bool FInitializeInstall(HINSTANCE, HWND) override;
  bool FSetBitmap(const char* dialog_library, int bitmap_id) override;
  void TerminateFrame() override { calls.push_back("TerminateFrame"); }
  void TerminateInstall() override { calls.push_back("TerminateInstall"); }

  int CbGetSymbolValue(const char* name, char* buffer, int buffer_size) override;
  bool FSetSymbolValue(const char* name, const char* value) override;

  bool FDoDialogExt(HWND frame, const char* dialog_library, int dialog_id, const char* procedure,
                    const char* help_library, int help_id, const char* help_procedure) override;
  bool FKillNDialogs(int count) override;
  HCURSOR HShowWaitCursor() override;
  bool FRestoreCursor(HCURSOR previous) override;
  void DoMsgBox(const char* text, const char* caption, UINT type) override;

  bool FOpenInf(const char* path, int check, int mode) override;
  bool FValidDir(const char* directory) override;
  void ResetCopyList() override { calls.push_back("ResetCopyList"); }
  bool FAddSectionFilesToCopyList(const char* section, const char* source_directory,
                                  const char* destination_directory) override;
  bool FAddToBillboardList(const char* dialog_library, int dialog_id, const char* procedure,
                           int ticks) override;
  void ProSetPos(int x, int y) override;
  int GrcCopyFilesInCopyList(HINSTANCE) override;

  bool FCreateProgManGroup(const char* group, const char* group_file, int options) override;
  bool FShowProgManGroup(const char* group, const char* show_command, int options) override;
  bool FCreateProgManItem(const char* group, const char* item, const char* command,
                          int options) override;

  bool FAddFileToCopyList(const char* source, const char* destination) override;
  long KbCopiedSize() override { return 1234; }
  bool FWriteFileList(const char* path) override;
  int GrcRemoveFilesInList(const char* path) override;
  int GrcRemoveFiles(const char* directory, const char* pattern) override;
  int CbGetRegValue(const char* key, const char* name, char* buffer, int buffer_size) override;
  bool FSetRegValue(const char* key, const char* name, const char* value) override;
  bool FSetRegNumber(const char* key, const char* name, DWORD value) override;
  bool FDeleteRegKey(const char* key, bool only_if_empty) override;
  bool FRemoveProgManItem(const char* group, const char* item) override;
  bool FRemoveProgManGroup(const char* group) override;

  // Whether any file was to be copied.
  bool Copied() const;
  std::string Symbol(const std::string& name) const { return symbols_.Value(name); }

 private:
  setup::Symbols symbols_;
};

}  // namespace test
