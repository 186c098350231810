// The bars' saved state: for each bar its id, side and visibility, under "<section>-Bar<n>",
// and their number under "<section>-Summary".
#include "platform/os/settings.h"
#include "platform/ui/controlbar.h"
#include "platform/ui/mdiframe.h"

namespace win {

namespace {

// Saving and loading both build the name here, so they agree: "Main" and 2 give "Main-Bar2".
std::string BarSection(const std::string& section, int number) {
  return section + "-Bar" + std::to_string(number);
}

}  // namespace

void SaveBarState(const MdiFrame& frame, const std::string& section) {
  int number = 0;
  for (ControlBar* bar : frame.control_bars()) {
    // Skipped before the number advances, so sections have no gaps: of three bars, the second
    // without a window, the others become 0 and 1.
    if (bar->hwnd() == nullptr) continue;
    const std::string bar_section = BarSection(section, number++);
    os::WriteSettingInt(bar_section, "BarID", static_cast<std::int32_t>(bar->id()));
    os::WriteSettingInt(bar_section, "Visible", bar->visible() ? 1 : 0);
    os::WriteSettingInt(bar_section, "Side", static_cast<std::int32_t>(bar->side()));
  }
  // The count bounds the loading loop, so sections left by an earlier, longer save are not read.
  os::WriteSettingInt(section + "-Summary", "Bars", number);
}

void LoadBarState(MdiFrame& frame, const std::string& section) {
  std::int32_t count = 0;
  if (!os::ReadSettingInt(section + "-Summary", "Bars", count)) return;
  for (int number = 0; number < count; ++number) {
    const std::string bar_section = BarSection(section, number);
    std::int32_t id = 0, visible = 1, side = 0;
    if (!os::ReadSettingInt(bar_section, "BarID", id)) continue;
    // Bars are matched by id, not by position, so their order in the frame may change between
    // runs.
    ControlBar* bar = frame.FindBar(static_cast<UINT>(id));
    if (bar == nullptr) continue;
    // A side outside the DockSide values, such as 7, is ignored. Dock also ignores bars without
    // docking enabled, so EnableDocking must come before loading.
    if (os::ReadSettingInt(bar_section, "Side", side) && side >= 0 && side <= 3)
      bar->Dock(static_cast<DockSide>(side));
    if (os::ReadSettingInt(bar_section, "Visible", visible)) bar->Show(visible != 0);
  }
  // Dock only records the side; this one layout moves the bars.
  frame.RecalcLayout();
}

}  // namespace win
