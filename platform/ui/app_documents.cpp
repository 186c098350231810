// The application's documents: templates, opening paths, the recent-file list, and the
// questions about changed documents when the program ends.
#include "platform/os/dirs.h"
#include "platform/ui/app.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/document.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/mdichild.h"
#include "platform/ui/recentfiles.h"

namespace win {

namespace {

// Paths compare without regard to letter case, as the system's file names do.
bool SamePath(const std::string& a, const std::string& b) {
  // Lengths are compared first, so paths of different length never reach the call. CompareStringA
  // returns 0 on failure, which counts as different here.
  return a.size() == b.size() && ::CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, a.data(),
                                                  static_cast<int>(a.size()), b.data(),
                                                  static_cast<int>(b.size())) == CSTR_EQUAL;
}

// Brings forward the frame of the first view only. A document without views, or whose frame is not
// an MdiChildFrame, is left as it is.
void ActivateDocumentWindow(Document& document) {
  if (document.views().empty()) return;
  Window* frame = document.views().front()->GetParentFrame();
  if (auto* child = dynamic_cast<MdiChildFrame*>(frame)) child->MdiActivate();
}

}  // namespace

// The list takes ownership: DeleteDocTemplates deletes each entry, so a template must come from
// new and be added once. Order matters, as the first template serves OnFileNew and newly opened
// paths.
void App::AddDocTemplate(DocTemplate* doc_template) { templates_.push_back(doc_template); }

void App::DeleteDocTemplates() {
  for (DocTemplate* doc_template : templates_) delete doc_template;
  templates_.clear();
}

Document* App::OpenDocumentFile(const std::string& path) {
  if (templates_.empty()) return nullptr;
  std::string full_path;
  // The full path lets a relative and an absolute spelling of one file match below. If it cannot
  // be resolved, the path is used as given.
  if (!os::GetFullPath(path, full_path)) full_path = path;
  // Every template's documents are searched before anything is opened, so a file that is already
  // open is activated instead of being loaded a second time.
  for (DocTemplate* doc_template : templates_) {
    for (Document* document : doc_template->documents()) {
      if (!SamePath(document->path_name(), full_path)) continue;
      ActivateDocumentWindow(*document);
      return document;
    }
  }
  return templates_.front()->OpenDocumentFile(full_path);
}

// Stops at the first document whose SaveModified returns false. Documents asked before it keep
// whatever their answers did, and later ones are not asked.
bool App::SaveAllModified() {
  for (DocTemplate* doc_template : templates_) {
    // A save may close nothing, but the list is copied so that no answer changes it under us.
    const std::vector<Document*> documents = doc_template->documents();
    for (Document* document : documents)
      if (!document->SaveModified()) return false;
  }
  return true;
}

// The inner loop ends only because OnCloseDocument takes the document off its template's list. It
// looks up the last entry afresh each time, so no iterator outlives a removal.
void App::CloseAllDocuments() {
  for (DocTemplate* doc_template : templates_) {
    while (!doc_template->documents().empty()) doc_template->documents().back()->OnCloseDocument();
  }
}

void App::OnFileOpen() {
  // The filter is built with its size, as the zeros between its parts would otherwise cut the
  // string short.
  FileDialogRequest request{true, "Open", std::string(kAllFilesFilter, sizeof kAllFilesFilter), ""};
  HWND owner = main_window_ != nullptr ? main_window_->hwnd() : nullptr;
  if (!DoPromptFileName(owner, request)) return;
  OpenDocumentFile(request.path);
}

void App::OnFileNew() {
  if (!templates_.empty()) templates_.front()->OpenDocumentFile("");
}

void App::LoadStdProfileSettings(int entries) {
  // Until this has run, recent_files_ is null and the other recent-file functions do nothing.
  recent_files_ = std::make_unique<RecentFileList>("Recent File List", entries);
  recent_files_->Load();
}

void App::AddToRecentFileList(const std::string& path) {
  if (recent_files_ != nullptr) recent_files_->Add(path);
}

void App::SaveStdProfileSettings() {
  if (recent_files_ != nullptr) recent_files_->Save();
}

void App::OnOpenRecentFile(UINT id) {
  if (recent_files_ == nullptr) return;
  // The third entry's id is kIdFileMruFirst + 2 and gives index 2. The check below rejects ids
  // whose slot holds no path.
  const std::size_t index = id - kIdFileMruFirst;
  if (index >= recent_files_->paths().size()) return;
  // A copy, so that the text stays valid even if opening the document changes the list.
  const std::string path = recent_files_->paths()[index];
  // A path that no longer opens leaves the list, as it would only fail again.
  if (OpenDocumentFile(path) == nullptr) recent_files_->Remove(index);
}

// True means the id belongs here, even when nothing came of it, as with a cancelled dialog or an
// empty recent-file slot.
bool App::OnDocumentCommand(UINT id, UINT) {
  if (id >= kIdFileMruFirst && id <= kIdFileMruLast) {
    OnOpenRecentFile(id);
    return true;
  }
  switch (id) {
    case kIdFileNew: OnFileNew(); return true;
    case kIdFileOpen: OnFileOpen(); return true;
    case kIdAppExit:
      // Posted, so the close is handled from the message loop after this command has returned.
      if (main_window_ != nullptr) ::PostMessageA(main_window_->hwnd(), WM_CLOSE, 0, 0);
      return true;
    default: return false;
  }
}

}  // namespace win
