// Documents: their views, path and title, the save question, and Save, Save As and Close.
#include "platform/ui/document.h"

#include <algorithm>

#include "platform/msgbox.h"
#include "platform/os/dirs.h"
#include "platform/strings.h"
#include "platform/ui/app.h"
#include "platform/ui/busy.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/mdichild.h"
#include "platform/ui/mdiframe.h"
#include "resources/messages.h"

namespace win {

// Keeps a document's views, path, title and changed flag in step with the frames that show it, and
// carries out saving and closing. A Save command runs from DoFileSave into DoSave, which settles
// the path, calls the overridable OnSaveDocument and then takes over the path through SetPathName
// and SetTitle. SaveModified can enter the same route before a close. Views and documents point at
// each other, so AddView and RemoveView change both sides. OnCloseDocument asks no question itself
// and ends by deleting the document.
WIN_DEFINE_CLASS(Document, CObject)

namespace {

std::string Substituted(std::string text, const std::string& value) {
  const std::size_t at = text.find("%1");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// A directory counts too: a true answer makes DoFileSave ask for another path.
bool IsReadOnlyOrMissing(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) ||
         (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::string DisplayNameOf(const std::string& path) {
  // The colon covers drive-relative paths: "C:a.txt" gives "a.txt", as "C:\docs\a.txt" does. A
  // path that ends in a separator gives an empty name.
  const std::size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Document::~Document() {
  // The template holds plain pointers, and its destructor closes documents until its list is
  // empty, so each one must take itself off.
  if (template_ != nullptr) template_->RemoveDocument(this);
}

void Document::SetTitle(const std::string& title) {
  title_ = title;
  for (View* view : views_) {
    Window* frame = view->GetParentFrame();
    if (frame != nullptr && frame->hwnd() != nullptr)
      ::SetWindowTextA(frame->hwnd(), title.c_str());
  }
  App* app = App::Current();
  if (auto* main = app != nullptr ? dynamic_cast<MdiFrame*>(app->main_window()) : nullptr)
    main->UpdateTitle();
}

void Document::AddView(View* view) {
  views_.push_back(view);
  view->set_document(this);
}

void Document::RemoveView(View* view) {
  views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
  // With the pointer cleared, the view's destructor does not call back into the document.
  view->set_document(nullptr);
}

void Document::UpdateAllViews(View* sender, LPARAM hint) {
  for (View* view : views_)
    if (view != sender) view->OnUpdate(sender, hint);
}

void Document::SetPathName(const std::string& path, bool add_to_recent) {
  std::string full_path;
  // When the full path cannot be had, the path is kept as given.
  path_name_ = os::GetFullPath(path, full_path) ? full_path : path;
  SetTitle(DisplayNameOf(path_name_));
  if (add_to_recent && App::Current() != nullptr) App::Current()->AddToRecentFileList(path_name_);
}

bool Document::OnNewDocument() {
  path_name_.clear();
  modified_ = false;
  return true;
}

bool Document::OnOpenDocument(const std::string&) {
  modified_ = false;
  return true;
}

bool Document::OnSaveDocument(const std::string&) {
  modified_ = false;
  return true;
}

void Document::OnCloseDocument() {
  BusyOperation busy;
  // Each frame's going removes its view from the list.
  while (!views_.empty()) {
    View* view = views_.back();
    Window* frame = view->GetParentFrame();
    // The frame is looked up first, then the view is detached before its window goes. This also
    // shortens the list on every pass, so the loop ends even for a view without a frame.
    RemoveView(view);
    if (auto* child = dynamic_cast<MdiChildFrame*>(frame))
      child->MdiDestroy();
    else if (frame != nullptr)
      frame->DestroyWindow();
  }
  // The document must come from new, and a caller may not touch it after this call.
  delete this;
}

bool Document::SaveModified() {
  if (!modified_) return true;
  BusyOperation busy;
  std::string name = path_name_.empty() ? title_ : DisplayNameOf(path_name_);
  const std::string question = Substituted(LoadStringResource(MSG_SAVE_CHANGES), name);
  switch (ShowMessageBox(question, kBoxYesNoCancel, MSG_SAVE_CHANGES)) {
    case kAnswerCancel: return false;
    case kAnswerYes: return DoFileSave();
    // No lets the caller go on but leaves the changed flag set.
    default: return true;
  }
}

bool Document::HasOtherFrame(const Window* frame) const {
  for (View* view : views_)
    if (view->GetParentFrame() != frame) return true;
  return false;
}

bool Document::CanCloseFrame(Window* frame) {
  // Only the last window of the document puts the question.
  return HasOtherFrame(frame) || SaveModified();
}

bool Document::DoSave(const std::string& path, bool replace) {
  BusyOperation busy;
  std::string save_path = path;
  if (save_path.empty()) {
    // The filter's size is passed because a string built from the pointer alone would stop at the
    // first null character.
    FileDialogRequest request{false, "Save As",
                              std::string(kAllFilesFilter, sizeof kAllFilesFilter),
                              path_name_.empty() ? title_ : path_name_};
    App* app = App::Current();
    HWND owner =
        app != nullptr && app->main_window() != nullptr ? app->main_window()->hwnd() : nullptr;
    if (!DoPromptFileName(owner, request)) return false;
    save_path = request.path;
  }
  // The path and title change only after a successful save, so a failed one leaves the document
  // under its old name.
  if (!OnSaveDocument(save_path)) return false;
  if (replace) SetPathName(save_path);
  return true;
}

bool Document::DoFileSave() {
  // The empty path makes DoSave open the dialog, which starts from the current path or, without
  // one, the title.
  if (path_name_.empty() || IsReadOnlyOrMissing(path_name_)) return DoSave("");
  return DoSave(path_name_);
}

bool Document::OnCommand(UINT id, UINT) {
  switch (id) {
    case kIdFileSave: DoFileSave(); return true;
    case kIdFileSaveAs: DoSave(""); return true;
    case kIdFileClose:
      // True means the command was handled, even when the user cancelled. After the close only a
      // constant is returned, as the object is gone.
      if (SaveModified()) OnCloseDocument();
      return true;
    default: return false;
  }
}

View::~View() {
  if (document_ != nullptr) document_->RemoveView(this);
}

void View::OnInitialUpdate() { OnUpdate(nullptr, 0); }

void View::OnUpdate(View*, LPARAM) {}

}  // namespace win
