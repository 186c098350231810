// The toolkit's numbered dialogs: shown on a stack over the frame, each answer written to
// "DLGEVENT", and killed from the top.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "setup/toolkit/symbols.h"

namespace setup {

// What a dialog procedure named by the installer does with its dialog.
enum class DialogKind {
  kInformation,  // buttons answer Continue, Exit, Back or Cancel; Help shows the help dialog
  kEdit,         // the same, with an edit field from "EditTextIn" read back into "EditTextOut"
  kCheck,        // the same, with check boxes from "CheckItemsIn" read back into "CheckItemsOut"
  kModeless,     // shown and left up while the installer goes on
  kHelp,         // the help dialog of another dialog
  kUnknown,
};
DialogKind KindOfProcedure(const char* procedure);

class Dialogs {
 public:
  explicit Dialogs(Symbols& symbols) : symbols_(symbols) {}
  Dialogs(const Dialogs&) = delete;
  Dialogs& operator=(const Dialogs&) = delete;
  ~Dialogs() { Kill(-1); }

  // Shows dialog `id` over `owner` and, unless it is modeless, lets the user answer it; the
  // answer lands in "DLGEVENT" and the dialog stays up until it is killed. A dialog already on
  // top of the stack with the same number is answered again rather than shown twice.
  bool Show(HWND owner, int id, const char* procedure, int help_id, const char* help_procedure);
  // Closes the `count` dialogs on top of the stack, or all of them for -1.
  bool Kill(int count);
  // The dialog on top of the stack, or null.
  HWND Top() const { return stack_.empty() ? nullptr : stack_.back()->hwnd; }
  int TopId() const { return stack_.empty() ? 0 : stack_.back()->id; }

  // A modeless dialog of the toolkit's own (billboards, the gauge), outside the stack.
  static HWND CreateModeless(HWND owner, int id);

 private:
  struct Shown {
    Dialogs* dialogs;
    int id;
    DialogKind kind;
    int help_id;
    HWND hwnd;
    bool answered;
  };

  static INT_PTR CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  static INT_PTR CALLBACK PassiveProcedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  static INT_PTR CALLBACK HelpProcedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  void Initialise(Shown& shown);
  void Answer(Shown& shown, int button);
  void WaitForAnswer(Shown& shown);
  void EnableOnly(HWND owner, const Shown& shown);

  Symbols& symbols_;
  std::vector<std::unique_ptr<Shown>> stack_;
};

// Places `window` over `owner`: centred across, with its middle at `height_share` of the way
// down. Over the maximized frame that is the work area of the frame's screen, whether or not
// the frame has finished growing to it, so that every dialog of setup takes the same place.
void PlaceOver(HWND window, HWND owner, double height_share = 0.5);

}  // namespace setup
