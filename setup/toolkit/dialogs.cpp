// The toolkit's dialogs: the stack, each kind's answers, help, and placing over the frame.
#include "setup/toolkit/dialogs.h"

#include <cstring>

#include "setup/toolkit/resource_ids.h"
#include "setup/toolkit/texts.h"

namespace setup {
namespace {

// Runs the installer's dialogs as a stack of windows that outlive their answers. Show creates a
// dialog or reuses the top one, enables it alone among the answerable ones and pumps messages
// until Answer has written the user's choice to the symbols; Kill later destroys windows from the
// top. Each window carries a pointer to its Shown entry, through which the static Procedure gets
// back to the Dialogs object. Billboards, the gauge and the help dialog stay outside the stack and
// have procedures of their own.
const char kEventSymbol[] = "DLGEVENT";
const int kLongestDirectoryText = 254;

struct ProcedureName {
  const char* name;
  DialogKind kind;
};
// Several procedure names share one kind, since the behaviour depends on the kind alone. The names
// are compared with case.
const ProcedureName kProcedures[] = {
    {"FInfoDlgProc", DialogKind::kInformation},  {"FInfo0DlgProc", DialogKind::kInformation},
    {"FQuitDlgProc", DialogKind::kInformation},  {"FEditDlgProc", DialogKind::kEdit},
    {"FModelessDlgProc", DialogKind::kModeless}, {"FHelpDlgProc", DialogKind::kHelp},
    {"FCheckDlgProc", DialogKind::kCheck},
};

const char kCheckedWord[] = "ON";
const char kUncheckedWord[] = "OFF";

// A button's answer, as the installer reads it; null for a button that answers nothing.
const char* EventOfButton(int button) {
  switch (button) {
    case IDOK: return "CONTINUE";
    case IDC_EXIT: return "EXIT";
    case IDC_BACK: return "BACK";
    case IDCANCEL: return "CANCEL";
    default: return nullptr;
  }
}

std::string DirectoryText(HWND dialog) {
  // Room for the longest text, its terminator and one spare character. The zeroed buffer gives an
  // empty string when the dialog has no such field.
  char text[kLongestDirectoryText + 2] = {};
  ::GetDlgItemTextA(dialog, IDC_DIRECTORY, text, sizeof text);
  return text;
}

// "END" puts the caret after the text, "START" before it; otherwise all of it is selected.
void FocusDirectory(HWND dialog, const std::string& focus) {
  HWND edit = ::GetDlgItem(dialog, IDC_DIRECTORY);
  // The field must already hold its text, because the caret for "END" is placed by this length.
  const LPARAM length = ::GetWindowTextLengthA(edit);
  ::SetFocus(edit);
  if (focus == "END")
    ::SendMessageA(edit, EM_SETSEL, length, length);
  else if (focus == "START")
    ::SendMessageA(edit, EM_SETSEL, 0, 0);
  else
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
}

// Check boxes from IDC_CHECK_FIRST on, each set by the next word of `states`: "ON" ticks it.
void SetChecks(HWND dialog, const std::string& states) {
  std::size_t start = 0;
  // The box ids must be consecutive, as the first missing id ends the loop; Checks walks them the
  // same way, so words and boxes match by position.
  for (int id = IDC_CHECK_FIRST; ::GetDlgItem(dialog, id) != nullptr; ++id) {
    const std::size_t comma = states.find(',', start);
    // With "ON,OFF" and three boxes, the words are "ON", "OFF" and an empty one, so the third box
    // is cleared. Without a further comma the count passed to substr is huge and simply runs to
    // the end of the string.
    const std::string word =
        start < states.size() ? states.substr(start, comma - start) : std::string();
    ::CheckDlgButton(dialog, id, word == kCheckedWord ? BST_CHECKED : BST_UNCHECKED);
    start = comma == std::string::npos ? states.size() : comma + 1;
  }
}

std::string Checks(HWND dialog) {
  std::string states;
  for (int id = IDC_CHECK_FIRST; ::GetDlgItem(dialog, id) != nullptr; ++id) {
    if (!states.empty()) states += ',';
    states += ::IsDlgButtonChecked(dialog, id) == BST_CHECKED ? kCheckedWord : kUncheckedWord;
  }
  return states;
}

// Where a dialog over `owner` is centred.
RECT PlacingArea(HWND owner) {
  // A maximized owner gives the work area of its monitor, another owner its own rectangle, and no
  // owner, or one whose rectangle can't be read, the primary screen's work area.
  RECT area;
  if (owner != nullptr && (::GetWindowLongA(owner, GWL_STYLE) & WS_MAXIMIZE)) {
    MONITORINFO monitor = {sizeof monitor, {}, {}, 0};
    if (::GetMonitorInfoA(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor))
      return monitor.rcWork;
  }
  if (owner == nullptr || !::GetWindowRect(owner, &area))
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

}  // namespace

DialogKind KindOfProcedure(const char* procedure) {
  // A null or unlisted name gives kUnknown, which makes Show refuse the dialog before any window
  // is created.
  if (procedure == nullptr) return DialogKind::kUnknown;
  for (const ProcedureName& entry : kProcedures)
    if (std::strcmp(entry.name, procedure) == 0) return entry.kind;
  return DialogKind::kUnknown;
}

void PlaceOver(HWND window, HWND owner, double height_share) {
  const RECT area = PlacingArea(owner);
  RECT own;
  ::GetWindowRect(window, &own);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  const int x = area.left + (area.right - area.left - width) / 2;
  // In an area 600 high from 0, a share of 0.6 puts the middle of a window 200 high at 360 and its
  // top at 260. A window too tall for that is held at the area's top edge, so its caption stays in
  // view.
  const int y = area.top + static_cast<int>((area.bottom - area.top) * height_share) - height / 2;
  ::SetWindowPos(window, nullptr, x, y > area.top ? y : area.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The caller owns the window and must destroy it, since Kill knows only the dialogs on the stack.
HWND Dialogs::CreateModeless(HWND owner, int id) {
  HWND dialog = ::CreateDialogParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), owner,
                                     PassiveProcedure, 0);
  if (dialog != nullptr) PlaceOver(dialog, owner, 0.6);
  return dialog;
}

bool Dialogs::Show(HWND owner, int id, const char* procedure, int help_id,
                   const char* help_procedure) {
  const DialogKind kind = KindOfProcedure(procedure);
  // Both checks come before the stack is touched, so a refused call changes nothing. A help dialog
  // can't be shown by itself, and a nonzero `help_id` needs a procedure of the help kind.
  if (kind == DialogKind::kUnknown || kind == DialogKind::kHelp) return false;
  if (help_id != 0 && KindOfProcedure(help_procedure) != DialogKind::kHelp) return false;

  Shown* shown = nullptr;
  // A reused dialog isn't initialised again, so it keeps what the user typed or ticked. A modeless
  // dialog gets a new window at each call.
  if (!stack_.empty() && stack_.back()->id == id && kind != DialogKind::kModeless) {
    shown = stack_.back().get();
  } else {
    // The entry is allocated on its own because the window keeps its address, which must hold when
    // the vector grows. Procedure fills in `hwnd` during WM_INITDIALOG, before the create call
    // returns.
    stack_.push_back(std::make_unique<Shown>(Shown{this, id, kind, help_id, nullptr, false}));
    shown = stack_.back().get();
    HWND hwnd = ::CreateDialogParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), owner,
                                     Procedure, reinterpret_cast<LPARAM>(shown));
    if (hwnd == nullptr) {
      stack_.pop_back();
      return false;
    }
  }
  if (kind == DialogKind::kModeless) {
    ::ShowWindow(shown->hwnd, SW_SHOWNA);
    ::UpdateWindow(shown->hwnd);
    // A modeless dialog waits for no answer, so the installer finds this fixed event instead.
    return symbols_.Set(kEventSymbol, "REACTIVATE");
  }
  // A dialog that was answered before was left disabled, so it has to be enabled before it can
  // take the foreground.
  EnableOnly(owner, *shown);
  // Without this reset a reused dialog would end the wait at once on its earlier answer.
  shown->answered = false;
  ::ShowWindow(shown->hwnd, SW_SHOW);
  ::SetForegroundWindow(shown->hwnd);
  WaitForAnswer(*shown);
  return true;
}

