#pragma once

#include "admin/transfer/ReaderSelection.h"

class DeviceList;
class Devices;
class SettingsPage;

namespace reader {
class ReaderLink;
}

// The transfers' reader selection over the main window's settings page, device list and device table.
class PageSelection : public ReaderSelection {
public:
    PageSelection(SettingsPage &page, DeviceList *deviceList, const Devices &devices,
                  reader::ReaderLink &link);

    qint16 currentDevice() const override;
    void setCurrentDevice(qint16 device) override;
    qint16 listDevice() const override;
    void selectDevice(qint16 device) override;
    void setLastConnectedDevice(qint16 device) override;
    bool serialSelected() const override;
    bool isActive(qint16 device) const override;

private:
    SettingsPage &m_page;
    DeviceList *m_deviceList;
    const Devices &m_devices;
    reader::ReaderLink &m_link;
};
