// The system's clock on POSIX.
#include <ctime>

#include "platform/os/clock.h"

namespace os {

Seconds SystemNow() { return static_cast<Seconds>(std::time(nullptr)); }

}  // namespace os
