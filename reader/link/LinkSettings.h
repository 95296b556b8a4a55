#pragma once

// The settings-page values the link reads when it opens a transport. The main window
// implements it over its controls; tests give fixed values.

#include <QString>

namespace reader {

class LinkSettings {
public:
    virtual ~LinkSettings() = default;

    // opsPortType(0) "RS232/485" selected.
    virtual bool serialSelected() const = 0;
    // Selected positions of cmbPortNumber (COM port = position + 1), cmbBaudRate and
    // cmbParity; -1 when none is selected.
    virtual int comPortIndex() const = 0;
    virtual int baudIndex() const = 0;
    virtual int parityIndex() const = 0;
    // txtIP, txtPort and txtOldID as typed.
    virtual QString ipText() const = 0;
    virtual QString tcpPortText() const = 0;
    virtual QString deviceNumberText() const = 0;
    // The reader whose record the page shows, whose link settings an open uses; by default
    // the number in txtOldID (0 when it is none).
    virtual qint16 shownReader() const;
};

} // namespace reader
