#include "admin/devices/BellCalendarPage.h"

#include "admin/devices/BellCalendarTransfer.h"
#include "platform/ui/ControlName.h"
#include "platform/ui/PickerFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/text/Digits.h"
#include "platform/ui/Prompt.h"
#include "suite/FailureReason.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimeEdit>
#include <QVBoxLayout>

using platform::db::Recordset;
using namespace BellSlot;

using platform::ui::named;

namespace {

constexpr int LinesPerColumn = 8;
const QString TimeFormat = QStringLiteral("HH:mm");

} // namespace

BellCalendarPage::BellCalendarPage(platform::db::Connection &db, Recordset &calendar,
                                   QWidget *parent)
    : QWidget(parent), m_db(db), m_calendar(calendar)
{
    buildControls();
    connect(&m_calendar, &Recordset::moveComplete, this, &BellCalendarPage::showRow);
    connect(&m_calendar, &Recordset::reset, this, &BellCalendarPage::showRow);
    showRow();
    applyRights();
}

void BellCalendarPage::buildControls()
{
    auto button = [this](const QString &name, const QString &caption, void (BellCalendarPage::*handler)()) {
        auto *b = named(new QPushButton(caption, this), name);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    cmdCopyFromMonday = button(QStringLiteral("cmdCopyFromMonday"),
                               QStringLiteral("Pazartesi Gününden Kopyala"),
                               &BellCalendarPage::cmdCopyFromMonday_Click);
    cmdUpdateZilTakvimi = button(QStringLiteral("cmdUpdateZilTakvimi"), QStringLiteral("Kaydet"),
                                 &BellCalendarPage::cmdUpdateZilTakvimi_Click);
    cmdRefreshZilTakvimi = button(QStringLiteral("cmdRefreshZilTakvimi"),
                                  QStringLiteral("Güncelle"),
                                  &BellCalendarPage::cmdRefreshZilTakvimi_Click);
    cmdSendCalendar = button(QStringLiteral("cmdSendCalendar"), QStringLiteral("Gönder"),
                             &BellCalendarPage::cmdSendCalendar_Click);
    cmdReceiveCalendar = button(QStringLiteral("cmdReceiveCalendar"), QStringLiteral("Al"),
                                &BellCalendarPage::cmdReceiveCalendar_Click);

    auto *commandBar = new QHBoxLayout;
    for (QPushButton *b : {cmdCopyFromMonday, cmdUpdateZilTakvimi, cmdRefreshZilTakvimi,
                           cmdSendCalendar, cmdReceiveCalendar})
        commandBar->addWidget(b);
    commandBar->addStretch();

    TabRingDays = named(new QTabBar(this), QStringLiteral("TabRingDays"));
    for (const char *day : {"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar"})
        TabRingDays->addTab(QString::fromUtf8(day));
    TabRingDays->setCurrentIndex(0);
    connect(TabRingDays, &QTabBar::currentChanged, this, &BellCalendarPage::TabRingDays_Click);

    auto *grid = new QGridLayout;
    for (int i = 0; i < SlotCount; ++i) {
        const int slot = i + 1;
        chkTimeUsed[i] = named(new QCheckBox(QString::number(slot), this),
                               QStringLiteral("chkTimeUsed"), i);
        dtTime[i] = named(new QTimeEdit(this), QStringLiteral("dtTime"), i);
        platform::ui::SetPickerFormat(dtTime[i], TimeFormat);
        txtRingTime[i] = named(new QLineEdit(this), QStringLiteral("txtRingTime"), i);
        txtRingTime[i]->setMaximumWidth(60);

        const int line = i % LinesPerColumn;
        const int column = (i / LinesPerColumn) * 3;
        grid->addWidget(chkTimeUsed[i], line, column);
        grid->addWidget(dtTime[i], line, column + 1);
        grid->addWidget(txtRingTime[i], line, column + 2);

        connect(chkTimeUsed[i], &QCheckBox::toggled, this,
                [this, slot](bool on) { store(activeColumn(slot), on); });
        connect(dtTime[i], &QTimeEdit::timeChanged, this,
                [this, slot](const QTime &time) { store(timeColumn(slot), storedTime(time)); });
        // Only a whole number of two digits is stored. Any other text (a sign, letters, a
        // number too long) puts back the value the slot had when the typing began, so no part
        // typed on the way stays; the box shows the stored value again when it is left, and
        // says why. The language's digits, which the box shows, are read as their number.
        connect(txtRingTime[i], &QLineEdit::textEdited, this, [this, i, slot](const QString &text) {
            if (m_showing || !onRow())
                return;
            if (!m_durationBeforeTyping[i])
                m_durationBeforeTyping[i] = m_calendar.value(durationColumn(slot));
            const auto duration = typedDuration(platform::latinDigits(text));
            store(durationColumn(slot), duration ? QVariant(*duration) : *m_durationBeforeTyping[i]);
        });
        connect(txtRingTime[i], &QLineEdit::editingFinished, this, [this, i] { leaveDuration(i); });
    }

    auto *page = new QVBoxLayout(this);
    page->addLayout(commandBar);
    page->addWidget(TabRingDays);
    page->addLayout(grid);
    page->addStretch();
}

void BellCalendarPage::showEvent(QShowEvent *event)
{
    fitCommandButtons();
    QWidget::showEvent(event);
}

void BellCalendarPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LocaleChange || !dtTime[0])
        return;
    // The pickers keep the locale they were given; the durations are written anew. The
    // row's values are shown again, not changed.
    m_showing = true;
    for (QTimeEdit *picker : dtTime)
        platform::ui::SetPickerFormat(picker, TimeFormat);
    m_showing = false;
    showRow();
}

