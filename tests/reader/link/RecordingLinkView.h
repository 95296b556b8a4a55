#pragma once

// A link view that keeps what the link showed.

#include "reader/link/LinkView.h"

namespace linktest {

class RecordingLinkView : public reader::LinkView {
public:
    QString label = QStringLiteral("Off-Line");
    QColor labelColour;
    QString button = QStringLiteral("Bağlan");
    int stateShows = 0;
    QString deviceClock;

    void showLinkState(const QString &labelText, const QColor &colour,
                       const QString &buttonText) override
    {
        label = labelText;
        labelColour = colour;
        button = buttonText;
        ++stateShows;
    }
    void showDeviceClock(const QString &text) override { deviceClock = text; }
    QString translate(const QString &turkish) const override { return QStringLiteral("T:") + turkish; }
};

} // namespace linktest
