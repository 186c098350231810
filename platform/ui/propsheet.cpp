// Property sheets and pages: the system's sheet made modeless and run in our modal loop, its
// buttons taken over, and the pages' leaving step.
#include "platform/ui/propsheet.h"

#include <commctrl.h>

#include "platform/ui/app.h"
#include "platform/ui/help.h"

namespace win {

// Runs a system property sheet as a modal dialog. DoModal turns the added pages into descriptors,
// has the system create a modeless sheet, subclasses it, and loops until ended_ is set or the
// sheet has no current page. Pages bind to their windows during creation, through the object
// pointer in their descriptor. The subclass procedure offers the sheet's messages to PropSheet
// first and passes on what it leaves unhandled. EndDialog only records the result, so the window
// lives on until DoModal leaves its loop and destroys it.
WIN_DEFINE_CLASS(PropertyPage, Dialog)
WIN_DEFINE_CLASS(PropSheet, Window)

namespace {

// The system's ids of the sheet's tab control and Apply button.
const UINT kSystemTabControlId = 0x3020;
const UINT kApplyButtonId = 0x3021;
const UINT_PTR kSheetSubclassId = 1;

// The id alone could belong to a control in some other window, so the parent must be a PropSheet
// object too.
bool IsSheetTabControl(HWND control) {
  if (control == nullptr || static_cast<UINT>(::GetDlgCtrlID(control)) != kSystemTabControlId)
    return false;
  return dynamic_cast<PropSheet*>(Window::FromHandle(::GetParent(control))) != nullptr;
}

}  // namespace

// ---- the page

PropertyPage::PropertyPage(UINT template_id) : Dialog(template_id) {}

// The object's address travels in lParam and comes back in PageProcedure, so the page must stay
// alive as long as the sheet can still create its window.
PROPSHEETPAGEA PropertyPage::Descriptor() {
  PROPSHEETPAGEA page = {};
  page.dwSize = sizeof page;
  page.dwFlags = PSP_DEFAULT | PSP_HASHELP;
  page.hInstance = ::GetModuleHandleA(nullptr);
  page.pszTemplate = MAKEINTRESOURCEA(template_id());
  page.pfnDlgProc = PageProcedure;
  page.lParam = reinterpret_cast<LPARAM>(this);
  return page;
}

bool PropertyPage::OnKillActive() { return UpdateData(true); }

void PropertyPage::OnOK() {}

void PropertyPage::OnCancel() {}

BOOL PropertyPage::OnInitDialog() {
  UpdateData(false);
  return TRUE;
}

bool PropertyPage::PreTranslateMessage(MSG&) { return false; }

bool PropertyPage::OnMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lparam)->code == PSN_KILLACTIVE) {
    // TRUE keeps the page.
    result = OnKillActive() ? FALSE : TRUE;
    return true;
  }
  return Dialog::OnMessage(msg, wparam, lparam, result);
}

INT_PTR CALLBACK PropertyPage::PageProcedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // The system hands the page its own copy of the descriptor, which carries the object.
  if (msg == WM_INITDIALOG && FromHandle(hwnd) == nullptr) {
    // For a property page, the lParam of WM_INITDIALOG points to a PROPSHEETPAGE and not to a bare
    // init parameter. Attaching has to come before DialogProcedure below, so that FromHandle finds
    // the object while this same message is handled.
    const auto* descriptor = reinterpret_cast<const PROPSHEETPAGEA*>(lparam);
    if (auto* page = reinterpret_cast<PropertyPage*>(descriptor->lParam)) page->Attach(hwnd);
  }
  return DialogProcedure(hwnd, msg, wparam, lparam);
}

// ---- the sheet

PropSheet::PropSheet(std::string caption, Window* parent, UINT select_page)
    : caption_(std::move(caption)), parent_(parent), select_page_(select_page) {}

// Only the pointer is kept, and DoModal reads the list once at its start: a page added while the
// sheet runs gets no tab.
void PropSheet::AddPage(PropertyPage* page) { pages_.push_back(page); }

