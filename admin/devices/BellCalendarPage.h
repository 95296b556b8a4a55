#pragma once

#include "admin/devices/BellSlot.h"
#include "suite/Translator.h"

#include <QVariant>
#include <QWidget>

#include <array>
#include <optional>

class BellCalendarTransfer;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTimeEdit;

namespace platform::db {
class Connection;
class Recordset;
}

// The bell calendar page: seven weekday tabs over the seven rows of ZilTakvimi, one set of
// 24 slot controls bound to the shown row (an edit goes into the row and is stored when the
// row is left or saved), reload, save, copy of Monday's slots onto the shown day, and the
// buttons that send the calendar to the current reader or read it back.
class BellCalendarPage : public QWidget {
    Q_OBJECT
public:
    // calendar: the long-lived recordset of the calendar query on db, opened updatable.
    BellCalendarPage(platform::db::Connection &db, platform::db::Recordset &calendar,
                     QWidget *parent = nullptr);

    // Operators without full rights can look but not edit, save, copy, send or receive.
    void setFullRights(bool fullRights);
    // The language lookup of the page's messages.
    void setTranslator(Translator translate) { T = std::move(translate); }
    // The send and receive behind "Gönder" and "Al"; the page reloads after a receive.
    void setTransfer(BellCalendarTransfer *transfer);

    // Re-reads the table and shows the selected weekday's row.
    void ReloadBellCalendar();

    void TabRingDays_Click();
    void cmdRefreshZilTakvimi_Click();
    void cmdUpdateZilTakvimi_Click();
    void cmdCopyFromMonday_Click();
    void cmdSendCalendar_Click();
    void cmdReceiveCalendar_Click();

    QPushButton *cmdCopyFromMonday;
    QPushButton *cmdUpdateZilTakvimi;
    QPushButton *cmdRefreshZilTakvimi;
    QPushButton *cmdSendCalendar;
    QPushButton *cmdReceiveCalendar;
    QTabBar *TabRingDays;
    std::array<QCheckBox *, BellSlot::SlotCount> chkTimeUsed{};
    std::array<QTimeEdit *, BellSlot::SlotCount> dtTime{};
    std::array<QLineEdit *, BellSlot::SlotCount> txtRingTime{};

protected:
    void showEvent(QShowEvent *event) override;
    // Another interface language: the times and durations in its digits, as a start in it shows.
    void changeEvent(QEvent *event) override;

private:
    void fitCommandButtons();
    void buildControls();
    // The current row into the slot controls.
    void showRow();
    // The stored duration of slot index + 1 as its box shows it (the language's digits).
    QString storedDurationText(int index) const;
    // The stored duration of slot index + 1 back in its box; its typing is over.
    void showDuration(int index);
    // The box is left: the stored duration is shown again, and a text that was no duration
    // is said to be refused.
    void leaveDuration(int index);
    bool onRow() const;
    // A slot control's value into the current row.
    void store(const QString &column, const QVariant &value);
    void applyRights();
    // Moves to the row at the selected tab's position.
    void moveToSelectedDay();

    platform::db::Connection &m_db;
    platform::db::Recordset &m_calendar;
    BellCalendarTransfer *m_transfer = nullptr;
    bool m_fullRights = false;
    bool m_showing = false; // the controls are being filled from the row
    Translator T = untranslated;
    // Per duration box: the slot's value when the typing in it began, while it lasts.
    std::array<std::optional<QVariant>, BellSlot::SlotCount> m_durationBeforeTyping;
};
