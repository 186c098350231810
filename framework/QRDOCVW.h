// The tracked bases of the program's documents and form views.
#pragma once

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
