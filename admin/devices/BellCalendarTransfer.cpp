#include "admin/devices/BellCalendarTransfer.h"

#include "admin/devices/BellSlotFields.h"
#include "admin/devices/SettingsPage.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompt.h"
#include "reader/link/ReaderCommands.h"

#include <QStringList>

#include <algorithm>

using platform::db::Recordset;
using namespace BellSlotFields;

namespace {

bool ask(const QString &text)
{
    return platform::askYesNo(text, platform::PromptIcon::None);
}

} // namespace

BellCalendarTransfer::BellCalendarTransfer(platform::db::Connection &db, SettingsPage &page,
                                           reader::ReaderLink &link,
                                           reader::ReaderCommands &commands,
                                           std::function<bool()> ensureConnected,
                                           Translator translate)
    : m_db(db),
      m_page(page),
      m_commands(commands),
      m_operation(page, link, std::move(ensureConnected)),
      m_translate(std::move(translate))
{
}

BellCalendarTransfer::Outcome BellCalendarTransfer::send()
{
    return transfer(Direction::Send);
}

BellCalendarTransfer::Outcome BellCalendarTransfer::receive()
{
    return transfer(Direction::Receive);
}

BellCalendarTransfer::Outcome BellCalendarTransfer::transfer(Direction direction)
{
    const bool sending = direction == Direction::Send;
    if (!ask(T(sending ? QStringLiteral("Zil takvimini göndermek istiyor musunuz")
                       : QStringLiteral("Zil takvimini almak istiyor musunuz"))
             + QStringLiteral("? ")))
        return Outcome::NotConfirmed;

    Recordset rows;
    rows.open(m_db, calendarSql(), sending ? Recordset::LockType::ReadOnly
                                           : Recordset::LockType::Optimistic);
    if (rows.state() != 1 || rows.recordCount() < 1) {
        platform::showMessage(T(QStringLiteral("Zil Takvimi boş")));
        return Outcome::Empty;
    }

    const auto deviceText = [this] { return QString::number(m_page.currentDeviceId()); };
    m_operation.setStatus(T(QStringLiteral("Cihaz")) + QStringLiteral(": ") + deviceText()
                          + QStringLiteral(" : ") + T(QStringLiteral("Bağlantı kuruluyor"))
                          + QStringLiteral("..."));
    if (!m_operation.begin())
        return Outcome::NoLink;

    const int maximum = rows.recordCount() * SlotCount;
    int progress = 0;
    showProgress(progress, maximum, true);
    const qint16 device = m_page.currentDeviceId();
    const QString working = T(sending ? QStringLiteral("Zil takvimi gönderiliyor")
                                      : QStringLiteral("Zil takvimi alınıyor"));
    rows.moveFirst();

    // Days past the table's last row have nothing to send and nowhere to be stored.
    const int days = std::min(rows.recordCount(), DayCount);
    QStringList failed;
    for (int day = 1; day <= days; ++day) {
        for (int slot = 1; slot <= SlotCount; ++slot) {
            m_operation.setStatus(T(QStringLiteral("Cihaz")) + QStringLiteral(": ")
                                  + QString::number(device) + QStringLiteral(" : ") + working
                                  + QStringLiteral("... ") + QString::number(day)
                                  + QLatin1Char(':') + QString::number(slot));
            const bool done = sending ? sendSlot(rows, device, day, slot)
                                      : receiveSlot(rows, device, day, slot);
            if (!done) {
                failed << QString::number(day) + QLatin1Char(':') + QString::number(slot);
                const QString weekday = rows.value(QStringLiteral("Haftanin Gunu")).toString();
                const QString question =
                    sending ? T(QStringLiteral("Haftanın Günü")) + QStringLiteral(": ") + weekday
                                  + QStringLiteral(" : ")
                                  + T(QStringLiteral("Bu güne ilişkin zil takvimi gönderilemedi"))
                                  + QStringLiteral(", ")
                                  + T(QStringLiteral("Devam etmek istiyor musunuz"))
                                  + QStringLiteral("?")
                            : weekday
                                  + QStringLiteral(" gününe ilişkin zil takvimi alınamadı, Devam "
                                                   "etmek istiyor musunuz?");
                if (!ask(question)) {
                    // The day in progress is not written; finished days stay written.
                    rows.cancelUpdate();
                    if (!sending)
                        reload();
                    m_operation.end();
                    return Outcome::Stopped;
                }
            }
            showProgress(++progress, maximum, true);
        }
        if (!sending && rows.editMode() != Recordset::EditMode::None && !rows.update()) {
            failed << QString::number(day);
            rows.cancelUpdate();
        }
        rows.moveNext();
    }

    showProgress(progress, maximum, false);
    m_operation.setStatus(QString());
    if (!sending)
        reload();
    if (failed.isEmpty()) {
        platform::showMessage(T(sending ? QStringLiteral("Zil takvimi gönderildi")
                                        : QStringLiteral("Zil takvimi alındı"))
                              + QStringLiteral("!"));
    } else {
        platform::showMessage(
            T(sending ? QStringLiteral("Zil takvimi tam gönderilemedi")
                      : QStringLiteral("Zil takvimi tam alınamadı"))
            + QStringLiteral("! ")
            + T(sending ? QStringLiteral("Gönderilemeyen gün:zaman")
                        : QStringLiteral("Alınamayan gün:zaman"))
            + QStringLiteral(": ") + failed.join(QStringLiteral(", ")));
    }
    m_operation.end();
    return failed.isEmpty() ? Outcome::Completed : Outcome::Failed;
}

bool BellCalendarTransfer::sendSlot(const Recordset &row, qint16 device, int day, int slot)
{
    const SlotValues v = valuesOf(row, slot);
    const qint16 result =
        m_operation.serialSelected()
            ? m_commands.SendBellSlotSerial(device, qint16(day), qint16(slot), v.active,
                                            v.duration, v.hourBcd, v.minuteBcd)
            : m_commands.SendBellSlotTcp(device, qint16(day), qint16(slot), v.active, v.duration,
                                         v.hourBcd, v.minuteBcd);
    return result == 1;
}

bool BellCalendarTransfer::receiveSlot(Recordset &row, qint16 device, int day, int slot)
{
    const QString reply = m_operation.serialSelected()
                              ? m_commands.ReadBellSlotSerial(device, qint16(day), qint16(slot))
                              : m_commands.ReadBellSlotTcp(device, qint16(day), qint16(slot));
    if (reply.isEmpty() || reply == QLatin1String("ERROR") || reply == QLatin1String("TIMEOUT"))
        return false;
    const auto fields = parseReply(reply, device);
    // A reply about another slot is no answer to this one.
    if (!fields || fields->day != day || fields->slot != slot)
        return false;
    row.setValue(activeColumn(slot), fields->active);
    row.setValue(durationColumn(slot), fields->duration);
    if (fields->time)
        row.setValue(timeColumn(slot), storedTime(*fields->time));
    return true;
}

void BellCalendarTransfer::showProgress(int value, int maximum, bool visible)
{
    if (m_progress)
        m_progress(value, maximum, visible);
}

void BellCalendarTransfer::reload()
{
    if (m_reload)
        m_reload();
}