bool Dialogs::Kill(int count) {
  // A count larger than the stack is refused as a whole, with nothing closed; 0 succeeds and
  // closes nothing.
  if (count < -1 || (count > 0 && static_cast<std::size_t>(count) > stack_.size())) return false;
  const std::size_t remaining = count == -1 ? 0 : stack_.size() - count;
  HWND owner = nullptr;
  while (stack_.size() > remaining) {
    HWND hwnd = stack_.back()->hwnd;
    // The owner has to be read while the window still exists. The entry is popped after the window
    // is destroyed, because Procedure still reads it for messages sent during the destruction.
    owner = ::GetWindow(hwnd, GW_OWNER);
    ::DestroyWindow(hwnd);
    stack_.pop_back();
  }
  // With no dialog left, the frame takes input again.
  if (stack_.empty() && owner != nullptr) ::EnableWindow(owner, TRUE);
  return true;
}

// Modeless dialogs are left as they are, while earlier dialogs on the stack stay visible but can't
// be clicked.
void Dialogs::EnableOnly(HWND owner, const Shown& shown) {
  if (owner != nullptr) ::EnableWindow(owner, FALSE);
  for (const auto& other : stack_)
    if (other->kind != DialogKind::kModeless)
      ::EnableWindow(other->hwnd, other.get() == &shown ? TRUE : FALSE);
}

