// Packets: running the external unpack and pack commands, and probing a packet's first ZIP header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/QRLOG.h"
#include "platform/object.h"

// What became of a command that SpawnCommand started.
struct QrCommandOutcome {
  enum class State {
    kNotWaited,   // it runs on its own (not waited for, or under Win32s)
    kEnded,       // it ended by itself with `exitStatus`
    kStopped,     // it did not finish in time and the user had it stopped
    kWaitFailed,  // waiting failed (reported)
  };
  State state = State::kNotWaited;
  std::uint32_t exitStatus = 0;
};

// One packet file, for one Unpack or one Pack.
class QrPacket : public CObject, public virtual QrTrackedObject {
  WIN_DECLARE_CLASS(QrPacket);

 public:
  explicit QrPacket(const std::string& packet_name);
  ~QrPacket() override;

  // Extracts the packet into its own directory; the paths it is expected to produce, the
  // summary file first. Empty when it failed (the reason has been reported).
  std::vector<std::string>& Unpack(bool wait);
  // Builds the packet anew from `file_list`, waiting for the pack command. The earlier packet
  // stays, under a name of its own, until the command has succeeded and the packet it made is
  // on the disk; on failure it is put back and false returned (the reason has been reported).
  bool Pack(const std::vector<std::string>& file_list);
  // Settles the copies that packs cut short left beside the packet: when the packet is
  // missing, empty or (with ZIP Format on) not a whole ZIP, the newest copy that is takes its
  // place again and the user is told; otherwise they go. True when a copy was put back.
  bool SettleEarlierPackets();
  // 1 when the packet is a ZIP archive whose first member's full path was added to `files`.
  int ProcessZipFile(int zip_format);
  // The same probe of the packet's first bytes, already in memory.
  int ProcessZipBytes(std::string_view bytes, int zip_format);

  // Starts `command_line`, and waits for its end when `wait` is set; true when it started.
  // After each "Command Wait Limit" seconds of waiting the user is asked whether to go on
  // waiting or to stop the command. `outcome`, when given, says how the command ended.
  static bool SpawnCommand(const std::string& command_line, bool wait, const QrMethodScope& caller,
                           QrCommandOutcome* outcome = nullptr);
  // Waits, within fixed limits, until `path` exists and can be opened.
  static void WaitForFinish(const std::string& path);

  static std::string GetUnpackCommand();
  static std::string GetPackCommand();

  std::string packetName;
  std::vector<std::string> files;

 private:
  bool SettleEarlierPackets(const QrMethodScope& scope);
};

// The directory of a packet: the part before the last separator ("." without one; the drive
// alone, or "/" on POSIX, for a packet in a root).
std::string PacketDirectoryOf(const std::string& packet_name);
// Whether a member name stays inside the directory it is extracted to: not absolute, no drive,
// and no ".." that climbs above the start.
bool IsContainedMemberName(const std::string& name);
