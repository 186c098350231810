// The scripted setup toolkit: real symbols and directory checks, dialogs answered from a list.
#include "tests/setup/scripted_toolkit.h"

#include <algorithm>

#include "setup/toolkit/validdir.h"

namespace test {
namespace {

// Lets the installer's steps run without windows, copying or registry changes: operations append a
// line to `calls` and return a canned result that a test can preset. Symbols are real, so a
// dialog's outcome travels as it would in a run: FDoDialogExt takes the next scripted answer and
// sets "DLGEVENT", which the installer reads back through CbGetSymbolValue. Arguments pass through
// Text, which records a null pointer as "(none)" and so keeps it apart from an empty string.
std::string Text(const char* text) { return text != nullptr ? text : "(none)"; }

}  // namespace

int ScriptedToolkit::InitializeFrame(const char* command_line) {
  calls.push_back("InitializeFrame " + Text(command_line));
  return frame_result;
}

bool ScriptedToolkit::FInitializeInstall(HINSTANCE, HWND) {
  calls.push_back("FInitializeInstall");
  return true;
}

bool ScriptedToolkit::FSetBitmap(const char* dialog_library, int bitmap_id) {
  calls.push_back("FSetBitmap " + Text(dialog_library) + " " + std::to_string(bitmap_id));
  return true;
}

// Reads are not recorded, so `calls` lists actions and not queries.
int ScriptedToolkit::CbGetSymbolValue(const char* name, char* buffer, int buffer_size) {
  return symbols_.Get(name, buffer, buffer_size);
}

// Only symbols set by the installer are recorded here; those the toolkit sets itself go straight
// to symbols_ and leave no line.
bool ScriptedToolkit::FSetSymbolValue(const char* name, const char* value) {
  calls.push_back("FSetSymbolValue " + Text(name) + " " + Text(value));
  return symbols_.Set(name, value);
}

// The showing is recorded before anything can fail, so `calls` and `dialogs` include dialogs that
// failed or had no answer.
bool ScriptedToolkit::FDoDialogExt(HWND, const char* dialog_library, int dialog_id,
                                   const char* procedure, const char* help_library, int help_id,
                                   const char* help_procedure) {
  calls.push_back("FDoDialogExt " + Text(dialog_library) + " " + std::to_string(dialog_id) + " " +
                  Text(procedure) + " " + Text(help_library) + " " + std::to_string(help_id) + " " +
                  Text(help_procedure));
  dialogs.push_back(dialog_id);
  if (dialog_id == 300) destination_shown.push_back(symbols_.Value("EditTextIn"));
  // Fails before the dialog counts as open and before an answer is used up, so the script stays in
  // step.
  if (dialog_id == fail_dialog) return false;
  // This only queues WM_QUIT for the thread; the dialog goes on and still takes its answer.
  if (dialog_id == quit_on_dialog) ::PostQuitMessage(0);
  ++open_dialogs;
  // Dialog 5000 needs no scripted answer: it counts as open and reports REACTIVATE at once.
  if (dialog_id == 5000) return symbols_.Set("DLGEVENT", "REACTIVATE");
  // A dialog nobody scripted fails, which ends the run instead of looping for ever.
  if (answers.empty() || answers.front().dialog != dialog_id) {
    // The extra line in `calls` names the dialog that broke the script, and the count is taken
    // back because nothing stays open.
    calls.push_back("unscripted dialog " + std::to_string(dialog_id));
    --open_dialogs;
    return false;
  }
  // Copied, not referenced, because pop_front destroys the element.
  const Answer answer = answers.front();
  answers.pop_front();
  // With nothing typed, the field keeps what it showed: "EditTextIn" of C:\News comes back as
  // "EditTextOut" C:\News.
  if (dialog_id == 300)
    symbols_.Set("EditTextOut",
                 answer.typed != nullptr ? answer.typed : symbols_.Value("EditTextIn"));
  return symbols_.Set("DLGEVENT", answer.event);
}

bool ScriptedToolkit::FKillNDialogs(int count) {
  calls.push_back("FKillNDialogs " + std::to_string(count));
  // A count of -1 closes all. Closing more than are open, say 3 of 2, leaves -1 and returns false,
  // which exposes unbalanced calls.
  open_dialogs = count == -1 ? 0 : open_dialogs - count;
  return open_dialogs >= 0;
}

HCURSOR ScriptedToolkit::HShowWaitCursor() {
  calls.push_back("HShowWaitCursor");
  // A system cursor is shared and need not be destroyed; its handle is what makes FRestoreCursor
  // succeed when it is handed back.
  return ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
}

bool ScriptedToolkit::FRestoreCursor(HCURSOR previous) {
  calls.push_back("FRestoreCursor");
  return previous != nullptr;
}

void ScriptedToolkit::DoMsgBox(const char* text, const char* caption, UINT type) {
  // Boxes are kept apart from `calls`, as text|caption|type with the type in decimal.
  boxes.push_back(Text(text) + "|" + Text(caption) + "|" + std::to_string(type));
}

bool ScriptedToolkit::FOpenInf(const char* path, int check, int mode) {
  calls.push_back("FOpenInf " + Text(path) + " " + std::to_string(check) + " " +
                  std::to_string(mode));
  return symbols_.Set("STF_SRCDIR", source_directory);
}

bool ScriptedToolkit::FValidDir(const char* directory) {
  // The real check runs here, so tests meet the same accepted and refused directories as setup
  // does.
  return setup::IsUsableDirectory(directory);
}

bool ScriptedToolkit::FAddSectionFilesToCopyList(const char* section, const char* source,
                                                 const char* destination) {
  calls.push_back("FAddSectionFilesToCopyList " + Text(section) + " " + Text(source) + " " +
                  Text(destination));
  return true;
}

bool ScriptedToolkit::FAddToBillboardList(const char* dialog_library, int dialog_id,
                                          const char* procedure, int ticks) {
  calls.push_back("FAddToBillboardList " + Text(dialog_library) + " " + std::to_string(dialog_id) +
                  " " + Text(procedure) + " " + std::to_string(ticks));
  return true;
}

void ScriptedToolkit::ProSetPos(int x, int y) {
  calls.push_back("ProSetPos " + std::to_string(x) + " " + std::to_string(y));
}

int ScriptedToolkit::GrcCopyFilesInCopyList(HINSTANCE) {
  // Copied() searches for exactly this text, so the two have to change together.
  calls.push_back("GrcCopyFilesInCopyList");
  return copy_result;
}

bool ScriptedToolkit::FCreateProgManGroup(const char* group, const char* group_file, int options) {
  // Brackets make an empty argument visible as [].
  calls.push_back("FCreateProgManGroup " + Text(group) + " [" + Text(group_file) + "] " +
                  std::to_string(options));
  return true;
}

bool ScriptedToolkit::FShowProgManGroup(const char* group, const char* show_command, int options) {
  calls.push_back("FShowProgManGroup " + Text(group) + " " + Text(show_command) + " " +
                  std::to_string(options));
  return true;
}

bool ScriptedToolkit::FCreateProgManItem(const char* group, const char* item, const char* command,
                                         int options) {
  calls.push_back("FCreateProgManItem " + Text(group) + " [" + Text(item) + "] " + Text(command) +
                  " " + std::to_string(options));
  return true;
}

bool ScriptedToolkit::FAddFileToCopyList(const char* source, const char* destination) {
  calls.push_back("FAddFileToCopyList " + Text(source) + " " + Text(destination));
  // The call is recorded even when it is told to fail, so a test can see both the attempt and what
  // followed.
  return failing_operation != "FAddFileToCopyList";
}

bool ScriptedToolkit::FWriteFileList(const char* path) {
  calls.push_back("FWriteFileList " + Text(path));
  return failing_operation != "FWriteFileList";
}

int ScriptedToolkit::GrcRemoveFilesInList(const char* path) {
  calls.push_back("GrcRemoveFilesInList " + Text(path));
  // GrcRemoveFiles returns the same field, so a test cannot make just one of the two fail.
  return remove_result;
}

int ScriptedToolkit::GrcRemoveFiles(const char* directory, const char* pattern) {
  calls.push_back("GrcRemoveFiles " + Text(directory) + " " + Text(pattern));
  return remove_result;
}

int ScriptedToolkit::CbGetRegValue(const char* key, const char* name, char* buffer,
                                   int buffer_size) {
  const auto found = registry.find(Text(key) + "|" + Text(name));
  if (found == registry.end()) {
    // A missing value empties the buffer, so the caller cannot mistake old contents for an answer,
    // and -1 reports that it is missing.
    setup::CopyText("", buffer, buffer_size);
    return -1;
  }
  return setup::CopyText(found->second, buffer, buffer_size);
}

bool ScriptedToolkit::FSetRegValue(const char* key, const char* name, const char* value) {
  calls.push_back("FSetRegValue " + Text(key) + " [" + Text(name) + "] " + Text(value));
  // The value is stored even when failing_operation makes this call report failure.
  registry[Text(key) + "|" + Text(name)] = Text(value);
  return failing_operation != "FSetRegValue";
}

bool ScriptedToolkit::FSetRegNumber(const char* key, const char* name, DWORD value) {
  // Numbers are recorded but not put in `registry`, so CbGetRegValue does not find them.
  calls.push_back("FSetRegNumber " + Text(key) + " [" + Text(name) + "] " + std::to_string(value));
  return true;
}

bool ScriptedToolkit::FDeleteRegKey(const char* key, bool only_if_empty) {
  // Nothing is erased from `registry`: values under a deleted key can still be read afterwards.
  calls.push_back("FDeleteRegKey " + Text(key) + (only_if_empty ? " if empty" : ""));
  return true;
}

bool ScriptedToolkit::FRemoveProgManItem(const char* group, const char* item) {
  calls.push_back("FRemoveProgManItem " + Text(group) + " [" + Text(item) + "]");
  return true;
}

bool ScriptedToolkit::FRemoveProgManGroup(const char* group) {
  calls.push_back("FRemoveProgManGroup " + Text(group));
  return true;
}

bool ScriptedToolkit::Copied() const {
  return std::any_of(calls.begin(), calls.end(),
                     [](const std::string& call) { return call == "GrcCopyFilesInCopyList"; });
}

}  // namespace test
