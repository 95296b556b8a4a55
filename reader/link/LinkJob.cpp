/*
 * Enters a job on the link when built and leaves it when destroyed.
 */
#include "reader/link/LinkJob.h"

#include "reader/link/ReaderLink.h"

namespace reader {

QString LinkJob::inUseText()
{
    return QStringLiteral("Cihaz bağlantısı başka bir pencerenin işleminde, işlem bitince "
                          "tekrar deneyiniz");
}

LinkJob::LinkJob(ReaderLink &link, const QObject *window)
    : m_link(link), m_granted(link.enterJob(window))
{
}

LinkJob::~LinkJob()
{
    // A refused guard never entered, so leaving here would unbalance the link's jobs.
    if (m_granted)
        m_link.leaveJob();
}

} // namespace reader
