#pragma once

// One reader job at a time. A job (a download, a transfer, a single command, a counter command,
// the collector run) holds the link from its first command to its last through a LinkJob, the
// guard the other windows ask. A job is the main window's (the window that owns the link) or
// another window's. A job asked for by another window while one runs is not granted; a
// LinkJob of the window whose job runs joins that job, so the connect step inside a download
// is part of the download. The job ends when its outermost LinkJob does.
//
// While a job runs, the busy state lasts: an EndBusy inside the job does not end it, the end
// of the job does.

#include <QString>

class QObject;

namespace reader {

class ReaderLink;

class LinkJob {
public:
    // window: the window the job runs for; none for the main window.
    explicit LinkJob(ReaderLink &link, const QObject *window = nullptr);
    ~LinkJob();
    LinkJob(const LinkJob &) = delete;
    LinkJob &operator=(const LinkJob &) = delete;

    // The job may run; false when another window's job holds the link.
    bool granted() const { return m_granted; }

    // What a window tells the operator when its job is not granted (the Turkish text for the
    // language lookup).
    static QString inUseText();

private:
    ReaderLink &m_link;
    bool m_granted;
};

} // namespace reader
