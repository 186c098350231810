// Packets: running the external unpack and pack commands, and probing a packet's first ZIP header.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/QRLOG.h"
#include "platform/object.h"

// One packet file, for one Unpack or one Pack.
class QrPacket : public CObject, public virtual QrTrackedObject {
  WIN_DECLARE_CLASS(QrPacket);

 public:
  explicit QrPacket(const std::string& packet_name);
  ~QrPacket() override;

  // Extracts the packet into its own directory; the paths it is expected to produce, the
  // summary file first. Empty when it failed (the reason has been reported).
  std::vector<std::string>& Unpack(bool wait);
  // Builds the packet anew from `file_list`; false when the command could not be started.
  bool Pack(const std::vector<std::string>& file_list, bool wait);
  // 1 when the packet is a ZIP archive whose first member's full path was added to `files`.
  int ProcessZipFile(int zip_format);
  // The same probe of the packet's first bytes, already in memory.
  int ProcessZipBytes(std::string_view bytes, int zip_format);

  // Starts `command_line`, and waits for its end when `wait` is set; true when it started.
  static bool SpawnCommand(const std::string& command_line, bool wait, const QrMethodScope& caller);
  // Waits, within fixed limits, until `path` exists and can be opened.
  static void WaitForFinish(const std::string& path);

  static std::string GetUnpackCommand();
  static std::string GetPackCommand();

  std::string packetName;
  std::vector<std::string> files;
};

// The directory of a packet: the part before the last separator ("." without one; the drive
// alone, or "/" on POSIX, for a packet in a root).
std::string PacketDirectoryOf(const std::string& packet_name);
// Whether a member name stays inside the directory it is extracted to: not absolute, no drive,
// and no ".." that climbs above the start.
bool IsContainedMemberName(const std::string& name);
