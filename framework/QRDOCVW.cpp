// The tracked bases of documents and form views.
#include "framework/QRDOCVW.h"

#include "framework/ASSERT.h"
#include "platform/os/error.h"
#include "platform/ui/widetext.h"
#include "resources/messages.h"

using win::Document;
using win::FormView;

// Gives documents and form views their log tracking, and adds lines to a list box by calling its
// window procedure. QrListBox looks the procedure up on construction, the QrAddListLine overloads
// send LB_ADDSTRING through it as ANSI or UTF-16, and AddResult turns the answer into a QrListAdd
// and reports a failure.
WIN_DEFINE_CLASS(QrDocument, Document)
WIN_DEFINE_CLASS(QrFormView, FormView)

QrDocument::QrDocument() : QrTrackedObject(WIN_RUNTIME_CLASS(QrDocument)) {}

QrFormView::QrFormView(UINT template_id)
    : QrTrackedObject(WIN_RUNTIME_CLASS(QrFormView)), win::FormView(template_id) {}

// For a window of the other character set, GetWindowLongPtr may return a handle that only
// CallWindowProc understands. The pointer for direct calls is therefore read with the W function,
// and only from a Unicode window.
QrListBox::QrListBox(HWND listbox)
    : listbox_(listbox),
      ansi_procedure_(reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(listbox, GWLP_WNDPROC))),
      unicode_procedure_(::IsWindowUnicode(listbox)
                             ? reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(listbox, GWLP_WNDPROC))
                             : nullptr) {}

LRESULT QrListBox::Send(UINT message, WPARAM wparam, LPARAM lparam) const {
  if (unicode_procedure_ != nullptr) return unicode_procedure_(listbox_, message, wparam, lparam);
  return ::CallWindowProcA(ansi_procedure_, listbox_, message, wparam, lparam);
}

LRESULT QrListBox::SendText(UINT message, WPARAM wparam, const char* text) const {
  return ::CallWindowProcA(ansi_procedure_, listbox_, message, wparam,
                           reinterpret_cast<LPARAM>(text));
}

LRESULT QrListBox::SendWideText(UINT message, WPARAM wparam, const wchar_t* text) const {
  const LPARAM lparam = reinterpret_cast<LPARAM>(text);
  if (unicode_procedure_ != nullptr) return unicode_procedure_(listbox_, message, wparam, lparam);
  // An ANSI list box needs the text translated, so the procedure is fetched with the W function
  // and called through CallWindowProcW.
  return ::CallWindowProcW(reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(listbox_, GWLP_WNDPROC)),
                           listbox_, message, wparam, lparam);
}

namespace {

// What the answer to LB_ADDSTRING says, a failure reported naming `name`.
QrListAdd AddResult(LRESULT index, std::string_view name) {
  if (index == LB_ERR) {
    QrReportError(os::LastError(), MSG_CANNOT_ADD_STRING, std::string(name));
    return QrListAdd::kFailed;
  }
  if (index == LB_ERRSPACE) {
    QrReportError(os::LastError(), MSG_LISTBOX_OUT_OF_SPACE, std::string(name));
    return QrListAdd::kOutOfSpace;
  }
  // Both error codes are negative; other answers are the line's index, counted from 0.
  return QrListAdd::kAdded;
}

}  // namespace

// On failure `index` holds LB_ERR or LB_ERRSPACE, so check the result before using it. The text
// ends at the first null character in `line`.
QrListAdd QrAddListLine(const QrListBox& listbox, const std::string& line, std::string_view name,
                        LRESULT& index) {
  index = listbox.SendText(LB_ADDSTRING, 0, line.c_str());
  return AddResult(index, name);
}

QrListAdd QrAddListLine(const QrListBox& listbox, const std::u16string& line, std::string_view name,
                        LRESULT& index) {
  index = listbox.SendWideText(LB_ADDSTRING, 0, win::WideChars(line));
  return AddResult(index, name);
}

// Looks up the window procedure again on each call; to add many lines, make one QrListBox and pass
// that.
QrListAdd QrAddListLine(HWND listbox, const std::string& line, std::string_view name,
                        LRESULT& index) {
  return QrAddListLine(QrListBox(listbox), line, name, index);
}