void BellCalendarPage::fitCommandButtons()
{
    // Captions come from the language data after the page is built: each button is at least
    // as wide as its caption with a clear margin on both sides.
    for (QPushButton *b : {cmdCopyFromMonday, cmdUpdateZilTakvimi, cmdRefreshZilTakvimi,
                           cmdSendCalendar, cmdReceiveCalendar}) {
        const int textWidth = b->fontMetrics().horizontalAdvance(b->text());
        b->setMinimumWidth(textWidth + 2 * b->fontMetrics().averageCharWidth() + 12);
    }
}

void BellCalendarPage::setFullRights(bool fullRights)
{
    m_fullRights = fullRights;
    applyRights();
}

void BellCalendarPage::setTransfer(BellCalendarTransfer *transfer)
{
    m_transfer = transfer;
    if (m_transfer)
        m_transfer->setReload([this] { ReloadBellCalendar(); });
}

void BellCalendarPage::applyRights()
{
    for (QWidget *w : {static_cast<QWidget *>(cmdUpdateZilTakvimi),
                       static_cast<QWidget *>(cmdSendCalendar),
                       static_cast<QWidget *>(cmdReceiveCalendar)})
        w->setEnabled(m_fullRights);
    cmdCopyFromMonday->setEnabled(m_fullRights && TabRingDays->currentIndex() > 0);
    for (int i = 0; i < SlotCount; ++i) {
        chkTimeUsed[i]->setEnabled(m_fullRights);
        dtTime[i]->setEnabled(m_fullRights);
        txtRingTime[i]->setEnabled(m_fullRights);
    }
}

bool BellCalendarPage::onRow() const
{
    return m_calendar.state() == 1 && !m_calendar.bof() && !m_calendar.eof();
}

void BellCalendarPage::showRow()
{
    m_showing = true;
    m_durationBeforeTyping.fill(std::nullopt);
    const bool onRow = this->onRow();
    for (int i = 0; i < SlotCount; ++i) {
        const int slot = i + 1;
        const QVariant active = onRow ? m_calendar.value(activeColumn(slot)) : QVariant();
        const QDateTime time = onRow ? m_calendar.value(timeColumn(slot)).toDateTime() : QDateTime();
        chkTimeUsed[i]->setChecked(!active.isNull() && active.toInt() != 0);
        dtTime[i]->setTime(time.isValid() ? time.time() : QTime(0, 0));
        txtRingTime[i]->setText(storedDurationText(i));
    }
    m_showing = false;
}

QString BellCalendarPage::storedDurationText(int index) const
{
    const QVariant duration = onRow() ? m_calendar.value(durationColumn(index + 1)) : QVariant();
    bool whole = false;
    const qlonglong value = duration.toLongLong(&whole);
    return duration.isNull() ? QString() : whole ? platform::displayNumber(value) : duration.toString();
}

