#pragma once

// The exchange rows of the reader commands, one serial and one TCP row per command.

#include "reader/link/ExchangeRow.h"

#include <QString>

namespace reader::rows {

// Clock, display message, relays.
extern const CommandRows<int> SendClock;       // "DR"
extern const CommandRows<int> ReadDeviceClock; // "UR"
extern const CommandRows<int> SendLcdMessage;  // "LD"
extern const CommandRows<int> TriggerRelay;    // "DT"
extern const CommandRows<int> TriggerBell;     // "ZT"

// Record count, erases, pass counters.
extern const CommandRows<int> ReadLogCount;            // "RC"
extern const CommandRows<int> ClearOfflineMemory;      // "EM", settings page
extern const CommandRows<int> EraseOfflineRecords;     // "EM", after a download
extern const CommandRows<int> EraseAllAccessCounters;  // "ES"
extern const CommandRows<int> EraseAccessCounter;      // "EP"
extern const CommandRows<int> WriteAccessCounter;      // "WP"
extern const CommandRows<QString> ReadAccessCounter;   // "RP"
extern const CommandRows<int> EraseAllUsers;           // "EC"

// Last card and bell slots.
extern const CommandRows<QString> GetLastCard;  // "LL"
extern const CommandRows<int> SendBellSlot;     // "ZW"
extern const CommandRows<QString> ReadBellSlot; // "ZR"

// Settings block.
extern const CommandRows<int> SendSettings; // "DS"
extern const CommandRows<int> ReadSettings; // "US"

} // namespace reader::rows
