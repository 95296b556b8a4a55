/*
 * Copies the bell calendar between the table and the current reader, with one routine for both
 * directions. After the operator agrees, it opens its own recordset on the calendar, takes the
 * link, and walks through the days and slots as one run of numbered steps. The recordset must
 * stand on the row of the day in progress, because the slot helpers read and write whatever row is
 * current. Slots that fail are collected on the way and named in the closing message. A receive
 * ends by asking the page to read the table again.
 */
#include "admin/devices/BellCalendarTransfer.h"

#include "admin/devices/BellSlot.h"
#include "admin/devices/SettingsPage.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompt.h"
#include "suite/FailureReason.h"
#include "reader/link/JobLoop.h"
#include "reader/link/LinkJob.h"
#include "reader/link/ReaderCommands.h"

#include <QStringList>

#include <algorithm>
#include <optional>

using platform::db::Recordset;
using namespace BellSlot;

// The database, page and commands are kept as references, so they must outlive this object. The
// link goes only to the operation, and transfer() gets it back from there.
BellCalendarTransfer::BellCalendarTransfer(platform::db::Connection &db, SettingsPage &page,
                                           reader::ReaderLink &link,
                                           reader::ReaderCommands &commands,
                                           std::function<bool()> ensureConnected,
                                           Translator translate)
    : m_db(db),
      m_page(page),
      m_commands(commands),
      m_operation(page, link, std::move(ensureConnected)),
      T(std::move(translate))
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

// The order matters: the question, the rows and the link job come before begin(), so leaving at
// one of those points has nothing to undo. Once begin() has succeeded, each way out calls end()
// before it returns.
BellCalendarTransfer::Outcome BellCalendarTransfer::transfer(Direction direction)
{
    const bool sending = direction == Direction::Send;
    if (!platform::ask(T(sending ? QStringLiteral("Zil takvimini göndermek istiyor musunuz")
                                 : QStringLiteral("Zil takvimini almak istiyor musunuz"))
                       + QStringLiteral("? ")))
        return Outcome::NotConfirmed;

    Recordset rows;
    // Sending only reads the rows. Receiving sets columns and updates them, so it needs a
    // recordset that can be written.
    if (!rows.open(m_db, calendarSql(), sending ? Recordset::LockType::ReadOnly
                                                : Recordset::LockType::Optimistic)) {
        platform::tell(ReadFailureText(T, m_db.path(), rows.reason()));
        return Outcome::Empty;
    }
    if (rows.recordCount() < 1) {
        platform::tell(T(QStringLiteral("Zil Takvimi boş")));
        return Outcome::Empty;
    }

    // The calendar holds the link from its first slot to its last.
    const reader::LinkJob job(m_operation.link());
    // Another job may hold the link already; then the operator is told and nothing has been sent
    // or changed.
    if (!job.granted()) {
        platform::tell(T(reader::LinkJob::inUseText()));
        return Outcome::NoLink;
    }
    const auto deviceText = [this] { return QString::number(m_page.currentDeviceId()); };
    m_operation.setStatus(T(QStringLiteral("Cihaz")) + QStringLiteral(": ") + deviceText()
                          + QStringLiteral(" : ") + T(QStringLiteral("Bağlantı kuruluyor"))
                          + QStringLiteral("..."));
    if (!m_operation.begin())
        return Outcome::NoLink;

    // Seven rows give a bar of 7 * 24 = 168 steps.
    const int maximum = rows.recordCount() * SlotCount;
    // The number is copied once, so all slots of this run address the same reader even if the
    // page's current device changes meanwhile.
    const qint16 device = m_page.currentDeviceId();
    const reader::Via via = m_operation.via();
    const QString working = T(sending ? QStringLiteral("Zil takvimi gönderiliyor")
                                      : QStringLiteral("Zil takvimi alınıyor"));
    if (!rows.moveFirst()) {
        platform::tell(ReadFailureText(T, m_db.path(), rows.reason()));
        m_operation.end();
        return Outcome::Empty;
    }

    // Two kinds of entry end up here: "3:5" is slot 5 of day 3, while a bare "3" means that day's
    // row could not be written.
    QStringList failed;
    // A day that cannot be read stops the transfer: its slots are not sent or stored elsewhere.
    std::optional<platform::db::Reason> unread;
    // A received day is written once its 24 slots are done.
    auto finishDay = [&](int day) {
        // A day on which no column was set has no edit open and is not written. When the write
        // fails, the edit is dropped before the move to the next row and the transfer goes on;
        // only a failed move makes this return false.
        if (!sending && rows.editMode() != Recordset::EditMode::None && !rows.update()) {
            failed << QString::number(day);
            rows.cancelUpdate();
        }
        if (rows.moveNext())
            return true;
        unread = rows.reason();
        return false;
    };

    reader::JobCallbacks callbacks;
    callbacks.status = [this](const QString &text) { m_operation.setStatus(text); };
    // The loop's own maximum is ignored in favour of the one computed from the row count.
    callbacks.progress = [this, maximum](int value, int) { showProgress(value, maximum, true); };
    callbacks.askToContinue = [](const QString &question) { return platform::ask(question); };
    // The bar counts a failed slot once the operator goes on.
    const reader::JobLoop loop(callbacks, reader::JobLoop::FailedStepProgress::AfterQuestion);

    // Days past the table's last row have nothing to send and nowhere to be stored.
    const int days = std::min(rows.recordCount(), DayCount);
    const auto result = loop.run(
        days * SlotCount,
        [&](int step) {
            // Steps count from 0, days and slots from 1. Step 23 is day 1 slot 24, step 24 is day
            // 2 slot 1, and step 50 gives 50 / 24 + 1 = day 3 and 50 % 24 + 1 = slot 3.
            const int day = step / SlotCount + 1;
            const int slot = step % SlotCount + 1;
            // The previous day is finished at the first slot of the next one, not right after its
            // slot 24. So a question about a failed slot 24 still finds the recordset on that day,
            // and a stop there leaves the day unwritten.
            if (slot == 1 && day > 1 && !finishDay(day - 1))
                return reader::JobLoop::Step::Stop;
            loop.status(T(QStringLiteral("Cihaz")) + QStringLiteral(": ") + QString::number(device)
                        + QStringLiteral(" : ") + working + QStringLiteral("... ")
                        + QString::number(day) + QLatin1Char(':') + QString::number(slot));
            const bool done = sending ? sendSlot(rows, via, device, day, slot)
                                      : receiveSlot(rows, via, device, day, slot);
            if (done)
                return reader::JobLoop::Step::Done;
            failed << QString::number(day) + QLatin1Char(':') + QString::number(slot);
            return reader::JobLoop::Step::Failed;
        },
        [&](int) {
            // The row is still that of the failed slot, so its weekday column names the right day.
            const QString weekday = rows.value(QStringLiteral("Haftanin Gunu")).toString();
            return sending ? T(QStringLiteral("Haftanın Günü")) + QStringLiteral(": ") + weekday
                                 + QStringLiteral(" : ")
                                 + T(QStringLiteral("Bu güne ilişkin zil takvimi gönderilemedi"))
                                 + QStringLiteral(", ")
                                 + T(QStringLiteral("Devam etmek istiyor musunuz"))
                                 + QStringLiteral("?")
                           : weekday
                                 + QStringLiteral(" gününe ilişkin zil takvimi alınamadı, Devam "
                                                  "etmek istiyor musunuz?");
        });

    // Reached when the operator declines to go on and when finishDay() could not move to the next
    // row; unread holds a reason only in the second case.
    if (result.outcome == reader::JobLoop::Outcome::Stopped) {
        // The day in progress is not written; finished days stay written.
        rows.cancelUpdate();
        // Days finished before the stop were written through this recordset, not the page's, so
        // the page has to read them again.
        if (!sending)
            reload();
        if (unread)
            platform::tell(ReadFailureText(T, m_db.path(), *unread));
        m_operation.end();
        return Outcome::Stopped;
    }
    // The move past the last day reads nothing that is used; its day's write is checked.
    if (days > 0)
        (void)finishDay(days);

    showProgress(days * SlotCount, maximum, false);
    m_operation.setStatus(QString());
    if (!sending)
        reload();
    // Checked only after the last day is finished, since a failed write of that day adds to the
    // list too. One such entry is enough for Failed, even if all slots were read.
    if (failed.isEmpty()) {
        platform::tell(T(sending ? QStringLiteral("Zil takvimi gönderildi")
                                 : QStringLiteral("Zil takvimi alındı"))
                       + QStringLiteral("!"));
    } else {
        platform::tell(T(sending ? QStringLiteral("Zil takvimi tam gönderilemedi")
                                 : QStringLiteral("Zil takvimi tam alınamadı"))
                       + QStringLiteral("! ")
                       + T(sending ? QStringLiteral("Gönderilemeyen gün:zaman")
                                   : QStringLiteral("Alınamayan gün:zaman"))
                       + QStringLiteral(": ") + failed.join(QStringLiteral(", ")));
    }
    m_operation.end();
    return failed.isEmpty() ? Outcome::Completed : Outcome::Failed;
}

