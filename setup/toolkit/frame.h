// The setup frame: a window over the whole screen with a shaded background, the title the
// installer gives it, and the setup picture.
#pragma once

#include <windows.h>

namespace setup {

class Frame {
 public:
  Frame() = default;
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  ~Frame() { Destroy(); }

  bool Create(HINSTANCE instance);
  void Destroy();
  // Shows bitmap `id` of the setup program's resources in the lower right corner.
  bool SetPicture(int id);

  HWND hwnd() const { return hwnd_; }
  HINSTANCE instance() const { return instance_; }

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  void Paint(HDC dc) const;
  void PaintTitle(HDC dc, const RECT& client) const;
  void PaintPicture(HDC dc, const RECT& client) const;

  HWND hwnd_ = nullptr;
  HINSTANCE instance_ = nullptr;
  HBITMAP picture_ = nullptr;
};

}  // namespace setup