void BellCalendarPage::showDuration(int index)
{
    m_durationBeforeTyping[index].reset();
    const QString stored = storedDurationText(index);
    if (txtRingTime[index]->text() != stored) {
        m_showing = true;
        txtRingTime[index]->setText(stored);
        m_showing = false;
    }
}

void BellCalendarPage::leaveDuration(int index)
{
    const QString typed = txtRingTime[index]->text();
    const bool refused = typed != storedDurationText(index)
                         && !typedDuration(platform::latinDigits(typed));
    // The stored value is back before the message takes the focus.
    showDuration(index);
    if (refused && m_fullRights)
        platform::showMessage(T(QStringLiteral("Zil süresi, 0-99 arasında bir sayı olmalıdır"))
                              + QStringLiteral("!"));
}

void BellCalendarPage::store(const QString &column, const QVariant &value)
{
    if (m_showing || !m_fullRights || m_calendar.state() != 1 || m_calendar.bof()
        || m_calendar.eof())
        return;
    // A value the column refuses leaves it as it was, and is said.
    if (!m_calendar.setValue(column, value))
        platform::showMessage(SaveFailureText(T, m_db.path(), m_calendar.reason()));
}

void BellCalendarPage::moveToSelectedDay()
{
    // A day without a row leaves the page on the row it shows; a row that cannot be read is
    // said.
    const int day = TabRingDays->currentIndex() + 1;
    if (day <= m_calendar.recordCount() && !m_calendar.setAbsolutePosition(day))
        platform::showMessage(ReadFailureText(T, m_db.path(), m_calendar.reason()));
}

void BellCalendarPage::TabRingDays_Click()
{
    moveToSelectedDay();
    cmdCopyFromMonday->setEnabled(m_fullRights && TabRingDays->currentIndex() > 0);
}

void BellCalendarPage::ReloadBellCalendar()
{
    // The reload shows what the table holds: edits not yet stored are dropped.
    m_calendar.cancelUpdate();
    if (!m_calendar.requery()) {
        platform::showMessage(ReadFailureText(T, m_db.path(), m_calendar.reason()));
        showRow();
        return;
    }
    moveToSelectedDay();
    showRow();
}

void BellCalendarPage::cmdRefreshZilTakvimi_Click()
{
    ReloadBellCalendar();
}

void BellCalendarPage::cmdUpdateZilTakvimi_Click()
{
    if (!m_fullRights)
        return;
    // A save the database refuses is said with its reason; the edit stays in the row.
    const bool onRow = m_calendar.state() == 1 && !m_calendar.bof() && !m_calendar.eof();
    if (!onRow || !m_calendar.updateBatch())
        platform::showMessage(SaveFailureText(T, m_db.path(), m_calendar.reason()));
    // A box left with text it could not store shows the stored value again.
    for (int i = 0; i < SlotCount; ++i)
        showDuration(i);
}

void BellCalendarPage::cmdCopyFromMonday_Click()
{
    if (!m_fullRights || m_calendar.state() != 1 || m_calendar.bof() || m_calendar.eof())
        return;
    Recordset monday;
    if (!monday.open(m_db, calendarSql(), Recordset::LockType::Optimistic) || monday.recordCount() < 0
        || (monday.recordCount() > 0 && !monday.moveFirst())) {
        platform::showMessage(ReadFailureText(T, m_db.path(), monday.reason()));
        return;
    }
    if (monday.recordCount() == 0)
        return;
    for (int slot = 1; slot <= SlotCount; ++slot) {
        // A column that cannot be copied keeps its value, which the row shows after; the
        // others are still copied.
        for (const QString &column : {activeColumn(slot), timeColumn(slot), durationColumn(slot)})
            (void)m_calendar.setValue(column, monday.value(column));
    }
    if (!m_calendar.updateBatch())
        platform::showMessage(SaveFailureText(T, m_db.path(), m_calendar.reason()));
    monday.close();
    showRow();
}

void BellCalendarPage::cmdSendCalendar_Click()
{
    if (m_fullRights && m_transfer)
        m_transfer->send();
}

void BellCalendarPage::cmdReceiveCalendar_Click()
{
    if (m_fullRights && m_transfer)
        m_transfer->receive();
}
