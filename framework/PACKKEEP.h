// Keeping the earlier packet beside it while a pack command builds the new one, so that a pack
// that fails leaves the user's packet as it was.
#pragma once

#include <string>

#include "framework/QRLOG.h"

// Moves an existing packet to a free name beside it; `earlier` is that name, or empty when there
// was no packet. False when the packet is there but cannot be moved (nor could it be deleted):
// reported as 57412.
bool QrSetAsideEarlierPacket(const QrMethodScope& scope, const std::string& packet_name,
                             std::string& earlier);
// After a failed pack: what the command left goes, and the earlier packet is back.
void QrPutBackEarlierPacket(const std::string& packet_name, const std::string& earlier);
// After a pack that made its packet: the earlier one goes.
void QrDropEarlierPacket(const std::string& earlier);
