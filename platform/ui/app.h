// The application object: start and end, the message loop with its filters and idle work,
// profile settings, the wait cursor, message boxes and the help calls.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"

namespace win {

class DocTemplate;
struct HelpPage;
class Document;
class RecentFileList;
class Window;

class App : public CObject {
  WIN_DECLARE_CLASS(App);

 public:
  // There is one application at a time: it registers itself here and takes over the
  // program's message boxes until it is destroyed.
  App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;
  ~App() override;

  static App* Current();

  HINSTANCE instance() const { return instance_; }
  // The program's name: string 57344.
  const std::string& app_name() const { return app_name_; }
  // The help pages: the directory "help" beside the executable, and the table that names the
  // page of each help context (none: every request opens the index).
  const std::string& help_directory() const { return help_directory_; }
  void set_help_pages(const HelpPage* pages, std::size_t count);
  // The full path of the page that answers `command` with `data`.
  std::string HelpPagePath(UINT command, ULONG_PTR data) const;

  Window* main_window() const { return main_window_; }
  void set_main_window(Window* window) { main_window_ = window; }

  // Start and end. InitInstance false ends the program at once; ExitInstance gives the exit
  // code. Run loops until WM_QUIT and returns ExitInstance's code.
  virtual bool InitInstance();
  virtual int ExitInstance();
  virtual int Run();

  // The message loop's pieces, also for modal loops and tests. ProcessMessage offers the
  // message to the filters, then translates and dispatches it; PumpWaitingMessages handles
  // everything queued and then does the idle work, false once WM_QUIT came.
  void ProcessMessage(MSG& msg);
  bool PumpWaitingMessages();
  void DoIdleWork();
  bool quit_received() const { return quit_received_; }

  // The message filters: the help keys and help mode, then each window from the message's
  // own up to its top-level window (a frame's accelerators, a dialog's keys).
  virtual bool PreTranslateMessage(MSG& msg);
  // Idle work, called with 0, 1, 2, ... while it returns true and no message waits.
  virtual bool OnIdle(long count);

  // Commands that reach the application at the end of their route.
  virtual bool OnCommand(UINT id, UINT code);

  // Document templates, owned by the application from here on.
  void AddDocTemplate(DocTemplate* doc_template);
  const std::vector<DocTemplate*>& doc_templates() const { return templates_; }
  // Opens `path` (made absolute) with the first template: an open document of that path is
  // activated instead; nullptr when nothing opened.
  virtual Document* OpenDocumentFile(const std::string& path);
  // Asks every changed document of the templates to save; false when one answered Cancel.
  bool SaveAllModified();
  void CloseAllDocuments();
  // The Open command: the open dialog, then the chosen path.
  void OnFileOpen();
  void OnFileNew();
  // The recent-file list of `entries` entries, loaded from the settings.
  void LoadStdProfileSettings(int entries);
  RecentFileList* recent_files() const { return recent_files_.get(); }
  void AddToRecentFileList(const std::string& path);
  void SaveStdProfileSettings();

  // The settings key: Software\<company>\<program name> from now on.
  void SetRegistryKey(const std::string& company);
  std::string GetProfileString(const std::string& section, const std::string& entry,
                               const std::string& default_value = "");
  int GetProfileInt(const std::string& section, const std::string& entry, int default_value);
  bool WriteProfileString(const std::string& section, const std::string& entry,
                          const std::string& value);
  bool WriteProfileInt(const std::string& section, const std::string& entry, int value);

  // The wait cursor, as a nesting count: the hourglass shows while the count is above 0.
  void BeginWaitCursor();
  void EndWaitCursor();
  int wait_cursor_count() const { return wait_cursor_count_; }
  // Sets the cursor that help mode or a wait calls for; false when neither does.
  bool SetSpecialCursor();

  // Every message box of the program ends here once the application exists.
  virtual int DoMessageBox(const std::string& text, unsigned type, unsigned help_id);

  // The help calls: the page of `data` for `command` (a context topic by default).
  virtual void WinHelp(ULONG_PTR data, UINT command);
  // F1 in a message box that `owner` owns asks for the box's prompt, which the application
  // keeps while the box is shown; false when `info` is no request from such a box.
  bool AnswerBoxHelp(HWND owner, const HELPINFO* info);
  // F1: the focused window, or the nearest one above it, answers the request; the prompt
  // context or the help index when none does.
  void OnHelp();
  // Shift+F1: help mode, until the next click, Escape or another key; the main window's
  // status bar says what to do meanwhile.
  void EnterHelpMode();
  void LeaveHelpMode();
  bool in_help_mode() const { return help_mode_; }

  // The help context of the prompt being shown (0x30000 plus its id), 0 for none.
  unsigned long help_prompt_context = 0;
  // How many exceptions the window procedures stopped (each one a fault to find).
  static int escaped_exceptions();
  static void NoteEscapedException(UINT msg);

 private:
  static int BoxRoutine(void* self, const std::string& text, unsigned type, unsigned help_id);
  // F1, Shift+F1 and help mode in the message loop; true when `msg` was taken.
  bool HandleHelpKeys(const MSG& msg);
  bool HandleHelpModeMessage(const MSG& msg);
  // Takes the help-key message that the system makes of the F1 key just answered.
  void TakeHelpKeyMessage();
  void AnswerHelpClick(const MSG& msg);
  void ShowHelpModePrompt(bool on);

  void OnOpenRecentFile(UINT id);
  bool OnDocumentCommand(UINT id, UINT code);
  void DeleteDocTemplates();

  HINSTANCE instance_;
  std::vector<DocTemplate*> templates_;
  std::unique_ptr<RecentFileList> recent_files_;
  std::string app_name_;
  std::string help_directory_;
  const HelpPage* help_pages_ = nullptr;
  std::size_t help_page_count_ = 0;
  Window* main_window_ = nullptr;
  int exit_code_ = 0;
  bool quit_received_ = false;
  int wait_cursor_count_ = 0;
  HCURSOR cursor_before_wait_ = nullptr;
  bool help_mode_ = false;
  HWND help_capture_ = nullptr;
  // An F1 was answered and the system's help-key message for it is still to come.
  bool help_key_answered_ = false;
};

// The program's start, as its WinMain runs it: InitInstance, then Run, or ExitInstance alone
// when InitInstance failed.
int RunApplication(App& app);

}  // namespace win
