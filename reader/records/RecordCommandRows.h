#pragma once

// The exchange rows of the record commands, one serial and one TCP row per command. The
// read-backs' rows hand back the reply as read; the command then checks the echoed number.

#include "reader/link/ExchangeRow.h"

namespace records::rows {

extern const reader::CommandRows<int> SendGroupRecord;           // "TN"
extern const reader::CommandRows<int> SendUserRecord;            // "NC"
extern const reader::CommandRows<QByteArray> ReadUserRecord;     // "UC"
extern const reader::CommandRows<int> DeleteUser;                // "DC"
extern const reader::CommandRows<int> SendUserCount;             // "MU"
extern const reader::CommandRows<QByteArray> ReceiveGroupRecord; // "TS"
extern const reader::CommandRows<int> EraseGroupMemory;          // "TE"

} // namespace records::rows
