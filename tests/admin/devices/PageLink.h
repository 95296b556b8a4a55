/*
 * Adapts a SettingsPage to the two interfaces a reader link works with. Each getter reads its
 * control at the moment of the call, so an edit counts without a save, and port state changes go
 * back to the page. Only a reference is kept, so the page must outlive this object.
 */
#pragma once

// The settings page as the link's settings source and display, as the main window gives it.

#include "admin/devices/OptionArray.h"
#include "admin/devices/SettingsPage.h"
#include "reader/link/LinkSettings.h"
#include "reader/link/LinkView.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class PageLink : public reader::LinkSettings, public reader::LinkView {
public:
    explicit PageLink(SettingsPage &page) : m_page(page) {}

    // Option 0 is the serial choice; with any other selection the link is not serial.
    bool serialSelected() const override { return m_page.opsPortType->selected() == 0; }
    int comPortIndex() const override { return m_page.cmbPortNumber->currentIndex(); }
    int baudIndex() const override { return m_page.cmbBaudRate->currentIndex(); }
    int parityIndex() const override { return m_page.cmbParity->currentIndex(); }
    QString ipText() const override { return m_page.txtIP->text(); }
    QString tcpPortText() const override { return m_page.txtPort->text(); }
    QString deviceNumberText() const override { return m_page.txtOldID->text(); }

    void showPortState(qint16 state) override { m_page.showPortState(state); }
    // The clock text is dropped on purpose of the interface alone: the override has to exist, but
    // the page is given nothing.
    void showDeviceClock(const QString &) override {}

private:
    SettingsPage &m_page;
};
