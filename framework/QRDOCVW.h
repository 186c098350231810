// The tracked bases of the program's documents and form views.
#pragma once

#include <string>
#include <string_view>

#include "framework/QRLOG.h"
#include "platform/ui/document.h"
#include "platform/ui/formview.h"

class QrDocument : public win::Document, public virtual QrTrackedObject {
  WIN_DECLARE_CLASS(QrDocument);

 public:
  QrDocument();
};

class QrFormView : public win::FormView, public virtual QrTrackedObject {
  WIN_DECLARE_CLASS(QrFormView);

 public:
  explicit QrFormView(UINT template_id);
};

// A list box spoken to by calling its window procedure. Filling a pane of tens of thousands
// of lines takes a few messages a line, and SendMessage dispatches each one (about a
// microsecond under Wine); a call only runs the procedure.
class QrListBox {
 public:
  explicit QrListBox(HWND listbox);

  // A message that carries no text. The procedure of a Unicode list box (the system's is one)
  // is called directly, as its own character set needs nothing translated.
  LRESULT Send(UINT message, WPARAM wparam, LPARAM lparam) const;
  // A message that carries ANSI text, which CallWindowProc translates for the procedure.
  LRESULT SendText(UINT message, WPARAM wparam, const char* text) const;
  // A message that carries UTF-16 text, which a Unicode list box takes as it is.
  LRESULT SendWideText(UINT message, WPARAM wparam, const wchar_t* text) const;
  HWND hwnd() const { return listbox_; }

 private:
  HWND listbox_;
  WNDPROC ansi_procedure_;
  WNDPROC unicode_procedure_;  // null unless the list box is a Unicode window
};

// How adding a line to a view's list box went. A failure has been reported, naming `name`.
enum class QrListAdd { kAdded, kFailed, kOutOfSpace };

// Adds `line` to `listbox`; `index` is the new line's index when added.
QrListAdd QrAddListLine(const QrListBox& listbox, const std::string& line, std::string_view name,
                        LRESULT& index);
QrListAdd QrAddListLine(HWND listbox, const std::string& line, std::string_view name,
                        LRESULT& index);
// The same for a line in UTF-16, with every script kept.
QrListAdd QrAddListLine(const QrListBox& listbox, const std::u16string& line, std::string_view name,
                        LRESULT& index);
