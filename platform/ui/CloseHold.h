#pragma once

// Keeps a window open while a reader job it waits on runs: a close asked for meanwhile is done
// once the job has ended, so no handler goes on in a window deleted under it. The window asks
// from its closeEvent.

#include <QObject>
#include <QPointer>
#include <QWidget>

class QCloseEvent;

namespace reader {
class ReaderLink;
}

namespace platform::ui {

class CloseHold : public QObject {
    Q_OBJECT
public:
    enum class Jobs {
        Any,     // the window owns the link: any job holds it open
        OwnOnly, // only the jobs that run for the window itself
    };

    CloseHold(QWidget *window, Jobs jobs);
    // The link whose jobs hold the window (none: nothing is held).
    void setLink(reader::ReaderLink *link);

    // True when the close must wait for the job: the event is ignored and the window is
    // closed when the job ends.
    bool hold(QCloseEvent *event);

private:
    void onJobChanged(bool running);

    QWidget *m_window;
    Jobs m_jobs;
    QPointer<reader::ReaderLink> m_link;
    bool m_closeAsked = false;
};

} // namespace platform::ui
