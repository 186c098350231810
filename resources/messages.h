// The message table's ids by name, from the same list the string table is made of.
#pragma once

enum QrMessageId : unsigned {
#define QR_MESSAGE(id, name, text) name = id,
#include "resources/MESSAGES.def"
#undef QR_MESSAGE
};
