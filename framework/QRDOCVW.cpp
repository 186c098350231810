// The tracked bases of documents and form views.
#include "framework/QRDOCVW.h"

#include "framework/ASSERT.h"
#include "platform/os/error.h"
#include "resources/messages.h"

using win::Document;
using win::FormView;

WIN_DEFINE_CLASS(QrDocument, Document)
WIN_DEFINE_CLASS(QrFormView, FormView)

QrDocument::QrDocument() : QrTrackedObject(WIN_RUNTIME_CLASS(QrDocument)) {}

QrFormView::QrFormView(UINT template_id)
    : QrTrackedObject(WIN_RUNTIME_CLASS(QrFormView)), win::FormView(template_id) {}

QrListAdd QrAddListLine(HWND listbox, const std::string& line, const std::string& name,
                        LRESULT& index) {
  index = ::SendMessageA(listbox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  if (index == LB_ERR) {
    QrReportError(os::LastError(), MSG_CANNOT_ADD_STRING, name);
    return QrListAdd::kFailed;
  }
  if (index == LB_ERRSPACE) {
    QrReportError(os::LastError(), MSG_LISTBOX_OUT_OF_SPACE, name);
    return QrListAdd::kOutOfSpace;
  }
  return QrListAdd::kAdded;
}
