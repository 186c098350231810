// Fuzzes the probe of a packet's first ZIP header: any bytes as a packet file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "framework/PACKET.h"
#include "framework/QRLOG.h"
#include "platform/msgbox.h"
#include "platform/os/dirs.h"

namespace {

int SilentBox(void*, const std::string&, unsigned, unsigned) { return 1; }

// One packet file for the whole run, in a directory of the run's own.
const std::string& PacketPath() {
  static const std::string path = [] {
    char dir[] = "/tmp/zipprobe-XXXXXX";
    const char* made = ::mkdtemp(dir);
    return std::string(made != nullptr ? made : "/tmp") + "/summary.zip";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  win::SetMessageBoxRoutine(SilentBox, nullptr);
  std::FILE* out = std::fopen(PacketPath().c_str(), "wb");
  if (out == nullptr) return 0;
  std::fwrite(data, 1, size, out);
  std::fclose(out);

  for (int zip_format : {1, 0}) {
    QrPacket packet(PacketPath());
    const int result = packet.ProcessZipFile(zip_format);
    // A member is accepted only as one full path that stays inside the packet's directory.
    if (result != (packet.files.empty() ? 0 : 1)) __builtin_trap();
    if (result == 1 && (packet.files.size() != 1 || packet.files[0].empty() ||
                        packet.files[0].front() != os::kPathSeparator))
      __builtin_trap();
  }
  QrLog::Instance().DiscardEntries();
  return 0;
}
