// The tracked bases of the program's documents and form views.
#pragma once

#include <string>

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

// How adding a line to a view's list box went. A failure has been reported, naming `name`.
enum class QrListAdd { kAdded, kFailed, kOutOfSpace };

// Adds `line` to `listbox`; `index` is the new line's index when added.
QrListAdd QrAddListLine(HWND listbox, const std::string& line, const std::string& name,
                        LRESULT& index);
