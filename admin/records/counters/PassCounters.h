#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>

namespace platform::db {
class Recordset;
}

// The rules of the per-user pass counters: which limit applies to a user, how many counters
// a reader shows for it, what the reader's counter text says, how the results are written and
// the UDP frame that writes one user's counters on every reader. Pure functions.
namespace PassCounters {

using Translate = std::function<QString(const QString &)>;

// The limit type a user passes under and its pass count.
struct Limit {
    int type = 0;
    int passCount = 0;
};

// The user's own limit for group 0; else the first row of groups (searched from its first
// row, which moves it) with the user's group number. No value when that group has no row.
// An empty column counts as 0.
std::optional<Limit> EffectiveAccessLimit(const platform::db::Recordset &user,
                                          platform::db::Recordset &groups);

// 3 for the several-start-times limit (type 8) at a reader that keeps three counters, else 1.
int CounterSlots(int limitType, qint16 useSingleCounter);

// The three counters of a counter text: three-digit fields, each read up to its first
// non-digit ("007" is 7, a field not starting with a digit is 0).
std::array<int, 3> CounterValues(const QString &counterText);

// A value of a counter field of the pass-counter window: a typed whole number of 0..254.
// A fraction, an exponent or anything else gives no value.
std::optional<qint16> CounterFieldValue(const QString &text);

// The main window's message for a read: the remaining passes of each slot with a blank in
// the sign's place when not negative.
QString MainWindowResult(const Translate &T, qint32 userId, const Limit &limit, int slotCount,
                         const std::array<int, 3> &counters);

// What the pass-counter window shows in its three labels: counters or remaining passes, ""
// for the slots a reader does not keep.
std::array<QString, 3> WindowResult(const Limit &limit, int slotCount,
                                    const std::array<int, 3> &counters, bool remaining);

// The 101-byte datagram that writes one user's three counters on every reader; empty when a
// number does not fit its field (below 0, or more digits than the field has).
QByteArray CounterBroadcastFrame(qint32 userId, qint16 c1, qint16 c2, qint16 c3);

} // namespace PassCounters
