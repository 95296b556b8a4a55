/*
 * Brackets a reader operation between begin and end, connecting first when the link is down.
 */
#include "admin/devices/ReaderOperation.h"

#include "admin/devices/OptionArray.h"
#include "admin/devices/SettingsPage.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"

#include <QLabel>

ReaderOperation::ReaderOperation(SettingsPage &page, reader::ReaderLink &link,
                                 std::function<bool()> ensureConnected)
    : m_page(page), m_link(link), m_ensureConnected(std::move(ensureConnected))
{
}

void ReaderOperation::setStatus(const QString &text)
{
    if (m_status)
        m_status->setText(text);
}

bool ReaderOperation::begin()
{
    m_link.BeginBusy();
    // The connect step runs only on a link that is not open. An empty function counts as failure,
    // and its true is believed only if PortState is then 1.
    if (m_link.PortState() != 1
        && (!m_ensureConnected || !m_ensureConnected() || m_link.PortState() != 1)) {
        m_link.EndBusy();
        setStatus(QString());
        return false;
    }
    // The connect step ends the busy state when it runs; the operation keeps the window busy.
    m_link.BeginBusy();
    return true;
}

// Needed after each begin that returned true; a failed begin has already ended the busy state.
void ReaderOperation::end()
{
    m_link.EndBusy();
}

reader::Via ReaderOperation::via() const
{
    return m_page.opsPortType->selected() == 0 ? reader::Via::Serial : reader::Via::Tcp;
}
