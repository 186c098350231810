// Fuzzes the probe of a packet's first ZIP header: any bytes as a packet's start, in memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/PACKET.h"
#include "framework/QRLOG.h"
#include "platform/msgbox.h"
#include "platform/os/dirs.h"

namespace {

int SilentBox(void*, const std::string&, unsigned, unsigned) { return 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  win::SetMessageBoxRoutine(SilentBox, nullptr);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (int zip_format : {1, 0}) {
    QrPacket packet("summary.zip");
    const int result = packet.ProcessZipBytes(bytes, zip_format);
    // A member is accepted only as one full path that stays inside the packet's directory.
    if (result != (packet.files.empty() ? 0 : 1)) __builtin_trap();
    if (result == 1 && (packet.files.size() != 1 || packet.files[0].empty() ||
                        packet.files[0].front() != os::kPathSeparator))
      __builtin_trap();
  }
  QrLog::Instance().DiscardEntries();
  return 0;
}
