#include "cardadmin/PageSelection.h"

#include "admin/devices/DeviceList.h"
#include "admin/devices/OptionArray.h"
#include "admin/devices/SettingsPage.h"
#include "reader/link/ReaderLink.h"
#include "suite/Devices.h"

#include <QLineEdit>

PageSelection::PageSelection(SettingsPage &page, DeviceList *deviceList, const Devices &devices,
                             reader::ReaderLink &link)
    : m_page(page), m_deviceList(deviceList), m_devices(devices), m_link(link)
{
}

qint16 PageSelection::currentDevice() const
{
    return m_page.currentDeviceId();
}

void PageSelection::setCurrentDevice(qint16 device)
{
    m_page.setCurrentDeviceId(device);
}

qint16 PageSelection::listDevice() const
{
    return m_deviceList ? qint16(m_deviceList->currentDevice()) : qint16(0);
}

void PageSelection::selectDevice(qint16 device)
{
    if (m_deviceList)
        m_deviceList->setCurrentDevice(device);
    m_page.setCurrentDeviceId(device);
    m_page.txtOldID->setText(QString::number(device));
    m_page.txtNewID->setText(QString::number(device));
    m_page.ShowDeviceSettings(device);
}

void PageSelection::setLastConnectedDevice(qint16 device)
{
    m_link.setLastConnectedID(device);
}

bool PageSelection::serialSelected() const
{
    return m_page.opsPortType->selected() == 0;
}

bool PageSelection::isActive(qint16 device) const
{
    const DeviceRec *rec = m_devices.record(device);
    return rec && rec->Active == 1;
}
