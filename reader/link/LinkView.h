#pragma once

// What the link shows on its program's main window: the link-state label and connect button,
// the reader clock label, and the language lookup for the messages it shows itself.

#include <QColor>
#include <QString>

namespace reader {

class LinkView {
public:
    virtual ~LinkView() = default;

    // lblPortState caption on its background colour, and cmdPortState caption.
    virtual void showLinkState(const QString &labelText, const QColor &labelColour,
                               const QString &buttonText) = 0;
    // lblDeviceRTC.
    virtual void showDeviceClock(const QString &text) = 0;
    // The wording of a Turkish text in the current language.
    virtual QString translate(const QString &turkish) const { return turkish; }
};

} // namespace reader
