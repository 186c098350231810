// The tracked bases of documents and form views.
#include "framework/QRDOCVW.h"

using win::Document;
using win::FormView;

WIN_DEFINE_CLASS(QrDocument, Document)
WIN_DEFINE_CLASS(QrFormView, FormView)

QrDocument::QrDocument() : QrTrackedObject(WIN_RUNTIME_CLASS(QrDocument)) {}

QrFormView::QrFormView(UINT template_id)
    : QrTrackedObject(WIN_RUNTIME_CLASS(QrFormView)), win::FormView(template_id) {}
