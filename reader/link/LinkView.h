#pragma once

// What the link shows on its program's main window: the link state on the label and the
// connect button, and the reader clock label. The window chooses the texts and colours.

#include <QString>
#include <QtGlobal>

namespace reader {

class LinkView {
public:
    virtual ~LinkView() = default;

    // PortState to show on lblPortState and cmdPortState: 1 the link is up, any other
    // value down.
    virtual void showPortState(qint16 state) = 0;
    // lblDeviceRTC.
    virtual void showDeviceClock(const QString &text) = 0;
};

} // namespace reader
