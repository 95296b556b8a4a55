#pragma once

// A link view that keeps what the link showed.

#include "reader/link/LinkView.h"

namespace linktest {

class RecordingLinkView : public reader::LinkView {
public:
    // The state last shown; 0 before any (the window's design shows the link down).
    qint16 state = 0;
    int stateShows = 0;
    QString deviceClock;

    void showPortState(qint16 shown) override
    {
        state = shown;
        ++stateShows;
    }
    void showDeviceClock(const QString &text) override { deviceClock = text; }
};

} // namespace linktest
