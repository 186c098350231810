// The display's dots per inch, as the system reports them at the program's start, and the
// program's sizes (given at 96 dpi) at that setting. Every size the program sets in pixels
// comes through here; dialog units and fonts follow the setting by themselves.
#pragma once

#include "platform/scaling.h"

namespace win {

// The system's dots per inch: read once, at the first call (the setting of the program's start,
// which a system-aware program keeps until it ends).
int SystemDpi();
// `pixels` at 96 dpi, at the system's dpi.
int Scaled(int pixels);
// The height of a font of `points` at the system's dpi, as a font's lfHeight gives it (the
// characters' height, without the room above them: negative).
int FontHeight(int points);

}  // namespace win