PropertyPage* PropSheet::GetActivePage() const {
  if (hwnd() == nullptr) return nullptr;
  HWND page = PropSheet_GetCurrentPageHwnd(hwnd());
  return page != nullptr ? dynamic_cast<PropertyPage*>(FromHandle(page)) : nullptr;
}

int CALLBACK PropSheet::SheetCallback(HWND, UINT msg, LPARAM lparam) {
  // The sheet shows only once it is centred.
  if (msg == PSCB_PRECREATE && lparam != 0) {
    // A DLGTEMPLATEEX (signature 0xFFFF in its second word) keeps its style at byte 12.
    auto* bytes = reinterpret_cast<BYTE*>(lparam);
    // A plain DLGTEMPLATE begins with its style, so there the second word is the style's high
    // half, and the style is changed at offset 0.
    const bool extended = reinterpret_cast<const WORD*>(bytes)[1] == 0xFFFF;
    auto* style = reinterpret_cast<DWORD*>(extended ? bytes + 12 : bytes);
    *style &= ~static_cast<DWORD>(WS_VISIBLE);
  }
  return 0;
}

INT_PTR PropSheet::DoModal() {
  HWND owner = OwnerWindowFor(parent_, true);
  // The header points into this vector, so it is filled completely before data() is taken and
  // stays in scope through the PropertySheetA call.
  std::vector<PROPSHEETPAGEA> descriptors;
  for (PropertyPage* page : pages_) descriptors.push_back(page->Descriptor());
  PROPSHEETHEADERA header = {};
  header.dwSize = sizeof header;
  header.dwFlags =
      PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_HASHELP | PSH_NOCONTEXTHELP | PSH_USECALLBACK;
  header.hwndParent = owner;
  header.hInstance = ::GetModuleHandleA(nullptr);
  header.pszCaption = caption_.c_str();
  header.nPages = static_cast<UINT>(descriptors.size());
  header.nStartPage = select_page_;
  header.ppsp = descriptors.data();
  header.pfnCallback = SheetCallback;
  // Both are reset so that the same object can run again. IDCANCEL is also the answer when the
  // system closes the sheet and EndDialog is never called.
  ended_ = false;
  result_ = IDCANCEL;
  const INT_PTR created = ::PropertySheetA(&header);
  // With PSH_MODELESS a success is the sheet's window handle, which is why the value is cast
  // below.
  if (created == 0 || created == -1) return -1;
  HWND sheet = reinterpret_cast<HWND>(created);
  // Binding comes first because PrepareButtons reaches the buttons through hwnd(). The start page
  // was created inside PropertySheetA, so its OnInitDialog ran before this object had the sheet's
  // window.
  Bind(sheet);
  PrepareButtons();
  CenterInWorkArea(sheet);

  // An owner that was already disabled, for instance by an outer modal dialog, is left alone here
  // and is not enabled at the end either.
  const bool disable_owner = owner != nullptr && ::IsWindowEnabled(owner);
  if (disable_owner) ::EnableWindow(owner, FALSE);
  ::ShowWindow(sheet, SW_SHOW);
  // The system closes a modeless sheet by itself too (the close box): it then has no page.
  if (!RunModalLoop(sheet,
                    [&] { return ended_ || PropSheet_GetCurrentPageHwnd(sheet) == nullptr; }))
    EndDialog(IDCANCEL);
  // The owner is enabled and activated before the sheet is destroyed. A disabled window cannot
  // take the activation, and Windows could then bring another program's window to the front.
  if (disable_owner) ::EnableWindow(owner, TRUE);
  if (owner != nullptr && ::GetActiveWindow() == sheet) ::SetActiveWindow(owner);
  ::DestroyWindow(sheet);
  return result_;
}

void PropSheet::Bind(HWND hwnd) {
  Attach(hwnd);
  ::SetWindowSubclass(hwnd, SheetProcedure, kSheetSubclassId, 0);
}

