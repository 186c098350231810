// Document templates: making a document with its frame and view, and opening a path in it.
#include "platform/ui/doctemplate.h"

#include <algorithm>

#include "platform/strings.h"
#include "platform/ui/app.h"
#include "platform/ui/document.h"
#include "platform/ui/mdichild.h"
#include "platform/ui/mdiframe.h"

namespace win {

WIN_DEFINE_CLASS(DocTemplate, CObject)

DocTemplate::DocTemplate(UINT resource_id, DocumentFactory make_document, FrameFactory make_frame,
                         ViewFactory make_view)
    : resource_id_(resource_id),
      make_document_(std::move(make_document)),
      make_frame_(std::move(make_frame)),
      make_view_(std::move(make_view)),
      doc_string_(LoadStringResource(resource_id)) {
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  menu_ = ::LoadMenuA(instance, MAKEINTRESOURCEA(resource_id));
  icon_ = ::LoadIconA(instance, MAKEINTRESOURCEA(resource_id));
}

DocTemplate::~DocTemplate() {
  while (!documents_.empty()) documents_.back()->OnCloseDocument();
  if (menu_ != nullptr) ::DestroyMenu(menu_);
}

std::string DocTemplate::GetDocString(Field field) const {
  std::size_t start = 0;
  for (int i = 0; i < field; ++i) {
    start = doc_string_.find('\n', start);
    if (start == std::string::npos) return "";
    ++start;
  }
  const std::size_t end = doc_string_.find('\n', start);
  return doc_string_.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void DocTemplate::AddDocument(Document* document) {
  documents_.push_back(document);
  document->set_doc_template(this);
}

void DocTemplate::RemoveDocument(Document* document) {
  documents_.erase(std::remove(documents_.begin(), documents_.end(), document), documents_.end());
  document->set_doc_template(nullptr);
}

std::string DocTemplate::NextUntitledName() {
  std::string name = GetDocString(kDocName);
  if (name.empty()) name = "Untitled";
  return name + std::to_string(++untitled_count_);
}

MdiChildFrame* DocTemplate::CreateNewFrame(Document* document) {
  App* app = App::Current();
  auto* main_frame = app != nullptr ? dynamic_cast<MdiFrame*>(app->main_window()) : nullptr;
  if (main_frame == nullptr) return nullptr;
  MdiChildFrame* frame = make_frame_();
  if (!frame->CreateChild(*main_frame, *this, document->title())) {
    delete frame;
    return nullptr;
  }
  RECT client;
  ::GetClientRect(frame->hwnd(), &client);
  if (!frame->OnCreateClient(client.bottom, *document, make_view_)) {
    frame->MdiDestroy();
    return nullptr;
  }
  frame->OnSize(SIZE_RESTORED, client.right, client.bottom);
  return frame;
}

Document* DocTemplate::OpenDocumentFile(const std::string& path, bool make_visible) {
  Document* document = make_document_();
  AddDocument(document);
  MdiChildFrame* frame = CreateNewFrame(document);
  if (frame == nullptr) {
    delete document;
    return nullptr;
  }
  // Only a document without a file is numbered; an opened one takes its file's name.
  if (path.empty()) document->SetTitle(NextUntitledName());
  const bool opened = path.empty() ? document->OnNewDocument() : document->OnOpenDocument(path);
  if (!opened) {
    // The failed document goes with its window.
    document->OnCloseDocument();
    return nullptr;
  }
  if (!path.empty()) document->SetPathName(path);
  for (View* view : document->views()) view->OnInitialUpdate();
  if (make_visible) {
    ::ShowWindow(frame->hwnd(), SW_SHOW);
    frame->MdiActivate();
    // The frame's own view takes the keys: each pane made took the focus in turn, and the
    // last one made is not the one a user starts in.
    if (View* view = frame->view(); view != nullptr && view->AsWindow()->hwnd() != nullptr)
      ::SetFocus(view->AsWindow()->hwnd());
  }
  return document;
}

}  // namespace win
