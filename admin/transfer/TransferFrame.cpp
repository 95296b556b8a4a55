/*
 * Runs the steps the transfers share: asking, marking the link busy, connecting, showing status
 * and counts, and visiting the active readers. BeginConnected chains the busy state, the
 * connecting text and EnsureConnected, and the link's PortState decides whether work may start.
 * Plain status and progress are drawn at once, while running counts are parked in m_held and drawn
 * by paceCount, or sooner by the next frame method that shows something. The frame's own calls
 * test each display callback before using it, so any of them may be unset.
 */
#include "admin/transfer/TransferFrame.h"

#include "admin/transfer/ReaderSelection.h"
#include "platform/clock/Clock.h"
#include "platform/ui/Prompt.h"
#include "platform/db/Connection.h"
#include "reader/link/ReaderLink.h"
#include "suite/FailureReason.h"

#include <QStringList>

namespace {

// A reader number no reader has: the first active reader is always connected anew.
constexpr qint16 NoReader = 300;
constexpr int MaxListed = 20;

} // namespace

TransferFrame::TransferFrame(platform::db::Connection &db, reader::ReaderLink &link,
                             ReaderSelection &selection, std::function<bool()> ensureConnected,
                             TransferTranslator translate)
    : m_db(db),
      m_link(link),
      m_selection(selection),
      m_ensureConnected(std::move(ensureConnected)),
      m_translate(std::move(translate)),
      m_commands(link, selection)
{
}

QString TransferFrame::importantNoteEnding(const QString &note) const
{
    return QStringLiteral("? \r\n") + T(QStringLiteral("Önemli Not")) + QStringLiteral(": ") + T(note)
        + QStringLiteral("!");
}

QString TransferFrame::noteEnding(const QString &note) const
{
    return QStringLiteral("?\r\n") + T(QStringLiteral("NOT")) + QStringLiteral(": ") + T(note)
        + QStringLiteral("!");
}

// Translates the question itself, so callers pass the plain Turkish text without a question mark;
// the ending brings the mark and is already translated. message and ContinuePrompt differ: they
// take text that is translated beforehand.
bool TransferFrame::confirm(const QString &question, const QString &ending) const
{
    showHeldCount();
    return platform::askYesNo(T(question) + ending, platform::PromptIcon::None);
}

void TransferFrame::message(const QString &text) const
{
    showHeldCount();
    platform::showMessage(text, platform::PromptIcon::None);
}

void TransferFrame::readFailed(platform::db::Reason reason) const
{
    message(ReadFailureText([this](const QString &text) { return T(text); }, db().path(), reason));
}

// Only the step is translated, the tail is added as it stands. With reader 3, step "Kullanıcı
// siliniyor", tail "... ID: 12" and no translator, the line reads "Cihaz: 3 : Kullanıcı
// siliniyor... ID: 12".
QString TransferFrame::DeviceStatusText(const QString &step, const QString &tail) const
{
    return T(QStringLiteral("Cihaz")) + QStringLiteral(": ")
        + QString::number(m_selection.currentDevice()) + QStringLiteral(" : ") + T(step) + tail;
}

bool TransferFrame::ContinuePrompt(const QString &message) const
{
    showHeldCount();
    return platform::askYesNo(message + QStringLiteral(", ")
                                  + T(QStringLiteral("Devam etmek istiyor musunuz"))
                                  + QStringLiteral("?"),
                              platform::PromptIcon::None);
}

void TransferFrame::status(const QString &text) const
{
    // The held count is older than this text. Left in place, it would be drawn over the new status
    // by the clock's later call.
    showHeldCount();
    if (m_display.status)
        m_display.status(text);
}

void TransferFrame::progress(int value, int maximum) const
{
    showHeldCount();
    if (m_display.progress)
        m_display.progress(value, maximum);
}

void TransferFrame::showProgress(bool shown) const
{
    showHeldCount();
    if (m_display.progressShown)
        m_display.progressShown(shown);
}

bool TransferFrame::cancelRequested() const
{
    return m_display.cancelRequested && m_display.cancelRequested();
}

void TransferFrame::countStatus(const QString &step, int position) const
{
    m_held.step = step;
    m_held.position = position;
    m_held.status = true;
    paceCount();
}

void TransferFrame::countProgress(int done, int maximum) const
{
    m_held.done = done;
    m_held.maximum = maximum;
    m_held.progress = true;
    paceCount();
}

// Draws the first count at once, as shownAt is still empty. If one was shown at 1000 ms, a count
// at 1050 is held and a call is asked for 150 ms later; at 1200 the elapsed time is 200, no longer
// below CountEveryMs, and the newest count is drawn.
void TransferFrame::paceCount() const
{
    // The clock's call may come after another method has already drawn the count; with nothing
    // held it must leave shownAt alone.
    if (!m_held.status && !m_held.progress)
        return;
    platform::Clock &clock = platform::Clock::instance();
    if (m_held.shownAt) {
        const qint64 since = clock.monotonicMs() - *m_held.shownAt;
        // A clock set back counts as due.
        if (since >= 0 && since < CountEveryMs) {
            // One pending call is enough: later counts overwrite m_held, and the call draws
            // whatever is newest by then.
            if (!m_heldCallAsked) {
                m_heldCallAsked = true;
                clock.callAfter(CountEveryMs - since, &m_heldCall, [this] {
                    m_heldCallAsked = false;
                    paceCount();
                });
            }
            return;
        }
    }
    showHeldCount();
    // Set only here, so a count pushed out early by status() or a question does not restart the
    // interval.
    m_held.shownAt = clock.monotonicMs();
}

