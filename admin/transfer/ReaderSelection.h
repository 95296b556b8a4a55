#pragma once

#include <QtGlobal>

// The reader choice of the main window as the transfers see it: the current reader, the
// device list's row, the settings page that follows the chosen reader, and the device table.
class ReaderSelection {
public:
    virtual ~ReaderSelection() = default;

    // CurrentDeviceID.
    virtual qint16 currentDevice() const = 0;
    virtual void setCurrentDevice(qint16 device) = 0;
    // The reader of the device list's selected row; 0 when no reader row is selected.
    virtual qint16 listDevice() const = 0;
    // Selects a reader everywhere: its device list row, CurrentDeviceID, txtOldID and
    // txtNewID, then its record on the settings page (transport, port and address).
    virtual void selectDevice(qint16 device) = 0;
    // LastConnectedID, the reader the link was last opened for.
    virtual void setLastConnectedDevice(qint16 device) = 0;
    // opsPortType(0) "RS232/485" selected: the serial variant of each command.
    virtual bool serialSelected() const = 0;
    // The device table's Active field of a reader is 1.
    virtual bool isActive(qint16 device) const = 0;
};
