#pragma once

#include "admin/transfer/TransferCommands.h"
#include "platform/db/Error.h"
#include "reader/link/JobLoop.h"

#include <QList>
#include <QString>
#include <QObject>

#include <functional>
#include <optional>

class ReaderSelection;

// The language lookup of a Turkish text, handed in by the window.
using TransferTranslator = std::function<QString(const QString &)>;

namespace platform::db {
class Connection;
}

namespace reader {
class ReaderLink;
}

// What a transfer shows on the main window: the status line lblStatus, the progress bar
// PrBar (value of maximum, shown or hidden) and the stop flag the loops test between records.
struct TransferDisplay {
    std::function<void(const QString &text)> status;
    std::function<void(int value, int maximum)> progress;
    std::function<void(bool shown)> progressShown;
    std::function<bool()> cancelRequested;
};

// The frame every transfer button runs in: the confirmation, the busy state, the connect
// step, the status texts, the question after a failed step, the closing message, and the
// loop over the active readers. The transfers call their reader commands through commands(),
// which picks the serial or TCP twin anew for each call.
class TransferFrame {
public:
    TransferFrame(platform::db::Connection &db, reader::ReaderLink &link, ReaderSelection &selection,
                  std::function<bool()> ensureConnected, TransferTranslator translate = {});

    void setDisplay(TransferDisplay display) { m_display = std::move(display); }

    platform::db::Connection &db() const { return m_db; }
    reader::ReaderLink &link() const { return m_link; }
    ReaderSelection &selection() const { return m_selection; }
    TransferCommands &commands() { return m_commands; }
    QString T(const QString &text) const { return m_translate ? m_translate(text) : text; }
    // Tells that the database could not be read, naming its file and why.
    void readFailed(platform::db::Reason reason) const;

    // The endings of a confirmation: "?", "? ", and the two with a note on a new line.
    static QString plainEnding() { return QStringLiteral("?"); }
    static QString spacedEnding() { return QStringLiteral("? "); }
    QString importantNoteEnding(const QString &note) const;
    QString noteEnding(const QString &note) const;

    // Yes/No box with T(question) + ending; true on Yes.
    bool confirm(const QString &question, const QString &ending) const;
    // An OK box.
    void message(const QString &text) const;
    // T("Cihaz") + ": " + CurrentDeviceID + " : " + T(step) + tail.
    QString DeviceStatusText(const QString &step, const QString &tail) const;
    // Yes/No box with message + ", " + T("Devam etmek istiyor musunuz") + "?"; true on Yes.
    bool ContinuePrompt(const QString &message) const;

    // Each of these, and every box the frame shows, first shows the count held back.
    void status(const QString &text) const;
    void progress(int value, int maximum) const;
    void showProgress(bool shown) const;
    bool cancelRequested() const;

    // The running count of a send over many records: the status line DeviceStatusText(step,
    // "... " + the position of the record under way) and the bar at done of maximum. Drawn for
    // every record they would cost the send more than its records: a count is shown when
    // CountEveryMs of the monotonic clock have passed since one was last shown, else held back
    // and shown by a call of the clock once they have. With the events the link runs every
    // EventPace::EveryMs, the window shows the count under way at least every quarter second.
    static constexpr qint64 CountEveryMs = 200;
    void countStatus(const QString &step, int position) const;
    void countProgress(int done, int maximum) const;
    // Shows the count held back now: before a stop, a question or the end.
    void showHeldCount() const;

    void BeginBusy();
    void EndBusy();
    // The connect step at a call site: runs the connect toggle when the link is down; when it
    // stays down the busy state ends, the status line is emptied and false comes back (the
    // toggle has told the operator why).
    bool EnsureConnected();
    // The busy state, the status T("Bağlantı kuruluyor") + tail and the connect step; false
    // when the link stays down (as EnsureConnected), else busy again for the work.
    bool BeginConnected(const QString &tail);
    // The end of an all-readers loop the operator stopped: the link closed, the busy state
    // ended, the status line emptied and the bar back at 0 of maximum and hidden.
    void EndStoppedLoop(int maximum);
    // T("Cihaz No") + ": " + device.
    QString ReaderText(qint16 device) const;

    // Callbacks of a job loop over records: status and cancel from the display, the question
    // after a failed record through ContinuePrompt, progress only when asked for.
    reader::JobCallbacks jobCallbacks(bool withProgress) const;
    // The same for a loop over many records, whose progress is the running count on the bar.
    reader::JobCallbacks countingCallbacks() const;

    // The work for one reader of the all-readers loop.
    enum class Work {
        Done,
        Failed, // a step failed and the operator went on
        Abort,  // the operator stopped
    };
    // Where the loop keeps the reader it last opened the link for.
    enum class Memory { Local, LastConnectedID };
    struct LoopResult {
        bool aborted = false;
        QList<qint64> failedReaders; // not reached, or a step of theirs failed
    };
    // Visits the active readers 1..255 in turn: selects each, opens the link to it anew and
    // runs work; a reader that cannot be reached asks whether to go on. progressPerReader
    // puts the reader number on the progress bar after each number.
    LoopResult AllDevicesLoop(Memory memory, bool progressPerReader,
                              const std::function<Work(qint16 device)> &work);

    // Numbers for a message, comma-separated; a long list ends in "...".
    static QString numberList(const QList<qint64> &numbers);

private:
    // Shows the held count when CountEveryMs have passed, else asks the clock to call for then.
    void paceCount() const;

    platform::db::Connection &m_db;
    reader::ReaderLink &m_link;
    ReaderSelection &m_selection;
    std::function<bool()> m_ensureConnected;
    TransferTranslator m_translate;
    TransferDisplay m_display;
    TransferCommands m_commands;

    // The count held back, and when one was last shown.
    struct HeldCount {
        QString step;
        int position = 0;
        int done = 0;
        int maximum = 0;
        bool status = false;
        bool progress = false;
        std::optional<qint64> shownAt;
    };
    mutable HeldCount m_held;
    // The context of the clock's call to show the held count; one call is asked for at a time.
    mutable QObject m_heldCall;
    mutable bool m_heldCallAsked = false;
};
