// Removing Nimbrel, step by step against the setup toolkit: confirmation with the two questions,
// the installed files, the Start-menu item, the entry among the installed programs, and what the
// user asked to go besides.
#include "setup/UNINST.h"

#include <windows.h>

#include "setup/toolkit/files.h"
#include "setup/toolkit/texts.h"

namespace setup {
namespace {

const int kRemoveDialog = 700;
const int kRemovedDialog = 710;
const int kHelpDialog = 900;
const char kChecksOff[] = "OFF,OFF";

// The thread memory's files: the index, the newsgroups' numbered files, the one for all
// newsgroups, and the rules.
const char* const kThreadMemoryPatterns[] = {"Index.TDB", "########.TDB", "Global.TDB",
                                             "Rules.txt"};

// A path starts a line of its own: a line breaks after any backslash in it otherwise.
const char kConfirmText[] =
    "Setup removes Nimbrel 1.0 from this computer: the files it installed in\n      %1\n"
    "its item in the Start menu and its entry among the installed programs.";
const char kNotInstalledText[] =
    "Setup finds no list of the files it installed in\n      %1\nso it removes nothing there.";
const char kNothingRemovedText[] = "Setup did not complete: nothing of Nimbrel has been removed.";
const char kFilesStayText[] =
    "Setup could not remove every file of Nimbrel from\n      %1\nA file may be in use: close "
    "Nimbrel if it is running, and remove Nimbrel again. Nothing else has been removed.";
const char kFilesRemovedText[] =
    "Setup did not complete. Nimbrel's files are removed from\n      %1\nbut its item in the "
    "Start menu or its entry among the installed programs may be left.";
const char kRemovedText[] = "Nimbrel 1.0 has been removed from this computer.";
const char kBothKeptText[] =
    " Your settings and your thread memory are kept: Nimbrel installed again carries on where you "
    "left off.";
const char kSettingsKeptText[] = " Your settings are kept; your thread memory has been removed.";
const char kMemoryKeptText[] = " Your thread memory is kept; your settings have been removed.";
const char kNoneKeptText[] = " Your settings and your thread memory have been removed too.";
const char kMemoryStaysText[] = "\n\nSome of the thread memory in\n      %1\ncould not be removed.";
const char kDirectoryStaysText[] =
    "\n\nThe directory\n      %1\nstays, as it holds files that Setup did not install.";

std::string WithoutBackslash(std::string text) {
  if (text.size() > 3 && text.back() == '\\') text.pop_back();
  return text;
}

// Whether check box `index` is ticked in "CheckItemsOut": "ON" or "OFF" for each, by commas.
bool IsTicked(const std::string& states, int index) {
  std::size_t start = 0;
  for (int skipped = 0; skipped < index; ++skipped) {
    start = states.find(',', start);
    if (start == std::string::npos) return false;
    ++start;
  }
  return states.compare(start, states.find(',', start) - start, "ON") == 0;
}

std::string Environment(const char* name) {
  char value[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableA(name, value, sizeof value);
  return length > 0 && length < sizeof value ? std::string(value) : std::string();
}

}  // namespace

NimbrelUninstall::NimbrelUninstall(Toolkit& toolkit, const std::string& directory)
    : SetupSession(toolkit), directory_(WithBackslash(directory)) {}

int NimbrelUninstall::Run() {
  if (!StartUp()) return 0;
  if (!IsFile(directory_ + kFileListName)) {
    stage_ = Stage::kNotInstalled;
    if (ShowNotice(400, WhatIsLeft())) End();
    return 0;
  }
  bool go_on = false;
  if (!Confirm(go_on)) return 0;
  if (go_on && !Remove()) return 0;
  // A file that stayed is no removal: the notice says so under "Setup Not Completed".
  const int notice = stage_ == Stage::kDone ? kRemovedDialog : 400;
  if (!go_on || ShowNotice(notice, Outcome())) End();
  return 0;
}

bool NimbrelUninstall::StartUp() {
  const int frame = toolkit_.InitializeFrame("");
  if (frame == -1) return EndAtOnce();
  if (frame == 0 || !toolkit_.FInitializeInstall(toolkit_.HinstFrame(), toolkit_.HwndFrame()))
    return End();
  if (!Check(toolkit_.FSetBitmap(kDialogLibrary, 1))) return false;
  ::SetWindowTextA(toolkit_.HwndFrame(), kFrameTitle);
  return true;
}

// The one question before anything goes, with the two about what the user keeps.
bool NimbrelUninstall::Confirm(bool& go_on) {
  const std::string text = Substitute(kConfirmText, WithoutBackslash(directory_));
  if (!Check(toolkit_.FSetSymbolValue("InfoText", text.c_str())) ||
      !Check(toolkit_.FSetSymbolValue("CheckItemsIn", kChecksOff)))
    return false;
  for (;;) {
    DialogEvent event;
    if (!RunDialog(kRemoveDialog, "FCheckDlgProc", kHelpDialog, "FHelpDlgProc", event))
      return false;
    if (event == DialogEvent::kOther) continue;
    go_on = event == DialogEvent::kContinue;
    if (go_on) {
      char checks[32] = {};
      if (!ReadSymbol("CheckItemsOut", checks, sizeof checks)) return false;
      remove_settings_ = IsTicked(checks, 0);
      remove_memory_ = IsTicked(checks, 1);
    }
    return CloseDialogs(1);
  }
}

bool NimbrelUninstall::Remove() {
  const HCURSOR previous = toolkit_.HShowWaitCursor();
  // Read before the settings may go: they say where the thread memory is.
  thread_directory_ = ThreadDirectory();
  const std::string list = directory_ + kFileListName;
  if (toolkit_.GrcRemoveFilesInList(list.c_str()) != 0) {
    stage_ = Stage::kFilesStay;
    return Check(toolkit_.FRestoreCursor(previous));
  }
  stage_ = Stage::kFilesRemoved;
  if (!Check(toolkit_.FRemoveProgManItem(group_name.c_str(), kItemText)) ||
      !Check(toolkit_.FRemoveProgManGroup(group_name.c_str())) ||
      !Check(toolkit_.FDeleteRegKey(uninstall_key.c_str(), false)))
    return false;
  if (remove_settings_ && (!Check(toolkit_.FDeleteRegKey(settings_key.c_str(), false)) ||
                           !Check(toolkit_.FDeleteRegKey(company_key.c_str(), true))))
    return false;
  if (remove_memory_) RemoveThreadMemory(thread_directory_);
  // Thread memory kept in the program's own directory went last; the directory may be empty now.
  ::RemoveDirectoryA(WithoutBackslash(directory_).c_str());
  stage_ = Stage::kDone;
  return Check(toolkit_.FRestoreCursor(previous));
}

bool NimbrelUninstall::RemoveThreadMemory(const std::string& thread_directory) {
  for (const char* pattern : kThreadMemoryPatterns)
    if (toolkit_.GrcRemoveFiles(thread_directory.c_str(), pattern) != 0) memory_stays_ = true;
  return !memory_stays_;
}

// Where the program keeps its thread memory: its setting, or else the home directory, or else
// the directory it starts in, which its Start-menu item makes its own directory.
std::string NimbrelUninstall::ThreadDirectory() {
  char value[kPathBufferSize] = {};
  const std::string threads = settings_key + "\\Threads";
  const int length =
      toolkit_.CbGetRegValue(threads.c_str(), "Thread Directory", value, sizeof value);
  if (length > 0 && length < static_cast<int>(sizeof value)) return WithBackslash(value);
  const std::string home_path = Environment("HOMEPATH");
  if (!home_path.empty()) return WithBackslash(Environment("HOMEDRIVE") + home_path);
  return directory_;
}

std::string NimbrelUninstall::Outcome() const {
  if (stage_ != Stage::kDone) return WhatIsLeft();
  std::string text = kRemovedText;
  if (!remove_settings_ && !remove_memory_)
    text += kBothKeptText;
  else if (!remove_settings_)
    text += kSettingsKeptText;
  else if (!remove_memory_)
    text += kMemoryKeptText;
  else
    text += kNoneKeptText;
  if (memory_stays_) text += Substitute(kMemoryStaysText, WithoutBackslash(thread_directory_));
  if (IsDirectory(directory_))
    text += Substitute(kDirectoryStaysText, WithoutBackslash(directory_));
  return text;
}

std::string NimbrelUninstall::WhatIsLeft() const {
  const std::string directory = WithoutBackslash(directory_);
  switch (stage_) {
    case Stage::kNotInstalled: return Substitute(kNotInstalledText, directory);
    case Stage::kNothingRemoved: return kNothingRemovedText;
    case Stage::kFilesStay: return Substitute(kFilesStayText, directory);
    case Stage::kFilesRemoved: return Substitute(kFilesRemovedText, directory);
    case Stage::kDone: return Outcome();
  }
  return kNothingRemovedText;
}

}  // namespace setup