bool BellCalendarTransfer::sendSlot(const Recordset &row, reader::Via via, qint16 device, int day,
                                    int slot)
{
    // Any result other than 1 counts as a slot not sent.
    const SlotValues v = valuesOf(row, slot);
    return m_commands.SendBellSlot(via, device, qint16(day), qint16(slot), v.active, v.duration,
                                   v.hourBcd, v.minuteBcd)
        == 1;
}

bool BellCalendarTransfer::receiveSlot(Recordset &row, reader::Via via, qint16 device, int day,
                                       int slot)
{
    // An unusable reply returns before the row is touched, so the slot keeps the values it had in
    // the table.
    const QString reply = m_commands.ReadBellSlot(via, device, qint16(day), qint16(slot));
    if (reply.isEmpty() || reply == QLatin1String("ERROR") || reply == QLatin1String("TIMEOUT"))
        return false;
    const auto fields = parseReply(reply, device);
    // A reply about another slot is no answer to this one.
    if (!fields || fields->day != day || fields->slot != slot)
        return false;
    // A value the row refuses is no slot received.
    return row.setValue(activeColumn(slot), fields->active)
           && row.setValue(durationColumn(slot), fields->duration)
           && row.setValue(timeColumn(slot), storedTime(fields->time));
}

void BellCalendarTransfer::showProgress(int value, int maximum, bool visible)
{
    // The callback is optional, and calling an empty std::function would throw.
    if (m_progress)
        m_progress(value, maximum, visible);
}

void BellCalendarTransfer::reload()
{
    if (m_reload)
        m_reload();
}