// A quit message ends the wait; it is posted again for the installer to find.
void Dialogs::WaitForAnswer(Shown& shown) {
  while (!shown.answered) {
    MSG msg;
    const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
    // Both a quit message and a failed GetMessageA count as Cancel, so the installer finds an
    // answer in either case. Edit and check results aren't written on this path.
    if (got == 0 || got == -1) {
      if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));
      symbols_.Set(kEventSymbol, EventOfButton(IDCANCEL));
      shown.answered = true;
      break;
    }
    // This gives the dialog its keyboard handling: Tab moves the focus, Enter presses the default
    // button and Escape arrives as IDCANCEL.
    if (::IsDialogMessageA(shown.hwnd, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  ::EnableWindow(shown.hwnd, FALSE);
}

// Runs inside WM_INITDIALOG, when the controls exist. Input symbols are read here, so they must be
// set before Show creates the dialog.
void Dialogs::Initialise(Shown& shown) {
  PlaceOver(shown.hwnd, ::GetWindow(shown.hwnd, GW_OWNER),
            shown.kind == DialogKind::kModeless ? 0.6 : 0.5);
  if (HWND help = ::GetDlgItem(shown.hwnd, IDC_HELP_BUTTON); help != nullptr && shown.help_id == 0)
    ::ShowWindow(help, SW_HIDE);
  // A dialog whose words depend on the moment shows what the installer put in "InfoText".
  if (const std::string info = symbols_.Value("InfoText");
      !info.empty() && ::GetDlgItem(shown.hwnd, IDC_INFO_TEXT) != nullptr)
    ::SetDlgItemTextA(shown.hwnd, IDC_INFO_TEXT, info.c_str());
  if (shown.kind == DialogKind::kCheck) SetChecks(shown.hwnd, symbols_.Value("CheckItemsIn"));
  if (shown.kind != DialogKind::kEdit) return;
  ::SendDlgItemMessageA(shown.hwnd, IDC_DIRECTORY, EM_LIMITTEXT, kLongestDirectoryText, 0);
  ::SetDlgItemTextA(shown.hwnd, IDC_DIRECTORY, symbols_.Value("EditTextIn").c_str());
  FocusDirectory(shown.hwnd, symbols_.Value("EditFocus"));
}

void Dialogs::Answer(Shown& shown, int button) {
  // Help runs as a modal dialog on top and sets no answer, so the wait goes on afterwards. The
  // text id is an offset from the dialog's number: dialog 12 uses IDS_HELP_BASE + 12.
  if (button == IDC_HELP_BUTTON && shown.help_id != 0) {
    ::DialogBoxParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(shown.help_id), shown.hwnd,
                      HelpProcedure, IDS_HELP_BASE + shown.id);
    return;
  }
  const char* event = EventOfButton(button);
  // The first answer stands; a further click before the wait ends is ignored.
  if (event == nullptr || shown.answered || shown.kind == DialogKind::kModeless) return;
  if (shown.kind == DialogKind::kEdit) symbols_.Set("EditTextOut", DirectoryText(shown.hwnd));
  if (shown.kind == DialogKind::kCheck) symbols_.Set("CheckItemsOut", Checks(shown.hwnd));
  symbols_.Set(kEventSymbol, event);
  shown.answered = true;
}

INT_PTR CALLBACK Dialogs::Procedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_INITDIALOG) {
    auto* shown = reinterpret_cast<Shown*>(lparam);
    ::SetWindowLongPtrA(hwnd, DWLP_USER, lparam);
    shown->hwnd = hwnd;
    shown->dialogs->Initialise(*shown);
    // FALSE keeps the focus and selection that FocusDirectory set; TRUE would let the system move
    // the focus to its default control.
    return shown->kind == DialogKind::kEdit ? FALSE : TRUE;
  }
  auto* shown = reinterpret_cast<Shown*>(::GetWindowLongPtrA(hwnd, DWLP_USER));
  // Some messages arrive before WM_INITDIALOG has stored the pointer.
  if (shown == nullptr) return FALSE;
  if (msg == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
    shown->dialogs->Answer(*shown, LOWORD(wparam));
    return TRUE;
  }
  return FALSE;
}

// Billboards and the gauge only show what the copier puts in them.
INT_PTR CALLBACK Dialogs::PassiveProcedure(HWND, UINT msg, WPARAM, LPARAM) {
  return msg == WM_INITDIALOG ? TRUE : FALSE;
}

// The help dialog shows the help text of the dialog it was opened from.
INT_PTR CALLBACK Dialogs::HelpProcedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // `lparam` is the string id that Answer passed in.
  if (msg == WM_INITDIALOG) {
    ::SetDlgItemTextA(hwnd, IDC_HELP_TEXT, LoadText(static_cast<UINT>(lparam)).c_str());
    PlaceOver(hwnd, ::GetWindow(hwnd, GW_OWNER));
    return TRUE;
  }
  if (msg == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
    ::EndDialog(hwnd, LOWORD(wparam));
    return TRUE;
  }
  return FALSE;
}

}  // namespace setup
