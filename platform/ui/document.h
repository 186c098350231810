// Documents: a path, a title, a changed flag and the views that show them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/object.h"

namespace win {

class DocTemplate;
class View;
class Window;

// Command ids of the document and file commands.
enum : UINT {
  kIdFileNew = 57600,
  kIdFileOpen = 57601,
  kIdFileClose = 57602,
  kIdFileSave = 57603,
  kIdFileSaveAs = 57604,
  kIdFileMruFirst = 57616,
  kIdFileMruLast = 57631,
  kIdAppExit = 57665,
};

class Document : public CObject {
  WIN_DECLARE_CLASS(Document);

 public:
  Document() = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  ~Document() override;

  const std::string& path_name() const { return path_name_; }
  const std::string& title() const { return title_; }
  // Sets the title and shows it in the captions of the document's frames.
  virtual void SetTitle(const std::string& title);
  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified = true) { modified_ = modified; }

  DocTemplate* doc_template() const { return template_; }
  void set_doc_template(DocTemplate* doc_template) { template_ = doc_template; }
  const std::vector<View*>& views() const { return views_; }
  void AddView(View* view);
  void RemoveView(View* view);
  // Tells every view but `sender` that the document changed.
  void UpdateAllViews(View* sender, LPARAM hint = 0);

  // Stores the path, takes the file's display name as the title and, when asked, puts the
  // path on the recent-file list.
  virtual void SetPathName(const std::string& path, bool add_to_recent = true);
  virtual bool OnNewDocument();
  virtual bool OnOpenDocument(const std::string& path);
  virtual bool OnSaveDocument(const std::string& path);
  // Destroys the document's frames and then the document itself.
  virtual void OnCloseDocument();
  // Asks "Save changes to %1?" for a changed document: Yes saves, No goes on without,
  // Cancel (or a failed save) answers false.
  virtual bool SaveModified();
  // Whether a view of the document is in a frame other than `frame`.
  bool HasOtherFrame(const Window* frame) const;
  // Whether closing `frame` may go on: the last frame of a document asks SaveModified.
  virtual bool CanCloseFrame(Window* frame);

  // Saves under `path`, or under a path the save dialog gives when `path` is empty; with
  // `replace` the saved path becomes the document's. False when not saved.
  virtual bool DoSave(const std::string& path, bool replace = true);
  // Save: the document's path, unless its file is missing or read-only (then as Save As).
  bool DoFileSave();

  // The document's commands: Save, Save As and Close.
  virtual bool OnCommand(UINT id, UINT code);

 private:
  std::string path_name_;
  std::string title_;
  bool modified_ = false;
  DocTemplate* template_ = nullptr;
  std::vector<View*> views_;
};

// A view: a window that shows a document inside a frame.
class View {
 public:
  View() = default;
  View(const View&) = delete;
  View& operator=(const View&) = delete;
  virtual ~View();

  Document* GetDocument() const { return document_; }
  void set_document(Document* document) { document_ = document; }
  // The frame window around the view.
  virtual Window* GetParentFrame() const = 0;
  virtual Window* AsWindow() = 0;

  virtual void OnInitialUpdate();
  virtual void OnUpdate(View* sender, LPARAM hint);

 private:
  Document* document_ = nullptr;
};

// The display name of a path: its file-name part.
std::string DisplayNameOf(const std::string& path);

}  // namespace win
