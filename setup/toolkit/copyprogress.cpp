// The copy's gauge and billboards.
#include "setup/toolkit/copyprogress.h"

#include <commctrl.h>

#include "setup/toolkit/dialogs.h"
#include "setup/toolkit/resource_ids.h"
#include "setup/toolkit/texts.h"

namespace setup {
namespace {

// Turns a running count of copied bytes into a gauge position, a percentage and the billboard due
// at that point. Show disables the frame and puts the windows up, Advance moves them on and
// dispatches waiting messages, and the destructor destroys them and enables the frame again. No
// thread is started here, so painting during a copy relies on frequent calls to Advance.
const int kGaugeSteps = 1000;

}  // namespace

CopyProgress::~CopyProgress() {
  if (billboard_ != nullptr) ::DestroyWindow(billboard_);
  if (gauge_ != nullptr) ::DestroyWindow(gauge_);
  if (frame_ != nullptr) ::EnableWindow(frame_, TRUE);
}

void CopyProgress::Show() {
  if (frame_ != nullptr) ::EnableWindow(frame_, FALSE);
  ShowBillboardFor(0);
  gauge_ = Dialogs::CreateModeless(frame_, IDD_GAUGE);
  // A missing gauge doesn't stop the copy: StartFile and Advance skip it, and window() falls back
  // to the frame.
  if (gauge_ == nullptr) return;
  POINT place = gauge_position_;
  if (frame_ != nullptr) ::ClientToScreen(frame_, &place);
  ::SetWindowPos(gauge_, HWND_TOP, place.x, place.y, 0, 0, SWP_NOSIZE);
  ::SendDlgItemMessageA(gauge_, IDC_GAUGE_BAR, PBM_SETRANGE32, 0, kGaugeSteps);
  ::ShowWindow(gauge_, SW_SHOWNA);
  Advance(0);
}

void CopyProgress::StartFile(const std::string& name) {
  if (gauge_ == nullptr) return;
  ::SetDlgItemTextA(gauge_, IDC_GAUGE_FILE, FormatText(IDS_GAUGE_COPYING, name).c_str());
}

bool CopyProgress::Advance(std::uint64_t bytes) {
  done_ += bytes;
  // The constructor keeps total_ at 1 or more, so this can't divide by zero.
  const double share = static_cast<double>(done_) / static_cast<double>(total_);
  ShowBillboardFor(share);
  if (gauge_ != nullptr) {
    ::SendDlgItemMessageA(gauge_, IDC_GAUGE_BAR, PBM_SETPOS,
                          static_cast<WPARAM>(share * kGaugeSteps), 0);
    const std::string percent = std::to_string(static_cast<int>(share * 100)) + "%";
    ::SetDlgItemTextA(gauge_, IDC_GAUGE_PERCENT, percent.c_str());
  }
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return true;
}

// Each billboard takes its share of the copy by its ticks.
void CopyProgress::ShowBillboardFor(double share) {
  int all_ticks = 0;
  for (const auto& billboard : billboards_) all_ticks += billboard.ticks;
  if (all_ticks <= 0) return;
  std::size_t index = 0;
  // `ticks` is where the billboard at `index` ends. With ticks of 1 and 3, a share of 0.25 gives 1
  // >= 1 and moves on to the second; the last one stays to the end.
  for (int ticks = billboards_[0].ticks;
       index + 1 < billboards_.size() && share * all_ticks >= ticks;
       ticks += billboards_[++index].ticks) {
  }
  if (index == billboard_index_) return;
  if (billboard_ != nullptr) ::DestroyWindow(billboard_);
  billboard_ = Dialogs::CreateModeless(frame_, billboards_[index].dialog_id);
  billboard_index_ = index;
  if (billboard_ != nullptr) ::ShowWindow(billboard_, SW_SHOWNA);
}

}  // namespace setup