void TransferFrame::showHeldCount() const
{
    if (!m_held.status && !m_held.progress)
        return;
    // Goes to m_display directly, because status() and progress() call this method first and would
    // recurse without end while the flags are still set. The reader number is the one selected
    // when the count is drawn, not when it was counted.
    if (m_held.status && m_display.status)
        m_display.status(DeviceStatusText(m_held.step, QStringLiteral("... ") + QString::number(m_held.position)));
    if (m_held.progress && m_display.progress)
        m_display.progress(m_held.done, m_held.maximum);
    m_held.status = m_held.progress = false;
}

void TransferFrame::BeginBusy()
{
    m_link.BeginBusy();
}

void TransferFrame::EndBusy()
{
    m_link.EndBusy();
}

bool TransferFrame::EnsureConnected()
{
    // The callback's own result is ignored; the port state read after it decides.
    if (m_link.PortState() != 1 && m_ensureConnected)
        m_ensureConnected();
    if (m_link.PortState() == 1)
        return true;
    EndBusy();
    status(QString());
    return false;
}

bool TransferFrame::BeginConnected(const QString &tail)
{
    BeginBusy();
    status(DeviceStatusText(QStringLiteral("Bağlantı kuruluyor"), tail));
    if (!EnsureConnected())
        return false;
    BeginBusy();
    return true;
}

// The status call draws a count still held before it empties the line, so no old count comes back
// after the bar is reset and hidden.
void TransferFrame::EndStoppedLoop(int maximum)
{
    m_link.ClosePort();
    EndBusy();
    status(QString());
    progress(0, maximum);
    showProgress(false);
}

QString TransferFrame::ReaderText(qint16 device) const
{
    return T(QStringLiteral("Cihaz No")) + QStringLiteral(": ") + QString::number(device);
}

// Hands over the display's callbacks as they are now, so a later setDisplay does not reach a loop
// already built. Status texts sent through them bypass status() and do not draw the held count
// first.
reader::JobCallbacks TransferFrame::jobCallbacks(bool withProgress) const
{
    reader::JobCallbacks callbacks;
    callbacks.status = m_display.status;
    if (withProgress)
        callbacks.progress = m_display.progress;
    callbacks.askToContinue = [this](const QString &question) { return ContinuePrompt(question); };
    callbacks.cancelRequested = m_display.cancelRequested;
    return callbacks;
}

reader::JobCallbacks TransferFrame::countingCallbacks() const
{
    reader::JobCallbacks callbacks = jobCallbacks(false);
    callbacks.progress = [this](int done, int maximum) { countProgress(done, maximum); };
    return callbacks;
}

TransferFrame::LoopResult TransferFrame::AllDevicesLoop(Memory memory, bool progressPerReader,
                                                        const std::function<Work(qint16)> &work)
{
    LoopResult result;
    // Kept here whatever the memory: showing a reader's settings may move LastConnectedID.
    qint16 lastReader = NoReader;
    if (memory == Memory::LastConnectedID)
        m_selection.setLastConnectedDevice(NoReader);

    const reader::JobLoop loop(jobCallbacks(progressPerReader));
    const auto run = loop.run(
        255,
        [&](int index) {
            // Index 0..254 becomes reader 1..255. An inactive number counts as done without being
            // selected or connected.
            const qint16 device = qint16(index + 1);
            if (!m_selection.isActive(device))
                return reader::JobLoop::Step::Done;
            m_selection.selectDevice(device);
            // Closing the port on a change of reader keeps work from running over a link opened
            // for the previous one. A second pass for the same reader would keep its link.
            if (lastReader != device) {
                lastReader = device;
                if (memory == Memory::LastConnectedID)
                    m_selection.setLastConnectedDevice(device);
                m_link.ClosePort();
            }
            status(DeviceStatusText(QStringLiteral("Bağlantı kuruluyor"), QStringLiteral("...")));
            // The call is a toggle, so it is made only while the link is down.
            if (m_link.PortState() != 1)
                m_link.TogglePortConnection();
            if (m_link.PortState() != 1) {
                result.failedReaders << device;
                return reader::JobLoop::Step::Failed;
            }
            switch (work(device)) {
            case Work::Done:
                return reader::JobLoop::Step::Done;
            // The operator has already chosen to go on inside work, so the reader is noted and the
            // loop gets Done; Failed would put the question a second time.
            case Work::Failed:
                result.failedReaders << device;
                return reader::JobLoop::Step::Done;
            case Work::Abort:
                break;
            }
            return reader::JobLoop::Step::Stop;
        },
        [this](int index) {
            return T(QStringLiteral("Cihaz No")) + QStringLiteral(": ") + QString::number(index + 1)
                + QStringLiteral(" : ") + T(QStringLiteral("Bağlantı kurulamadı"));
        });
    // A reader that ended in Abort is not added to failedReaders, so callers must test aborted as
    // well as the list.
    result.aborted = run.outcome == reader::JobLoop::Outcome::Stopped
        || run.outcome == reader::JobLoop::Outcome::Cancelled;
    return result;
}

// Exactly 20 numbers are listed in full; 21 give the first 20 and ", ...". An empty list gives an
// empty text.
QString TransferFrame::numberList(const QList<qint64> &numbers)
{
    QStringList texts;
    for (qsizetype i = 0; i < numbers.size() && i < MaxListed; ++i)
        texts << QString::number(numbers.at(i));
    QString list = texts.join(QStringLiteral(", "));
    if (numbers.size() > MaxListed)
        list += QStringLiteral(", ...");
    return list;
}
