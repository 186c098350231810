// Document templates: the document, frame and view classes of one kind of document, with its
// resources (menu, icon, template string).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/object.h"

namespace win {

class Document;
class MdiChildFrame;
class View;

class DocTemplate : public CObject {
  WIN_DECLARE_CLASS(DocTemplate);

 public:
  // The template string's fields, in their order, separated by line breaks.
  enum Field { kWindowTitle, kDocName, kFileNewName, kFilterName, kFilterExt };

  using DocumentFactory = std::function<Document*()>;
  using FrameFactory = std::function<MdiChildFrame*()>;
  using ViewFactory = std::function<View*(MdiChildFrame& frame)>;

  DocTemplate(UINT resource_id, DocumentFactory make_document, FrameFactory make_frame,
              ViewFactory make_view);
  ~DocTemplate() override;

  UINT resource_id() const { return resource_id_; }
  HMENU menu() const { return menu_; }
  HICON icon() const { return icon_; }
  std::string GetDocString(Field field) const;

  const std::vector<Document*>& documents() const { return documents_; }
  void AddDocument(Document* document);
  void RemoveDocument(Document* document);

  // Opens `path` in a new document and window (no path: a new, empty document). A failed
  // open discards both; nullptr then.
  Document* OpenDocumentFile(const std::string& path, bool make_visible = true);
  // A new frame with its view for `document`; nullptr when the window could not be made.
  MdiChildFrame* CreateNewFrame(Document* document);

 private:
  std::string NextUntitledName();

  UINT resource_id_;
  DocumentFactory make_document_;
  FrameFactory make_frame_;
  ViewFactory make_view_;
  HMENU menu_ = nullptr;
  HICON icon_ = nullptr;
  std::string doc_string_;
  int untitled_count_ = 0;
  std::vector<Document*> documents_;
};

}  // namespace win
