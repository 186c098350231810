// The setup toolkit's operations, as the installer drives them: one interface, so that the
// installer's steps run against the real toolkit or against a scripted one in the tests.
#pragma once

#include <windows.h>

namespace setup {

// Results of copying the copy list: 0 is success, every positive value a failure.
enum CopyResult : int {
  kCopyDone = 0,
  kCopySourceMissing = 2,  // a listed file is not on the setup disk
  kCopyCannotRead = 3,     // a listed file could not be read
  kCopyCannotWrite = 4,    // the destination could not be made or written
  kCopyInterrupted = 5,    // the program was asked to quit while copying
  kCopyNotRestored = 6,    // it failed, and a file it replaced could not be put back
};

// Every operation whose name begins with F returns whether it succeeded.
class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // The frame: the full-screen window behind the dialogs.
  virtual int InitializeFrame(const char* command_line) = 0;
  virtual HWND HwndFrame() = 0;
  virtual HINSTANCE HinstFrame() = 0;
  virtual bool FInitializeInstall(HINSTANCE instance, HWND frame) = 0;
  virtual bool FSetBitmap(const char* dialog_library, int bitmap_id) = 0;
  virtual void TerminateFrame() = 0;
  virtual void TerminateInstall() = 0;

  // Symbols: named text values shared by the installer and the dialogs.
  virtual int CbGetSymbolValue(const char* name, char* buffer, int buffer_size) = 0;
  virtual bool FSetSymbolValue(const char* name, const char* value) = 0;

  // Dialogs, each writing its event to "DLGEVENT"; killed from the top of the stack.
  virtual bool FDoDialogExt(HWND frame, const char* dialog_library, int dialog_id,
                            const char* procedure, const char* help_library, int help_id,
                            const char* help_procedure) = 0;
  virtual bool FKillNDialogs(int count) = 0;
  virtual HCURSOR HShowWaitCursor() = 0;
  virtual bool FRestoreCursor(HCURSOR previous) = 0;
  virtual void DoMsgBox(const char* text, const char* caption, UINT type) = 0;

  // The INF and the copy list.
  virtual bool FOpenInf(const char* path, int check, int mode) = 0;
  virtual bool FValidDir(const char* directory) = 0;
  virtual void ResetCopyList() = 0;
  virtual bool FAddSectionFilesToCopyList(const char* section, const char* source_directory,
                                          const char* destination_directory) = 0;
  virtual bool FAddToBillboardList(const char* dialog_library, int dialog_id, const char* procedure,
                                   int ticks) = 0;
  virtual void ProSetPos(int x, int y) = 0;
  virtual int GrcCopyFilesInCopyList(HINSTANCE instance) = 0;

  // Program groups and items: a Start-menu folder and the shortcuts in it.
  virtual bool FCreateProgManGroup(const char* group, const char* group_file, int options) = 0;
  virtual bool FShowProgManGroup(const char* group, const char* show_command, int options) = 0;
  virtual bool FCreateProgManItem(const char* group, const char* item, const char* command,
                                  int options) = 0;

  // What lets the program be removed again, and the settings setup gives it. These go beyond
  // the operations above, in their manner.
  //
  // Queues one file, from the full path `source` to the full path `destination`.
  virtual bool FAddFileToCopyList(const char* source, const char* destination) = 0;
  // The size of the files the last copy put in place, in kilobytes, rounded up.
  virtual long KbCopiedSize() = 0;
  // Writes the list at `path` of the files the last copy put in place, keeping the files an
  // earlier list there names, for removing them again.
  virtual bool FWriteFileList(const char* path) = 0;
  // Removes the files the list at `path` names, then the list and the directories left
  // empty. 0, or a positive RemoveResult after saying in a box what stayed.
  virtual int GrcRemoveFilesInList(const char* path) = 0;
  // Removes the files in `directory` whose names match `pattern` ('*' any run, '?' one
  // character, '#' one digit, letters in either case). 0, or positive after saying what stayed.
  virtual int GrcRemoveFiles(const char* directory, const char* pattern) = 0;
  // Values under HKEY_CURRENT_USER, `key` a path below it. CbGetRegValue gives the text's
  // length as CbGetSymbolValue does, or -1 when there is no such text value.
  virtual int CbGetRegValue(const char* key, const char* name, char* buffer, int buffer_size) = 0;
  virtual bool FSetRegValue(const char* key, const char* name, const char* value) = 0;
  virtual bool FSetRegNumber(const char* key, const char* name, DWORD value) = 0;
  // Removes the key with all below it; with `only_if_empty`, only a key with nothing in it.
  // True when it is gone or was never there, and when an emptiness rule kept it.
  virtual bool FDeleteRegKey(const char* key, bool only_if_empty) = 0;
  // Removes an item, and a group only when no item is left in it.
  virtual bool FRemoveProgManItem(const char* group, const char* item) = 0;
  virtual bool FRemoveProgManGroup(const char* group) = 0;
};

}  // namespace setup
