// Keeping the earlier packet beside it while a pack command builds the new one, so that a pack
// that fails, a kill or a power cut leaves the user's packet as it was.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/QRLOG.h"

// Moves an existing packet to a free name beside it; `earlier` is that name, or empty when there
// was no packet. False when the packet is there but cannot be moved (nor could it be deleted):
// reported as 57412.
bool QrSetAsideEarlierPacket(const QrMethodScope& scope, const std::string& packet_name,
                             std::string& earlier);
// After a failed pack: what the command left goes, and the earlier packet is back.
void QrPutBackEarlierPacket(const std::string& packet_name, const std::string& earlier);
// After a pack that made its packet: the new packet goes to the disk first, and only then the
// earlier one goes, so that a power cut at any moment leaves one of them whole. When the new
// one cannot be written to the disk, the earlier one stays for the next open or save to settle.
void QrDropEarlierPacket(const QrMethodScope& scope, const std::string& packet_name,
                         const std::string& earlier);

// The copies that packs cut short left beside `packet_name` (its name, ".~" and a number),
// newest first.
std::vector<std::string> QrEarlierPacketCopies(const std::string& packet_name);
// Settles what packs cut short left: when the packet is not `sound`, the newest sound copy takes
// its place again (and the user is told); once the packet is sound, the copies go. True when a
// copy was put back.
bool QrSettleEarlierPackets(const QrMethodScope& scope, const std::string& packet_name,
                            const std::function<bool(const std::string&)>& sound);
