/*
 * Keeps the settings as plain public fields and hands them back unchanged through the LinkSettings
 * getters, so a test changes a value by assigning the field before the link asks for it. The link
 * fixture replaces the port text with the fake's port.
 */
#pragma once

// Settings-page values for link tests, set field by field.

#include "reader/link/LinkSettings.h"

namespace linktest {

class FixedLinkSettings : public reader::LinkSettings {
public:
    bool serial = true;
    int comIndex = 0;
    int baud = 3;
    int parity = 0;
    QString ip = QStringLiteral("127.0.0.1");
    QString port = QStringLiteral("5600");
    QString device = QStringLiteral("1");

    bool serialSelected() const override { return serial; }
    int comPortIndex() const override { return comIndex; }
    int baudIndex() const override { return baud; }
    int parityIndex() const override { return parity; }
    QString ipText() const override { return ip; }
    QString tcpPortText() const override { return port; }
    QString deviceNumberText() const override { return device; }
};

} // namespace linktest
