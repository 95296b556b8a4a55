#pragma once

#include <QString>

#include <functional>

class QLabel;
class SettingsPage;

namespace reader {
class ReaderLink;
enum class Via;
}

// The frame of a reader operation of the main window: the busy state, the connect-on-demand
// step, the status line and the transport the settings page selects.
class ReaderOperation {
public:
    // ensureConnected: the connect step; true when the link is open.
    ReaderOperation(SettingsPage &page, reader::ReaderLink &link,
                    std::function<bool()> ensureConnected);

    void setStatusLabel(QLabel *label) { m_status = label; }
    void setStatus(const QString &text);

    // Sets the busy state and opens the link when it is down. False when it stays down: the
    // busy state is ended and the status line emptied (the connect step told the operator
    // why). Otherwise the window stays busy until end().
    bool begin();
    void end();

    // The transport the settings page selects: opsPortType(0) "RS232/485" is the serial line.
    reader::Via via() const;

    // The link a reader job of the page takes (LinkJob).
    reader::ReaderLink &link() const { return m_link; }

private:
    SettingsPage &m_page;
    reader::ReaderLink &m_link;
    std::function<bool()> m_ensureConnected;
    QLabel *m_status = nullptr;
};
