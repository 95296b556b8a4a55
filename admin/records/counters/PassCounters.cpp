/*
 * Turns database rows and a reader's counter text into the figures shown for one user, and builds
 * the datagram that broadcasts new counters. A read goes from the user's limit to the number of
 * slots; the counter text is then split and subtracted from the pass count. Nothing is kept
 * between calls, but looking up a limit can move the row and clear the error of the groups
 * recordset.
 */
#include "admin/records/counters/PassCounters.h"

#include "platform/db/Recordset.h"
#include "platform/text/FixedWidth.h"
#include "suite/NumericText.h"

namespace PassCounters {

namespace {

int columnValue(const platform::db::Recordset &row, const QString &column)
{
    return row.value(column).toInt();
}

// The sign has a place of its own: 7 is written as " 7" and -2 as "-2".
QString signPlaced(int number)
{
    return number < 0 ? QString::number(number) : QStringLiteral(" ") + QString::number(number);
}

} // namespace

std::optional<Limit> EffectiveAccessLimit(const platform::db::Recordset &user,
                                          platform::db::Recordset &groups)
{
    const QString type = QStringLiteral("Gecis Sinirlama Tipi");
    const QString count = QStringLiteral("Gecis Sayisi");
    const int group = columnValue(user, QStringLiteral("Grup No"));
    if (group == 0)
        return Limit{columnValue(user, type), columnValue(user, count)};
    // State 1 is the open state. The recordset's error is left as it is here, so the caller can
    // tell a failed open from a missing group.
    if (groups.state() != 1 || groups.recordCount() <= 0)
        return std::nullopt;
    // Groups that cannot be read give no limit either; the error stays for the caller to say.
    groups.clearError();
    // A read that fails shows in the return value, a search without a match in eof or bof. Both
    // give no limit.
    if (!groups.find(QStringLiteral("[Grup No]=") + QString::number(group),
                     platform::db::Recordset::FindStart::FirstRow)
        || groups.eof() || groups.bof())
        return std::nullopt;
    return Limit{columnValue(groups, type), columnValue(groups, count)};
}

int CounterSlots(int limitType, qint16 useSingleCounter)
{
    return limitType == 8 && useSingleCounter != 1 ? 3 : 1;
}

std::array<int, 3> CounterValues(const QString &counterText)
{
    std::array<int, 3> values{};
    for (int k = 0; k < 3; ++k) {
        const QString field = counterText.mid(3 * k, 3);
        int value = 0;
        // isDigit also accepts the digits of other scripts, so the upper bound keeps the
        // arithmetic to 0..9. The text "01200x" gives 12, 0 and 0, the last because its field is
        // empty.
        for (const QChar c : field) {
            if (!c.isDigit() || c.unicode() > '9')
                break;
            value = value * 10 + (c.unicode() - '0');
        }
        values[k] = value;
    }
    return values;
}

std::optional<qint16> CounterFieldValue(const QString &text)
{
    const auto value = NumericText::typedWhole(text, 0, 254);
    return value ? std::optional<qint16>(qint16(*value)) : std::nullopt;
}

QString MainWindowResult(const Translate &T, qint32 userId, const Limit &limit, int slotCount,
                         const std::array<int, 3> &counters)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = T(QStringLiteral("Kullanıcı No")) + QStringLiteral(": ") + QString::number(userId)
                   + QStringLiteral(" : ") + T(QStringLiteral("Bu personelin geçiş sayaç hafızası"))
                   + QStringLiteral("; ") + crlf;
    if (slotCount == 1)
        return text + T(QStringLiteral("Kalan")) + QStringLiteral(": ")
               + signPlaced(limit.passCount - counters[0]);
    for (int k = 0; k < 3; ++k) {
        text += QString::number(k + 1) + QStringLiteral(". ") + T(QStringLiteral("Saat Dilimi"))
                + QStringLiteral(" ") + T(QStringLiteral("Kalan")) + QStringLiteral(": ")
                + signPlaced(limit.passCount - counters[k]);
        if (k < 2)
            text += QStringLiteral(" ") + crlf;
    }
    return text;
}

std::array<QString, 3> WindowResult(const Limit &limit, int slotCount,
                                    const std::array<int, 3> &counters, bool remaining)
{
    std::array<QString, 3> labels;
    // Slots from slotCount on keep their empty string, so a caller that sets all three labels also
    // clears old figures.
    for (int k = 0; k < slotCount && k < 3; ++k)
        labels[k] = QString::number(remaining ? limit.passCount - counters[k] : counters[k]);
    return labels;
}

QByteArray CounterBroadcastFrame(qint32 userId, qint16 c1, qint16 c2, qint16 c3)
{
    // The lengths add up as 11 for the head, 6 for the user, 3 times 4 for the counters and 4 + 64
    // + 4 for the tail: 101.
    return platform::FrameFields()
        .bytes("%ICF0000000")
        .number(userId, 6)
        .number(c1, 4)
        .number(c2, 4)
        .number(c3, 4)
        .bytes("0000" + QByteArray(64, '-') + "**\r\n")
        .frame()
        .value_or(QByteArray());
}

} // namespace PassCounters
