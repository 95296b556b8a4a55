#pragma once

// The two datagrams PassbackClient builds: the set-clock broadcast and the anti-passback
// record. Pure functions over the clock reading and the window's box texts.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>

namespace passback {

// Decimal text cut to its first width characters or "0"-filled in front (before a minus too).
QString FormatZeroPaddedLong(qint32 value, qint16 width);

// "%DR000" + day, month, year (last two of four digits), hour, minute, second and the
// weekday (00 Sunday .. 06 Saturday), two digits each, + "**" + CR: 23 bytes.
QByteArray ClockBroadcastFrame(const QDateTime &localTime);

enum class PassbackStatus { Delete = 0, Entered = 1, Left = 2 };

// The boxes of the window as typed; each is read by its leading number.
struct PassbackBoxes {
    QString id = QStringLiteral("1");
    QString globalZone = QStringLiteral("1");
    QString group = QStringLiteral("1");
    QString maxIn = QStringLiteral("1");
    QString accessCount = QStringLiteral("1");
    std::array<QString, 8> localCap{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                                    QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                                    QStringLiteral("1"), QStringLiteral("1")};
    PassbackStatus status = PassbackStatus::Entered;
    bool longForm = true; // devices of version 2.0 and later
};

// "%APB0000000" + the long form's fields (77 bytes in all) or the short form's (21 bytes),
// + "**" + CR.
QByteArray PassbackMessageFrame(const PassbackBoxes &boxes);

// A box's leading number rounded half to even; a value beyond the type's range is held at
// the nearest end of it.
qint16 boxNumber16(const QString &text);
qint32 boxNumber32(const QString &text);

} // namespace passback
