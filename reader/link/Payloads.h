#pragma once

// Payloads of the command frames: the fixed-width fields between the device number and
// "**". Pure functions; text fields are Windows-1254, one byte a character.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>

namespace reader {

// Day of the week counted from Sunday (00 = Sunday) or from Monday (00 = Monday).
enum class WeekStart { Sunday, Monday };

// "DR": dd MM yy hh mm ss ww, all from the one reading of the clock given.
QByteArray ClockPayload(const QDateTime &now, WeekStart weekStart);

// Operator text that can go into a frame: none of the frame's own characters ("%", "$",
// "*", CR, LF) and no other control character.
bool IsFrameSafeText(const QString &text);

// "LD": line 1 (16), line 2 (16), display time (3).
QByteArray LcdMessagePayload(const QString &line1, const QString &line2, qint16 seconds);

// "EP", "RP": the user number as unsigned decimal, cut or zero-filled to 5.
QByteArray UserNumberPayload(qint32 user);
// "WP": user number (5) and three counters (3 each).
QByteArray WriteCounterPayload(qint32 user, qint16 counter1, qint16 counter2, qint16 counter3);

// "ZW": the BellSlotBlock, day (1), slot (2), active (1), duration (2), hour and minute as
// the two hexadecimal digits of their BCD bytes.
QByteArray BellSlotBlock(qint16 day, qint16 slot, qint16 active, qint16 duration,
                         qint16 hourBcd, qint16 minuteBcd);
// "ZR": day (1) and slot (2).
QByteArray BellSlotRequestPayload(qint16 day, qint16 slot);

// The values of a settings send, in the order the send takes them (which is not the wire
// order: LCDLine1 comes before SubReaderType here and after it on the wire).
struct SettingsValues {
    qint16 OldID = 0;
    qint16 NewID = 0;
    qint16 RelayTime = 0;
    qint16 OfflineRecordType = 0;
    qint16 AllCardsMode = 0;
    qint16 RunMode = 0;
    qint16 UserCount = 0;
    qint16 AccessMode = 0;
    qint16 SameUserBlock = 0;
    QString LCDLine1;
    qint16 SubReaderType = 0;
    std::array<qint16, 4> GateWayAddress{};
    std::array<qint16, 4> LocalIPAddress{};
    std::array<qint16, 4> LocalSubnetMask{};
    qint16 LocalTCPPort = 0;
    qint16 KeypadActive = 0;
    qint32 MenuPassword = 0;
    qint16 RS485SubReaderActive = 0;
    qint16 WiegandSubReaderActive = 0;
    qint16 WIGReaderType = 0;
    qint16 MIFARESubReaderActive = 0;
    qint16 MIFAREReaderType = 0;
    qint16 UDPGlobalUpdate = 0;
    qint16 UseSingleCounter = 0;
    qint16 CancelAccessCounterClear = 0;
    qint16 SameUserBlockType = 0;
    qint16 CancelAccessCount = 0;
};

// "DS": the 142-character SettingsBlock in wire order (the frame's device number is OldID).
QByteArray SettingsBlock(const SettingsValues &values);

} // namespace reader