void PropSheet::PrepareButtons() {
  const std::pair<UINT, const char*> buttons[] = {
      {IDOK, "OK"}, {IDCANCEL, "Cancel"}, {kApplyButtonId, "&Apply"}, {IDHELP, "&Help"}};
  for (const auto& [id, text] : buttons) ::SetDlgItemTextA(hwnd(), static_cast<int>(id), text);
  // No page reports a change, so Apply stays off.
  ::EnableWindow(::GetDlgItem(hwnd(), kApplyButtonId), FALSE);
}

void PropSheet::EndDialog(int result) {
  result_ = result;
  ended_ = true;
}

// Only the current page is asked. Pages visited earlier handed over their data when the user
// switched away from them, and pages that were not shown have no window to read.
void PropSheet::OnOK() {
  PropertyPage* page = GetActivePage();
  if (page != nullptr && !page->OnKillActive()) return;
  if (page != nullptr) page->OnOK();
  EndDialog(IDOK);
}

void PropSheet::OnCancel() { EndDialog(IDCANCEL); }

void PropSheet::OnHelp() {
  if (PropertyPage* page = GetActivePage()) ::SendMessageA(page->hwnd(), kMsgCommandHelp, 0, 0);
}

bool PropSheet::PreTranslateMessage(MSG& msg) {
  // The sheet's own filter handles dialog keys and tab switching such as Ctrl+Tab, for the
  // controls on the page as well.
  return hwnd() != nullptr && PropSheet_IsDialogMessage(hwnd(), &msg) != FALSE;
}

// Returning true claims the command, so the system's own OK and Apply handling does not run and
// pages get no PSN_APPLY. Ids outside the list are left to the default.
bool PropSheet::OnCommand(UINT id, UINT, HWND) {
  switch (id) {
    case IDOK: OnOK(); return true;
    case IDCANCEL: OnCancel(); return true;
    case IDHELP:
    case kIdHelp: OnHelp(); return true;
    case kApplyButtonId: return true;
    default: return false;
  }
}

bool PropSheet::OnClose() {
  // Closing goes through the virtual OnCancel, so an override of that also decides what closing
  // does.
  OnCancel();
  return true;
}

bool PropSheet::OnCommandHelp(LPARAM context) {
  PropertyPage* page = GetActivePage();
  return page != nullptr && ::SendMessageA(page->hwnd(), kMsgCommandHelp, 0, context) != 0;
}

unsigned PropSheet::HelpControlId(HWND control) {
  if (IsSheetTabControl(control)) return kTabControlId;
  return static_cast<unsigned>(::GetDlgCtrlID(control));
}

bool PropSheet::OnMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  // The buttons are the sheet's own business: a command is not routed through the focused
  // page, which would take OK as its own commit.
  if (msg == WM_COMMAND) {
    result = 0;
    return OnCommand(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
  }
  return Window::OnMessage(msg, wparam, lparam, result);
}

LRESULT PropSheet::DefaultProc(UINT msg, WPARAM wparam, LPARAM lparam) {
  // The system made this window and it is only subclassed, so default handling is the next
  // procedure in the subclass chain and not DefWindowProc.
  return ::DefSubclassProc(hwnd(), msg, wparam, lparam);
}

LRESULT CALLBACK PropSheet::SheetProcedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam,
                                           UINT_PTR, DWORD_PTR) {
  Window* sheet = FromHandle(hwnd);
  if (sheet == nullptr) return ::DefSubclassProc(hwnd, msg, wparam, lparam);
  // WM_NCDESTROY is the last message a window gets. The subclass has to come off before the window
  // is gone, and the object is told only after the system's procedure has finished with the
  // handle.
  if (msg == WM_NCDESTROY) {
    ::RemoveWindowSubclass(hwnd, SheetProcedure, kSheetSubclassId);
    const LRESULT result = ::DefSubclassProc(hwnd, msg, wparam, lparam);
    static_cast<PropSheet*>(sheet)->WindowGone();
    return result;
  }
  bool handled = false;
  const LRESULT result = static_cast<PropSheet*>(sheet)->Dispatch(msg, wparam, lparam, handled);
  return handled ? result : ::DefSubclassProc(hwnd, msg, wparam, lparam);
}

}  // namespace win
