// Control bars: the toolbar and the status bar, each a common control docked on one side of
// its frame, shown or hidden, with their state kept in the settings.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace win {

class MdiFrame;

enum class DockSide { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };

class ControlBar {
 public:
  ControlBar() = default;
  ControlBar(const ControlBar&) = delete;
  ControlBar& operator=(const ControlBar&) = delete;
  virtual ~ControlBar() = default;

  HWND hwnd() const { return hwnd_; }
  UINT id() const { return id_; }
  DockSide side() const { return side_; }
  bool visible() const { return hwnd_ != nullptr && ::IsWindowVisible(hwnd_); }
  void Show(bool show);
  // Moves the bar to `side` of its frame (a bar that cannot dock there stays).
  void Dock(DockSide side);
  bool can_dock() const { return can_dock_; }
  void EnableDocking(bool enable) { can_dock_ = enable; }
  // Places the bar inside `space` (the frame's client area left so far) and takes its room.
  virtual void Layout(RECT& space);

 protected:
  HWND hwnd_ = nullptr;
  UINT id_ = 0;
  DockSide side_ = DockSide::kTop;
  bool can_dock_ = false;
};

// The toolbar: buttons from one bitmap, tooltips and fly-by prompts from the commands'
// strings; dragged by its empty part to an edge of the frame, it docks there.
class ToolBar : public ControlBar {
 public:
  ~ToolBar() override;

  bool Create(MdiFrame& frame, UINT id);
  // Images from bitmap `bitmap_id`, `count` of them side by side, `width` by `height` each: a
  // 32-bit bitmap whose alpha channel lets the button face show through.
  bool LoadBitmap(UINT bitmap_id, int count, int width, int height);
  // The buttons in order; 0 stands for a separator.
  bool SetButtons(const std::vector<UINT>& commands);
  void EnableButton(UINT command, bool enable);
  bool IsButtonEnabled(UINT command) const;

 private:
  static LRESULT CALLBACK SubclassProcedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam,
                                            UINT_PTR id, DWORD_PTR data);
  DockSide SideNearest(POINT screen_point) const;

  void DestroyImages();
  void SetButtonSize();

  MdiFrame* frame_ = nullptr;
  HIMAGELIST images_ = nullptr;
  SIZE picture_size_ = {16, 16};
  bool dragging_ = false;
};

// The status bar: one message pane.
class StatusBar : public ControlBar {
 public:
  bool Create(MdiFrame& frame, UINT id);
  void SetText(const std::string& text);
  std::string text() const;
  void Layout(RECT& space) override;
};

// The bars' state (side, visibility) under "<section>-Summary" and "<section>-Bar<n>".
void SaveBarState(const MdiFrame& frame, const std::string& section);
void LoadBarState(MdiFrame& frame, const std::string& section);

}  // namespace win
