#pragma once

#include "admin/devices/ReaderOperation.h"
#include "admin/devices/Translator.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class QLabel;

namespace platform::db {
class Connection;
class Recordset;
}

namespace reader {
class ReaderCommands;
class ReaderLink;
}

// Sends the bell calendar of ZilTakvimi to the current reader slot by slot ("ZW"), or reads
// it back ("ZR") into the table, one row written after each day's 24 slots. Opens the link
// when it is down, keeps the main window busy, shows progress, asks after a failed slot
// whether to go on and ends with a message that names the slots that failed.
class BellCalendarTransfer {
public:
    enum class Outcome {
        NotConfirmed, // the operator did not answer Yes
        Empty,        // no calendar rows (or none readable)
        NoLink,       // the link could not be opened
        Stopped,      // the operator stopped after a failed slot
        Completed,    // every slot transferred
        Failed,       // finished, with slots that failed on the way
    };
    // The progress bar: its value, its maximum, whether it is shown.
    using Progress = std::function<void(int value, int maximum, bool visible)>;

    // ensureConnected: the connect-on-demand step; true when the link is open and the busy
    // state set.
    BellCalendarTransfer(platform::db::Connection &db, SettingsPage &page, reader::ReaderLink &link,
                         reader::ReaderCommands &commands, std::function<bool()> ensureConnected,
                         Translator translate = untranslated);

    void setStatusLabel(QLabel *label) { m_operation.setStatusLabel(label); }
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // Shows the stored calendar again; run after a receive, finished or stopped.
    void setReload(std::function<void()> reload) { m_reload = std::move(reload); }

    Outcome send();
    Outcome receive();

private:
    enum class Direction { Send, Receive };

    Outcome transfer(Direction direction);
    bool sendSlot(const platform::db::Recordset &row, qint16 device, int day, int slot);
    bool receiveSlot(platform::db::Recordset &row, qint16 device, int day, int slot);
    void showProgress(int value, int maximum, bool visible);
    void reload();
    QString T(const QString &text) const { return m_translate(text); }

    platform::db::Connection &m_db;
    SettingsPage &m_page;
    reader::ReaderCommands &m_commands;
    ReaderOperation m_operation;
    Translator m_translate;
    Progress m_progress;
    std::function<void()> m_reload;
};
