#pragma once

// Payloads of the command frames: the fixed-width fields between the device number and
// "**". Pure functions; text fields are Windows-1254, one byte a character.

#include "platform/text/FixedWidth.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace reader {

// Day of the week counted from Sunday (00 = Sunday) or from Monday (00 = Monday).
enum class WeekStart { Sunday, Monday };

// "DR": dd MM yy hh mm ss ww, all from the one reading of the clock given.
QByteArray ClockPayload(const QDateTime &now, WeekStart weekStart);

using platform::IsFrameSafeText;
using platform::UnsafeTextMessage;

// The result of a command refused before anything was sent because operator text holds
// characters that cannot go into a frame (UnsafeTextMessage). Callers that compare with 1
// count it as a failure; the handler shows the message.
constexpr int UnsafeText = -2;
// The result of a record command refused before anything was sent because a number of the
// record has more digits than its field (a failure to callers that compare with 1).
constexpr int NumberDoesNotFit = -3;

// The payloads below carry numbers zero-filled to their fields. A number below 0 or wider
// than its field gives no payload: the command is refused before anything is sent.

// "LD": line 1 (16), line 2 (16), display time (3).
std::optional<QByteArray> LcdMessagePayload(const QString &line1, const QString &line2,
                                            qint16 seconds);

// "EP", "RP": the user number, zero-filled to 5.
std::optional<QByteArray> UserNumberPayload(qint32 user);
// "WP": user number (5) and three counters (3 each).
std::optional<QByteArray> WriteCounterPayload(qint32 user, qint16 counter1, qint16 counter2,
                                              qint16 counter3);

// "ZW": the BellSlotBlock, day (1), slot (2), active (1), duration (2), hour and minute as
// the two hexadecimal digits of their BCD bytes.
std::optional<QByteArray> BellSlotBlock(qint16 day, qint16 slot, qint16 active, qint16 duration,
                                        qint16 hourBcd, qint16 minuteBcd);
// "ZR": day (1) and slot (2).
std::optional<QByteArray> BellSlotRequestPayload(qint16 day, qint16 slot);

} // namespace reader
