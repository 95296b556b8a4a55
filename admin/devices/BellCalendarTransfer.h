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
enum class Via;
}

// Sends the bell calendar of ZilTakvimi to the current reader slot by slot ("ZW"), or reads
// it back ("ZR") into the table, one row written after each day's 24 slots. Opens the link
// when it is down, keeps the main window busy and runs the slots through the job loop
// (reader/link/JobLoop.h): progress, status, a question after a failed slot; ends with a
// message that names the slots that failed.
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
    bool sendSlot(const platform::db::Recordset &row, reader::Via via, qint16 device, int day,
                  int slot);
    bool receiveSlot(platform::db::Recordset &row, reader::Via via, qint16 device, int day,
                     int slot);
    void showProgress(int value, int maximum, bool visible);
    void reload();

    platform::db::Connection &m_db;
    SettingsPage &m_page;
    reader::ReaderCommands &m_commands;
    ReaderOperation m_operation;
    Translator T;
    Progress m_progress;
    std::function<void()> m_reload;
};
